// sonvarra firium and sonvarra report end to end: the files they write and how they refuse.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/session_files.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

// gtest makes a new object for each test, so each one has its own folder with a fresh song.qlz and
// target.qlz.
class ReportCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensureApplication();
    test::writeQlz(at("song.qlz"), test::record(-33, -36, "song.qlz"));
    test::writeQlz(at("target.qlz"), test::record(-28, -30, "target.qlz"));
  }
  QString at(const QString& name) const { return dir.filePath(name); }
  // `args` is a copy, so the added --home does not reach the caller's list. The program starts in
  // the temporary folder, where a relative path would also end up.
  int run(QStringList args, QString* output) {
    args << "--home" << at("home");
    return test::runProgram(test::sonvarraBinary(), args, output, dir.path());
  }
  QTemporaryDir dir;
};

TEST_F(ReportCommands, FiriumWritesTheFiftyBandPreset) {
  QString out;
  ASSERT_EQ(run({"firium", at("song.qlz"), at("target.qlz"), "-o", at("song.frm")}, &out), 0) << out.toStdString();
  QFile f(at("song.frm"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // 62 line ends split into 63 pieces, the last one empty. Band k stands at index 9 + k, so band
  // 50 is lines[59] and the closing tag lines[61].
  EXPECT_EQ(bytes.count("\r\n"), 62);
  const QList<QByteArray> lines = bytes.split('\n');
  EXPECT_EQ(lines[1], "<firium_settings version=\"Elemental Audio Systems Firium Settings v1.0\">\r");
  EXPECT_TRUE(lines[59].startsWith("\t\t<point_pair number=\"50\">"));
  EXPECT_EQ(lines[61], "</firium_settings>\r");
}

TEST_F(ReportCommands, ReportAllDrawsEveryReportIntoOnePdf) {
  QString out;
  // The 100-band layout: the EQ report takes two pages, the other three one each.
  ASSERT_EQ(
      run({"report", "--kind", "all", at("song.qlz"), at("target.qlz"), "--layout", "0", "-o", at("r.pdf")}, &out), 0)
      << out.toStdString();
  ASSERT_TRUE(QFileInfo(at("r.pdf")).isFile());
  QString info;
  // pdfinfo and pdftotext are separate programs that must be installed for this test.
  ASSERT_EQ(test::runProgram("pdfinfo", {at("r.pdf")}, &info), 0) << info.toStdString();
  // The spaces before the 5 and the line end after it keep 15 or 50 pages from matching.
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+5\\n"))) << info.toStdString();
  QString text;
  // "-" sends the text to standard output, where runProgram picks it up.
  ASSERT_EQ(test::runProgram("pdftotext", {at("r.pdf"), "-"}, &text), 0);
  text.replace(QChar(0xFB00), "ff");  // the font's ligature comes back as one character
  for (const char* title :
       {"QELM Sonvarra - Graphic Equalizer Settings", "QELM Sonvarra - Graphic Equalizer Suggestions",
        "QELM Sonvarra - Compressor Suggestions", "QELM Sonvarra - Compressor Calculations",
        "QELM Sonvarra - Effectiveness", "song.qlz", "target.qlz", "Total Diviation"})
    EXPECT_TRUE(text.contains(title)) << title;

  // A single kind gives its own report alone, here one page.
  ASSERT_EQ(run({"report", "--kind", "effectiveness", at("song.qlz"), at("target.qlz"), "-o", at("e.pdf")}, &out), 0);
  ASSERT_EQ(test::runProgram("pdfinfo", {at("e.pdf")}, &info), 0);
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
}

TEST_F(ReportCommands, BadInputIsRefusedAndNothingIsWritten) {
  QFile damaged(at("damaged.qlz"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("not an analysis\n");
  // Closed before the program runs, so that the other process finds the bytes on disk.
  damaged.close();
  struct Case {
    QStringList args;
    int code;
    QString says;
    QString mustNotExist;
  };
  // Status 1 stands for files or folders that cannot be used, 2 for a faulty command line. An
  // empty last field means there is no path to check. For the outputs in "gone" the folder itself
  // is checked, since the program must not create it.
  const QList<Case> cases = {
      {{"firium", at("none.qlz"), at("target.qlz"), "-o", at("a.frm")}, 1, "no analyzer file", at("a.frm")},
      {{"firium", at("damaged.qlz"), at("target.qlz"), "-o", at("b.frm")}, 1, "could not be loaded", at("b.frm")},
      {{"firium", at("song.qlz"), at("target.qlz"), "-o", at("gone/c.frm")}, 1, "does not exist", at("gone")},
      {{"firium", at("song.qlz"), at("target.qlz"), "-o", at("target.qlz")}, 1, "would replace the input", ""},
      {{"firium", at("song.qlz"), at("target.qlz")}, 2, "usage", ""},
      {{"report", "--kind", "eq", at("song.qlz"), at("damaged.qlz"), "-o", at("d.pdf")},
       1,
       "could not be loaded",
       at("d.pdf")},
      {{"report", "--kind", "eq", at("song.qlz"), at("target.qlz"), "-o", at("gone/e.pdf")},
       1,
       "does not exist",
       at("gone")},
      {{"report", "--kind", "bogus", at("song.qlz"), at("target.qlz"), "-o", at("f.pdf")}, 2, "--kind", at("f.pdf")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QString out;
    EXPECT_EQ(run(c.args, &out), c.code) << out.toStdString();
    EXPECT_TRUE(out.contains(c.says)) << out.toStdString();
    if (!c.mustNotExist.isEmpty()) {
      EXPECT_FALSE(QFileInfo::exists(c.mustNotExist));
    }
  }
  // target.qlz was named as the output in one of the cases, so it is the input that could have
  // been overwritten.
  QFile target(at("target.qlz"));
  ASSERT_TRUE(target.open(QIODevice::ReadOnly));
  EXPECT_TRUE(target.readAll().size() > 1000) << "the input is untouched";
}

}  // namespace
