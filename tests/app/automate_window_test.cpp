// The window through automation scripts with real data: the control list, pictures of every page
// after a Source and a Reference are loaded and a render is done, and the progress of the analyze
// command as a log shows it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include "app/progress_line.h"
#include "command_fixture.h"
#include "core/page_tree.h"
#include "ui/page_screenshots.h"

namespace qelm {
namespace {

// Adds two helpers to the folders of the base fixture: one writes a script file, the other runs
// the program in the music folder with the fixture's home, so tests can name audio files
// relatively.
class AutomateWindowTest : public test::CommandFolders {
 protected:
  // Runs sonvarra with stdout and stderr apart.
  int runApart(QStringList args, QString* out, QString* err) {
    QProcess p;
    p.setWorkingDirectory(music);
    // The child reads end of file at once instead of sharing the test runner's input.
    p.setStandardInputFile(QProcess::nullDevice());
    // args is a copy, so appending --home does not alter the caller's list.
    p.start(test::sonvarraBinary(), args << "--home" << home);
    if (!p.waitForStarted(-1) || !p.waitForFinished(-1)) return -1;
    *out = QString::fromUtf8(p.readAllStandardOutput());
    *err = QString::fromUtf8(p.readAllStandardError());
    // exitCode() means nothing after a crash. Returning -1 keeps a crash from passing for the exit
    // code 1 that some tests expect.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  // Each call overwrites the same script.txt. That works because runApart waits for the program to
  // end before the next script is written. The local QFile is closed on return, so the text is on
  // disk before the caller uses the path.
  QString script(const QString& text) {
    const QString path = dir.path() + "/script.txt";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return path;
  }
};

// Pixels of the spectrum chart's blue and green series (Source Right, Reference Mono).
int seriesPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Pure blue (0, 0, 255) passes the first half and a dark green (0, 128, 0) the second. Greys
      // such as (200, 200, 200) fail both, since their other channels are too high.
      if ((c.blue() > 170 && c.red() < 90 && c.green() < 90) || (c.green() > 100 && c.red() < 60 && c.blue() < 60)) ++n;
    }
  return n;
}

TEST_F(AutomateWindowTest, ListsControlsAndPicturesEveryPageWithData) {
  ASSERT_TRUE(test::writeWav(music + "/src.wav", test::noise(0.15, 5, 1)));
  ASSERT_TRUE(test::writeWav(music + "/ref.wav", test::noise(0.5, 5, 2)));
  QString out, err;
  ASSERT_EQ(runApart({"analyze", "src.wav", "ref.wav"}, &out, &err), 0) << err.toStdString();

  // In a log the progress is whole lines, at most one per 10 %.
  EXPECT_FALSE(err.contains('\r'));
  // The pattern is anchored at both ends, so lines for ref.wav and lines with anything extra are
  // left out.
  const QStringList progress = err.split('\n').filter(QRegularExpression("^analyze: src\\.wav \\d+%$"));
  EXPECT_GE(progress.size(), 2) << err.toStdString();
  // 0, 10, 20 and so on up to 100 make 11 lines at the most.
  EXPECT_LE(progress.size(), 11) << err.toStdString();
  EXPECT_EQ(progress.last(), "analyze: src.wav 100%");

  const QString shots = dir.path() + "/shots";
  // The first picture is taken before anything is loaded and serves as the baseline for counting
  // curve pixels. Each answer is queued ahead of the click that opens its dialog, and "wait idle"
  // separates steps that need the previous one finished, such as loading the audio and recording.
  QString text = "screenshot \"" + shots +
                 "/empty.png\" \"Analyzer Suggestion/Frequency Spectrum\"\n"
                 "answer open \"" +
                 music +
                 "/src.qlz\"\nclick \"Load Source\"\n"
                 "answer open \"" +
                 music +
                 "/ref.qlz\"\nclick \"Load Reference\"\nwait idle\n"
                 "answer open \"" +
                 music +
                 "/src.wav\"\nclick \"DSP-EQ Processor/Load Audio File\"\nwait idle\n"
                 "click \"DSP-EQ Processor/Record\"\nwait idle\n"
                 "list \"Frequency Spectrum\"\nprint-messages\n";
  const QStringList pages = allPagePaths();
  for (const QString& page : pages)
    text += "screenshot \"" + shots + "/" + pageFileName(page) + "\" \"" + page + "\"\n";
  // Without a page, screenshot takes the window as it stands and list covers the whole window. The
  // spectrum page is thus listed a second time.
  text += "screenshot \"" + shots + "/as it is.png\"\nlist\n";
  ASSERT_EQ(runApart({"automate", script(text)}, &out, &err), 0) << err.toStdString();

  // The list: page, name, kind, caption, value.
  const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
  EXPECT_TRUE(
      lines.contains("Analyzer Suggestion/Frequency Spectrum\tComboBox3\tcombo box\tView\t0 \"Source and "
                     "Reference (Automatic)\""))
      << out.toStdString();
  const QStringList chart = lines.filter(QRegularExpression("^[^\t]*\tSpectrumChart\tchart\t"));
  ASSERT_EQ(chart.size(), 2);  // the page's list and the window's
  const QRegularExpression points("\t9 series, (\\d+) points$");
  const auto m = points.match(chart.front());
  ASSERT_TRUE(m.hasMatch()) << chart.front().toStdString();
  EXPECT_GE(m.captured(1).toInt(), 3000);  // Source and Reference curves drawn
  // The value is cut from the row itself, so this checks the first four fields and leaves the
  // deviation open; the next check only rules out "None".
  EXPECT_TRUE(lines.contains("Analyzer Suggestion/Frequency Spectrum\tDifferenceLeftx\tlabel\tLeft Deviation\t" +
                             lines.filter("\tDifferenceLeftx\t").front().section('\t', 4)));
  EXPECT_FALSE(lines.filter("\tDifferenceLeftx\t").front().endsWith("\tNone"));
  EXPECT_GT(lines.size(), 1000);
  // Four tabs make five fields. A caption or value printed with a raw tab or line break would fail
  // here.
  for (const QString& l : lines) EXPECT_EQ(l.count('\t'), 4) << l.toStdString();
  EXPECT_TRUE(lines.contains("About/QELM Errors\tAboutErrors\tmemo\t\t" +
                             lines.filter("\tAboutErrors\t").front().section('\t', 4)));

  // A picture of every page, the window's size; the spectrum chart has its curves.
  for (const QString& page : pages) {
    const QImage image(shots + "/" + pageFileName(page));
    ASSERT_FALSE(image.isNull()) << page.toStdString();
    EXPECT_EQ(image.size(), QSize(1280, 800)) << page.toStdString();
  }
  EXPECT_FALSE(QImage(shots + "/as it is.png").isNull());
  const int before = seriesPixels(QImage(shots + "/empty.png"));
  const int after = seriesPixels(QImage(shots + "/" + pageFileName("Analyzer Suggestion/Frequency Spectrum")));
  // Compared with the empty page rather than with zero, because the window may hold pixels in
  // these colours without any curve.
  EXPECT_GT(after, before + 500) << before << " " << after;
  if (!qEnvironmentVariableIsEmpty("SONVARRA_KEEP_SHOTS")) {
    const QString keep = qEnvironmentVariable("SONVARRA_KEEP_SHOTS");
    QDir().mkpath(keep);
    for (const QString& f : QDir(shots).entryList({"*.png"})) {
      // QFile::copy refuses to overwrite, so pictures kept from an earlier run have to go first.
      QFile::remove(keep + "/" + f);
      QFile::copy(shots + "/" + f, keep + "/" + f);
    }
  }
}

TEST_F(AutomateWindowTest, ListAndScreenshotSayWhatIsWrong) {
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"list Nowhere", "line 1: no page captioned \"Nowhere\""},
      {"list Data", "line 1: \"Data\" names several pages"},
      {"list a b", "line 1: list takes at most one page"},
      {"screenshot", "line 1: screenshot needs a file and at most one page"},
      {"screenshot x.png Nowhere", "line 1: no page captioned \"Nowhere\""},
  };
  for (const auto& c : cases) {
    QString out, err;
    EXPECT_EQ(runApart({"automate", script(c.line)}, &out, &err), 1) << c.line;
    EXPECT_TRUE(err.contains(c.says)) << c.line << ": " << err.toStdString();
  }
}

TEST(ProgressLineTest, RedrawsOnATerminalAndWritesTenPercentLinesInALog) {
  QString terminal, log;
  {
    QTextStream t(&terminal), l(&log);
    ProgressLine onTerminal(t, "analyze: a.wav", true), inLog(l, "analyze: a.wav", false);
    // The terminal skips only the repeated 1. The log writes when a new ten is reached: 0, then 10
    // (1, 2 and 9 are still in the first ten), then 25 (11 is in the same ten as 10), then 100 (26
    // is in the same ten as 25). finish() ends the terminal's line but adds nothing to the log,
    // whose lines are already complete.
    for (int p : {0, 1, 1, 2, 9, 10, 11, 25, 26, 100}) {
      onTerminal.show(p);
      inLog.show(p);
    }
    onTerminal.finish();
    inLog.finish();
  }
  EXPECT_EQ(terminal,
            "\ranalyze: a.wav 0%\ranalyze: a.wav 1%\ranalyze: a.wav 2%\ranalyze: a.wav 9%\ranalyze: a.wav 10%"
            "\ranalyze: a.wav 11%\ranalyze: a.wav 25%\ranalyze: a.wav 26%\ranalyze: a.wav 100%\n");
  EXPECT_EQ(log, "analyze: a.wav 0%\nanalyze: a.wav 10%\nanalyze: a.wav 25%\nanalyze: a.wav 100%\n");
}

}  // namespace
}  // namespace qelm
