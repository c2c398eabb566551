// The fuzz checks as ordinary tests: the seeds (files the program writes) pass every check and are
// read as valid, and each input a fuzzer once broke a reader with is run again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "formats/analyzer_file_format.h"
#include "formats/full_data_format.h"
#include "harness.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

QString regressionFolder(const char* target) { return test::sourceRoot() + "/tests/fuzz/regressions/" + target; }

TEST(FuzzChecks, TheSeedsPassAndAreReadWhole) {
  test::ensureApplication();
  for (const fuzz::Target& t : fuzz::targets()) {
    SCOPED_TRACE(t.name);
    const QList<QByteArray> seeds = t.seeds();
    ASSERT_FALSE(seeds.isEmpty());
    for (const QByteArray& seed : seeds) t.check(seed);
  }
  for (const QByteArray& seed : fuzz::analyzerFileSeeds())
    EXPECT_EQ(parseAnalyzerFile(seed).outcome, AnalyzerFileParse::Outcome::Complete);
  for (const QByteArray& seed : fuzz::fullDataSeeds())
    EXPECT_EQ(parseFullDataFile(seed).outcome, FullDataParse::Outcome::Complete);
}

TEST(FuzzChecks, KeptInputsPassAgain) {
  test::ensureApplication();
  int kept = 0;
  for (const fuzz::Target& t : fuzz::targets()) {
    const QDir dir(regressionFolder(t.name));
    for (const QString& name : dir.entryList(QDir::Files)) {
      SCOPED_TRACE(std::string(t.name) + "/" + name.toStdString());
      QFile f(dir.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      t.check(f.readAll());  // aborts when a rule breaks
      ++kept;
    }
  }
  RecordProperty("kept_inputs", kept);
}

}  // namespace
