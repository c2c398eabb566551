/*
 * Runs the program's analyze and suggest commands as child processes and checks their exit codes
 * and printed text. Audio is synthesized as WAV files, analyze leaves a .qlz beside each of them,
 * and suggest reads that pair, so the two runs must come in this order. One test uses a session
 * inside the test process instead, because it has to repeat the recalculation and look at the
 * state between the passes. The runs that read files get a temporary home folder, so the tests
 * share no state.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "formats/analyzer_file_format.h"
#include "analysis/band_layouts.h"
#include "analysis/frequency_grid.h"
#include "app/session.h"
#include "level_record.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

// Starts the program, waits up to 120000 ms (two minutes) for it and returns its exit code. Error
// output is merged into the normal output, so refusals can be searched for in the same text. The
// caller's string is replaced, not appended to.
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
  // The sum is formed as int and then cast back to 16 bits. The faint noise gives the dark file
  // some level in the bands far from its 60 Hz tone.
  for (std::size_t i = 0; i < dark.size(); ++i) dark[i] = std::int16_t(dark[i] + hiss[i]);
  ASSERT_TRUE(test::writeWav(dir.filePath("bright.wav"), bright));
  ASSERT_TRUE(test::writeWav(dir.filePath("dark.wav"), dark));
  QString out;
  // Writes bright.qlz and dark.qlz next to the WAV files; the suggest run below takes them as
  // Source and Reference.
  ASSERT_EQ(run({"analyze", dir.filePath("bright.wav"), dir.filePath("dark.wav"), "--home", home}, &out), 0)
      << out.toStdString();
  ASSERT_EQ(
      run({"suggest", dir.filePath("bright.qlz"), dir.filePath("dark.qlz"), "--layout", "6", "--home", home}, &out), 0)
      << out.toStdString();
  EXPECT_TRUE(out.contains("Layout: Standard 31 Band Graphic Equalizer"));
  const QStringList lines = out.split('\n');
  const int header = int(lines.indexOf("Band\tLeft dB\tRight dB"));
  // indexOf() gives -1 when the heading is missing, and the row numbers below count from it, so
  // the test must end here in that case.
  ASSERT_GE(header, 0);
  EXPECT_TRUE(lines[header + 1].startsWith("20\t"));
  EXPECT_TRUE(lines[header + 31].startsWith("20k\t"));
  // Row n after the heading is band n. The bands begin 20, 25, 31.5, 40 Hz, so row 4 is 40 Hz, and
  // row 28 is three below the 20 kHz of row 31. Column 1 is the left gain.
  const double low = lines[header + 4].split('\t')[1].toDouble();    // 40 Hz
  const double high = lines[header + 28].split('\t')[1].toDouble();  // 10 kHz
  // The order of the two gains is checked rather than their values, which depend on the
  // synthesized noise.
  EXPECT_GT(low, high);
  EXPECT_TRUE(out.contains("Total Diviation\t"));
  EXPECT_TRUE(out.contains("== EQ Suggestion ==\nMixing EQ Suggestion for : bright.qlz"));
  EXPECT_TRUE(out.contains("== Compression Suggestion ==\nOverall Multiband Compression Level Suggestion for"));
  EXPECT_TRUE(out.contains("== Loudness Suggestion ==\nBalance and Loudness Suggestion for"));
}

TEST(SuggestCommand, ReportsTheLevelOffsetOfTheFilesAsLoaded) {
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  // The same noise, the Source 3.6 dB below the Reference.
  const test::Frames loud = test::noise(0.3, 3, 7);
  test::Frames quiet = loud;
  const double factor = std::pow(10.0, -3.6 / 20);
  // The factor is 10^(-3.6/20), about 0.661. Rounding to the nearest sample avoids the extra loss
  // of level that cutting towards zero would bring.
  for (auto& s : quiet) s = std::int16_t(std::lround(s * factor));
  ASSERT_TRUE(test::writeWav(dir.filePath("quiet.wav"), quiet));
  ASSERT_TRUE(test::writeWav(dir.filePath("loud.wav"), loud));
  QString out;
  ASSERT_EQ(run({"analyze", dir.filePath("quiet.wav"), dir.filePath("loud.wav"), "--home", home}, &out), 0)
      << out.toStdString();
  ASSERT_EQ(run({"suggest", dir.filePath("quiet.qlz"), dir.filePath("loud.qlz"), "--home", home}, &out), 0)
      << out.toStdString();
  EXPECT_TRUE(out.contains("Level offset: -3.6 dB\n")) << out.toStdString();
  // The text shows whole dB cut towards zero: the offset of -3.6 dB appears as -3, not -4.
  EXPECT_TRUE(out.contains("Overall Spectral Volume Adjustment : -3 dB.  Audiowise Average, Needs some adjustments."))
      << out.toStdString();
}

// The level offset and its verdicts compare the files as loaded, however often the suggestions
// are recalculated after the alignment has moved the stored Source.
TEST(Recalculation, KeepsTheLevelOffsetOfTheLoadedFiles) {
  test::ensureApplication();
  QTemporaryDir dir;
  // The file is closed when the lambda returns, so it is complete before the session loads it.
  auto write = [&](const QString& name, float level) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(analyzerFileBytes(test::levelRecord(name, level)));
  };
  write("source.qlz", -48);
  write("reference.qlz", -40);
  write("other.qlz", -45);
  // Declared before the session, which keeps a pointer to it, so that it is destroyed after the
  // session.
  ScriptedDialogs dialogs;
  Session session(&dialogs, 0);
  session.start(dir.filePath("home"), QString());
  // Makes sure that the option is on from the start, since the test relies on this default and
  // does not set it.
  ASSERT_TRUE(session.model.findAs<CheckBox>("AutoDeviation")->isChecked());
  session.slotCommands.LoadSourceFile(dir.filePath("source.qlz"));
  session.slotCommands.LoadReferenceFile(dir.filePath("reference.qlz"));
  // The first pass checks the state right after the loads, the next two after one and two further
  // recalculations. The offset stays at -48 - (-40) = -8 dB; one measured on the moved Source
  // would drift.
  for (int run = 0; run < 3; ++run) {
    EXPECT_NEAR(session.levels.levelOffset, -8, 0.01) << run;
    EXPECT_EQ(session.model.findAs<Label>("correctionlevel1")->text(), "-8.0 dB") << run;
    EXPECT_EQ(session.model.findAs<Label>("Sourcelevel1")->text(), "-48.0 dB") << run;
    EXPECT_TRUE(session.texts.loudnessText().contains("Overall Spectral Volume Adjustment : -8 dB.")) << run;
    session.recalculation.RecalculateSuggestions();
  }
  // A new Source starts from its own level.
  session.slotCommands.LoadSourceFile(dir.filePath("other.qlz"));
  // -45 - (-40) = -5 dB. A level kept from the previous Source would still give -8. The check is
  // repeated after a recalculation.
  EXPECT_NEAR(session.levels.levelOffset, -5, 0.01);
  session.recalculation.RecalculateSuggestions();
  EXPECT_NEAR(session.levels.levelOffset, -5, 0.01);
  session.close();
}

TEST(SuggestCommand, RefusesWhatItCannotUse) {
  QTemporaryDir dir;
  QString out;
  // Exit code 2 stands for arguments that cannot be used, such as a single file, and 1 for
  // well-formed arguments whose files cannot be read.
  EXPECT_EQ(run({"suggest", "only-one.qlz", "--home", dir.path()}, &out), 2);
  EXPECT_EQ(run({"suggest", dir.filePath("a.qlz"), dir.filePath("b.qlz"), "--home", dir.path()}, &out), 1);
  EXPECT_TRUE(out.contains("no analyzer file")) << out.toStdString();
  // Neither a nor b exists, yet the code is 2 and not 1: the unknown layout number takes
  // precedence over the missing files.
  EXPECT_EQ(run({"suggest", "a", "b", "--layout", "99", "--home", dir.path()}, &out), 2);
}

TEST(SuggestCommand, HelpListsTheBandLayoutsByNumber) {
  QString out;
  ASSERT_EQ(run({"suggest", "--help"}, &out), 0);
  for (int k = 0; k < kLayoutCount; ++k) {
    const BandLayoutDef& d = bandLayoutDef(k);
    // The number is padded to two places, so layout 0 is expected as " 0" and layout 17 as "17".
    const QString line = QString("%1  %2 (%3 bands)").arg(k, 2).arg(d.selectorText1).arg(d.centres.size());
    EXPECT_TRUE(out.contains(line)) << line.toStdString();
  }
  // The loop takes its expected texts from the layout table; this literal line also pins down one
  // entry's number, name and band count.
  EXPECT_TRUE(out.contains("17  61 Band Graphic Equalizer (61 bands)")) << out.toStdString();
}

}  // namespace
