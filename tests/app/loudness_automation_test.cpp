#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "app/automation.h"
#include "processors/loudness/loudness_faders.h"
#include "support/test_support.h"

using namespace qelm;

namespace {
// Two tones under a slow swell, the loudest moments at `peakDb` dBFS.
test::Frames swell(double peakDb, double seconds) {
  test::Frames f;
  const int n = int(seconds * 44100);
  // Converts dBFS to a 16-bit amplitude: -3 gives about 23197 and -11 about 9235.
  const double top = std::pow(10.0, peakDb / 20.0) * 32767;
  for (int i = 0; i < n; ++i) {
    const double t = i / 44100.0;
    // The envelope moves between 0.2 and 1.0 once every two seconds. The tone weights add up to 1,
    // so a sample can't exceed `top`, and any `peakDb` up to 0 fits 16 bits.
    const double env = 0.6 + 0.4 * std::sin(2 * M_PI * 0.5 * t);
    const double x = top * env * (0.77 * std::sin(2 * M_PI * 440 * t) + 0.23 * std::sin(2 * M_PI * 3000 * t));
    f.push_back(std::int16_t(std::lround(x)));
    // Samples are interleaved left then right; the right channel is about 0.26 dB lower.
    f.push_back(std::int16_t(std::lround(x * 0.97)));
  }
  return f;
}

// Dialogs come before the session, which receives their address. Script output gathers in `out`
// and `err`, and the session keeps its state between calls.
struct Headless {
  explicit Headless(const QString& home) : session(&dialogs, 0) { session.start(home, QString()); }
  int run(const QString& script) {
    QTextStream o(&out), e(&err);
    Automation a(session, dialogs, o, e);
    a.idleTimeoutSeconds = 120;
    const int rc = a.run(script);
    o.flush();
    e.flush();
    return rc;
  }
  // A failed scan is recorded but doesn't stop the test, so the returned number means something
  // only if the scan succeeded.
  double lufs(const QString& file) {
    EXPECT_TRUE(session.lufs.ScanFileLufs(file)) << file.toStdString();
    return session.lufs.measured;
  }
  ScriptedDialogs dialogs;
  Session session;
  QString out, err;
};
}  // namespace

// A track 8 dB quieter than its Reference through "Copy Gain" and the gain render: the result
// gains the suggested level, measured by the program's own scanner, and never passes the margin.
TEST(LoudnessAutomation, CopyGainAndRecordGainBringAQuietTrackUp) {
  test::ensureApplication();
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
  const QString reference = dir.filePath("reference.wav"), song = dir.filePath("song.wav");
  ASSERT_TRUE(test::writeWav(reference, swell(-3.0, 8)));
  ASSERT_TRUE(test::writeWav(song, swell(-11.0, 8)));
  Headless h(home);
  const double before = h.lufs(song), target = h.lufs(reference);
  // Both tracks have the same shape, so their loudness differs by the peak difference, -3 - (-11)
  // = 8 dB. The later checks build on this, hence the assert.
  ASSERT_NEAR(target - before, 8.0, 0.3);
  // The file answer is given ahead of the click that needs it, and each wait lets the work finish
  // before the next command.
  const int rc = h.run("answer open " + song +
                       "\nclick \"DSP-Loudness Player/Load Audio File\"\nwait idle\n"
                       "click \"Copy Gain\"\nprint LLnL\nclick \"Record Gain\"\nwait idle\nprint-messages\n");
  ASSERT_EQ(rc, 0) << h.err.toStdString() << h.out.toStdString();
  // The script never opens the Reference. The expected 9.25 dB is also the distance from the
  // song's -11 dB peak to the -1.75 dB target.
  const double suggested = h.session.peakRms.result().gain;
  // The stock options file's target (item 32, -1.75 dB) is in force: 1.25 dB above item 36's -3 dB.
  EXPECT_DOUBLE_EQ(h.session.loudnessPresets.T(), -1.75);
  EXPECT_NEAR(suggested, 8.0 + 1.25, 0.5);
  const QString rendered = h.session.renders.files.gainOutput;
  ASSERT_TRUE(QFile::exists(rendered)) << rendered.toStdString() << "\n" << h.out.toStdString();
  const double after = h.lufs(rendered);
  EXPECT_NEAR(after - before, suggested, 0.5) << before << " -> " << after;
  // Distances are compared without sign because the result may overshoot: 9.25 dB of gain on a
  // track 8 dB down ends about 1.25 dB above the Reference.
  EXPECT_LT(std::abs(after - target), std::abs(before - target));
  test::Frames frames;
  ASSERT_TRUE(test::readWav(rendered, frames));
  int loudest = 0;
  // Widening to int keeps the magnitude of -32768, which 16 bits can't hold.
  for (auto x : frames) loudest = std::max(loudest, std::abs(int(x)));
  EXPECT_LE(loudest, h.session.loudnessProcessor.limiterMargin.position());
  h.session.close();
}

// "Normalize After Gain" makes the gain render's working copy louder than its input: the suggested
// gain is measured on that copy, so the render lands at the same level with the option on or off.
TEST(LoudnessAutomation, TheSuggestedGainIsMeasuredOnTheNormalisedWorkingCopy) {
  test::ensureApplication();
  QTemporaryDir dir;
  const QString reference = dir.filePath("reference.wav"), song = dir.filePath("song.wav");
  ASSERT_TRUE(test::writeWav(reference, swell(-3.0, 8)));
  ASSERT_TRUE(test::writeWav(song, swell(-11.0, 8)));
  double rendered[2] = {0, 0};
  for (int normalise = 0; normalise < 2; ++normalise) {
    SCOPED_TRACE(normalise ? "normalised" : "as it is");
    const QString home = dir.filePath(QString("home%1").arg(normalise));
    ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
    Headless h(home);
    const int rc = h.run(QString("set dsploudnessrecordnormalize %1\nset AutoRecGainSet 1\n").arg(normalise) +
                         "answer open " + song +
                         "\nclick \"DSP-Loudness Player/Load Audio File\"\nwait idle\n"
                         "click \"Record Gain\"\nwait idle\n");
    ASSERT_EQ(rc, 0) << h.err.toStdString() << h.out.toStdString();
    const QString out = h.session.renders.files.gainOutput;
    ASSERT_TRUE(QFile::exists(out)) << out.toStdString();
    rendered[normalise] = h.lufs(out);
    h.session.close();
  }
  EXPECT_NEAR(rendered[1], rendered[0], 0.5);
}

// After "Record Balance" the program's own scan reads the result balanced, also where the quieter
// channel sits at the void threshold (the correction is predicted from the scan, not taken as it is).
TEST(LoudnessAutomation, TheBalanceRenderLeavesTheScanReadingBalanced) {
  test::ensureApplication();
  QTemporaryDir dir;
  const QString song = dir.filePath("song.wav");
  ASSERT_TRUE(test::writeWav(song, test::twoLevelSong(2.0, 0.3, 0.045, 6)));
  const QString home = dir.filePath("home");
  ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
  Headless h(home);
  const int rc = h.run("set AutoRecBalanceSet 1\nset AutoRecBalanceGain 0\nanswer open " + song +
                       "\nclick \"DSP-Loudness Player/Load Audio File\"\nwait idle\n"
                       "click \"Record Balance\"\nwait idle\n");
  ASSERT_EQ(rc, 0) << h.err.toStdString() << h.out.toStdString();
  const QString out = h.session.renders.files.balanceOutput;
  ASSERT_TRUE(QFile::exists(out)) << out.toStdString();
  ASSERT_TRUE(h.session.peakRms.ScanPeakRms(out));
  EXPECT_NEAR(h.session.peakRms.result().balance, 0.0, 0.1);
  h.session.close();
}

// Bad input: a render with nothing loaded starts nothing; a silent file says so and keeps the faders.
TEST(LoudnessAutomation, NothingLoadedAndASilentFile) {
  test::ensureApplication();
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
  const QString quiet = dir.filePath("quiet.wav");
  ASSERT_TRUE(test::writeWav(quiet, test::silence(2)));
  Headless h(home);
  // The faders get nonzero values before the silent file is loaded, so a reset to zero by either
  // copy command would show in the printed values.
  const int rc = h.run(
      "answer cancel\nclick \"Record Gain\"\nwait idle\n"
      "set LLslL 3000\nset Llbal1 -2000\n"
      "answer open " +
      quiet +
      "\nclick \"DSP-Loudness Player/Load Audio File\"\nwait idle\n"
      "click \"Copy Gain\"\nclick \"Copy Balance\"\nprint LLslL\nprint LslR1\nprint-messages\n");
  ASSERT_EQ(rc, 0) << h.err.toStdString();
  EXPECT_TRUE(h.out.contains("DSP-EQ Loudness Gain : Load an Audio File into the player first."))
      << h.out.toStdString();
  EXPECT_TRUE(h.out.contains("quiet.wav is silent")) << h.out.toStdString();
  EXPECT_TRUE(h.out.contains("3000\n-2000\n")) << h.out.toStdString();
  // Silence has no finite level in dB, so this catches an undefined result reaching the printed
  // text.
  EXPECT_FALSE(h.out.contains("nan", Qt::CaseInsensitive)) << h.out.toStdString();
  EXPECT_FALSE(h.session.renders.active());
  h.session.close();
}
