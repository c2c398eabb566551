#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace qelm;

namespace {

int run(const QStringList& args, QString* output) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(test::sonvarraBinary(), args);
  p.waitForFinished(120000);
  *output = QString::fromUtf8(p.readAll());
  return p.exitCode();
}

TEST(SuggestCommand, PrintsGainsScoresAndTextsForTwoAnalyses) {
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  // A bright Source and a dark Reference: the suggestion boosts the lows and cuts the highs.
  test::Frames bright = test::noise(0.3, 3, 1), dark = test::sine(60, 0.5, 3);
  const test::Frames hiss = test::noise(0.02, 3, 2);
  for (std::size_t i = 0; i < dark.size(); ++i) dark[i] = std::int16_t(dark[i] + hiss[i]);
  ASSERT_TRUE(test::writeWav(dir.filePath("bright.wav"), bright));
  ASSERT_TRUE(test::writeWav(dir.filePath("dark.wav"), dark));
  QString out;
  ASSERT_EQ(run({"analyze", dir.filePath("bright.wav"), dir.filePath("dark.wav"), "--home", home}, &out), 0) << out.toStdString();
  ASSERT_EQ(run({"suggest", dir.filePath("bright.qlz"), dir.filePath("dark.qlz"), "--layout", "6", "--home", home}, &out),
            0)
      << out.toStdString();
  EXPECT_TRUE(out.contains("Layout: Standard 31 Band Graphic Equalizer"));
  const QStringList lines = out.split('\n');
  const int header = int(lines.indexOf("Band\tLeft dB\tRight dB"));
  ASSERT_GE(header, 0);
  EXPECT_TRUE(lines[header + 1].startsWith("20\t"));
  EXPECT_TRUE(lines[header + 31].startsWith("20k\t"));
  const double low = lines[header + 4].split('\t')[1].toDouble();    // 40 Hz
  const double high = lines[header + 28].split('\t')[1].toDouble();  // 10 kHz
  EXPECT_GT(low, high);
  EXPECT_TRUE(out.contains("Total Diviation\t"));
  EXPECT_TRUE(out.contains("== EQ Suggestion ==\nMixing EQ Suggestion for : bright.qlz"));
  EXPECT_TRUE(out.contains("== Compression Suggestion ==\nOverall Multiband Compression Level Suggestion for"));
  EXPECT_TRUE(out.contains("== Loudness Suggestion ==\nBalance and Loudness Suggestion for"));
}

TEST(SuggestCommand, RefusesWhatItCannotUse) {
  QTemporaryDir dir;
  QString out;
  EXPECT_EQ(run({"suggest", "only-one.qlz", "--home", dir.path()}, &out), 2);
  EXPECT_EQ(run({"suggest", dir.filePath("a.qlz"), dir.filePath("b.qlz"), "--home", dir.path()}, &out), 1);
  EXPECT_TRUE(out.contains("no analyzer file")) << out.toStdString();
  EXPECT_EQ(run({"suggest", "a", "b", "--layout", "99", "--home", dir.path()}, &out), 2);
}

}  // namespace
