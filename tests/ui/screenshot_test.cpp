// Page pictures: file names, one PNG per page, and the command itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "sample_window.h"
#include "support/test_support.h"
#include "ui/page_screenshots.h"

namespace qelm {
namespace {

// A slash becomes " - ", characters such as * : ? and quotes are dropped, and the blank left at
// the end of "How to Mix ?" goes too.
TEST(ScreenshotTest, FileNamesFollowThePageCaptions) {
  const struct {
    const char* path;
    const char* file;
  } cases[] = {
      {"Quick Start", "Quick Start.png"},
      {"About/How to Mix ?", "About - How to Mix.png"},
      {"Analyzer Suggestion/Compressor Data/Data", "Analyzer Suggestion - Compressor Data - Data.png"},
      {"Options/QELM Mastering LUFS for Streaming Services",
       "Options - QELM Mastering LUFS for Streaming Services.png"},
      {"A*B/C:D\"E|F<G>H", "AB - CDEFGH.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(pageFileName(c.path), c.file) << c.path;

  // Every page gets a name of its own.
  QSet<QString> names;
  // Dropping characters could turn two captions into one name, and the later picture would then
  // overwrite the earlier; the set shrinks if that happens.
  for (const QString& path : allPagePaths()) names.insert(pageFileName(path));
  EXPECT_EQ(names.size(), allPagePaths().size());
}

TEST(ScreenshotTest, PagesMatchByCaptionOrPath) {
  // A null filter selects every page, in the order of allPagePaths().
  EXPECT_EQ(pagesMatching(QString()), allPagePaths());
  EXPECT_EQ(pagesMatching("QELM Status"), QStringList({"Options/QELM Status"}));
  // The whole caption has to match: the page "Compressor Data" is not in the result, though the
  // "Data" page below it is. One caption can select several pages.
  EXPECT_EQ(pagesMatching("Data"),
            QStringList({"Analyzer Suggestion/Compressor Data/Data", "Analyzer Suggestion/Data"}));
  EXPECT_EQ(pagesMatching("About/QELM Reference Database"), QStringList({"About/QELM Reference Database"}));
  EXPECT_TRUE(pagesMatching("Nowhere").isEmpty());
}

TEST(ScreenshotTest, OnePictureOfTheWindowPerPage) {
  test::SampleWindow s;
  QTemporaryDir dir;
  QString error;
  const QStringList files = savePageScreenshots(*s.window, allPagePaths(), dir.path(), &error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  // An ASSERT_, because files[0] and files[1] are read further down.
  ASSERT_EQ(files.size(), allPagePaths().size());
  for (const QString& f : files) {
    // Loading the file back from disk proves that it was written and is a readable picture, not
    // just that its name was returned.
    const QImage image(f);
    ASSERT_FALSE(image.isNull()) << f.toStdString();
    EXPECT_EQ(image.size(), s.window->size()) << f.toStdString();
  }
  // Pictures of different pages differ.
  EXPECT_NE(QImage(files[0]), QImage(files[1]));
  // The temporary directory is deleted at the end of the test; setting this variable to a
  // directory writes a second set there that stays.
  if (!qEnvironmentVariableIsEmpty("SONVARRA_KEEP_SHOTS"))
    savePageScreenshots(*s.window, allPagePaths(), qEnvironmentVariable("SONVARRA_KEEP_SHOTS"), &error);
}

// Runs the built program as a separate process, with a temporary home. One QProcess serves all
// runs, so each must finish before the next start.
TEST(ScreenshotTest, CommandWritesEveryPageOrTheOneAskedFor) {
  QTemporaryDir home, out;
  QProcess p;
  p.start(test::sonvarraBinary(),
          {"screenshot", "--home", home.path(), "--out", out.path() + "/one", "--page", "How to Mix ?"});
  ASSERT_TRUE(p.waitForFinished(60000)) << p.errorString().toStdString();
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // The whole listing is compared, so a second file in the directory fails too. The page was asked
  // for by caption alone, yet its file name carries the full path.
  EXPECT_EQ(QDir(out.path() + "/one").entryList(QDir::Files), QStringList({"About - How to Mix.png"}));

  p.start(test::sonvarraBinary(), {"screenshot", "--home", home.path(), "--out", out.path() + "/all"});
  // This run draws every page, so it gets twice the time of the single-page one.
  ASSERT_TRUE(p.waitForFinished(120000)) << p.errorString().toStdString();
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(QDir(out.path() + "/all").entryList({"*.png"}, QDir::Files).size(), allPagePaths().size());

  // Exit code 2 stands for a wrong command line, and 1 for a well-formed one that names an unknown
  // page.
  const struct {
    QStringList args;
    int code;
    const char* says;
  } failures[] = {
      {{"screenshot"}, 2, "--out DIR is required"},
      {{"screenshot", "--out", out.path(), "--page", "No Such Page"}, 1, "no page captioned \"No Such Page\""},
      {{"screenshot", "--out", out.path(), "extra"}, 2, "unexpected argument"},
  };
  for (const auto& f : failures) {
    // The home option is appended to each case here, which keeps the table down to the arguments
    // that matter.
    p.start(test::sonvarraBinary(), f.args + QStringList({"--home", home.path()}));
    ASSERT_TRUE(p.waitForFinished(60000)) << p.errorString().toStdString();
    EXPECT_EQ(p.exitCode(), f.code) << f.says;
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(f.says)) << f.says;
  }
}

}  // namespace
}  // namespace qelm
