// AnalyseAudioFile on generated WAV files: where a sine lands, silence levels, the envelope, block
// counts, balance, the save step, Stop, and the files it refuses.
#include "analysis/analyser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "analyser_rig.h"
#include "analysis/analysis_progress.h"
#include "core/short_date.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

// googletest builds a new fixture for each test, so analyser settings do not carry over from one
// test to the next. Within a test they do stay, and each completed analysis replaces the record in
// slots.buffer.
struct AnalyserFixture : ::testing::Test, test::AnalyserRig {
  // Analyses without the save step.
  void analyse(const QString& p) {
    // Tests that need the save step set this flag to false and call AnalyseAudioFile themselves.
    analyser.batchAnalysis = true;
    analyser.currentAudioFile = p;
    analyser.AnalyseAudioFile();
  }

  // Rows are counted from 1 here: entry 0 is skipped and entry kPoints is included. The distance
  // is taken from begin(), not from the first entry searched, so a maximum in row[500] returns
  // 500. Of equal maxima the first wins.
  static int peakPoint(const Row& row) {
    return int(std::max_element(row.begin() + 1, row.begin() + kPoints + 1) - row.begin());
  }
};

TEST_F(AnalyserFixture, ASineLandsAtItsPointOnItsChannel) {
  struct Case {
    int point;
    bool left, right;
  };
  const Case cases[] = {{500, true, false}, {800, false, true}, {300, true, true}, {950, true, false}};
  // Balancing evens the mean levels of the two channels, so with it on a silent channel could not
  // be expected to stay at its floor.
  analyser.balanceSource().setChecked(false);
  for (const Case& c : cases) {
    // The tone has exactly the frequency of a grid point, so the maximum must fall on that point
    // and not on a neighbour.
    analyse(wav("sine.wav", test::sine(grid[c.point], 0.5, 1.0, c.left, c.right)));
    ASSERT_EQ(analyser.lastResult, Analyser::Result::Done);
    const Spectrum& s = slots.buffer.spectrum;
    if (c.left) {
      EXPECT_EQ(peakPoint(s.left), c.point) << c.point;
    }
    if (c.right) {
      EXPECT_EQ(peakPoint(s.right), c.point) << c.point;
    }
    const std::size_t p = std::size_t(c.point);
    // The silent channel stays at the floor of LevelDb(0.000001).
    if (!c.right) {
      EXPECT_NEAR(s.right[p], LevelDb(0.000001), 0.01);
    }
    if (!c.left) {
      EXPECT_NEAR(s.left[p], LevelDb(0.000001), 0.01);
    }
    // When both channels carry the tone, as at point 300, only the left level is checked here.
    const Row& loud = c.left ? s.left : s.right;
    EXPECT_GT(loud[p], -20.0) << c.point;
    EXPECT_FLOAT_EQ(s.frequency[p], float(grid[c.point]));
  }
}

// The two parts of the record have different floors: 0.000001 for the spectrum, one 16-bit step (1
// / 32767) for the envelope. The expected -120.03 and -90.33 lie slightly below the exact decibel
// values, -120.00 and -90.31, so a LevelDb changed to plain 20 * log10 would fail here.
TEST_F(AnalyserFixture, SilenceGivesTheFloorLevels) {
  analyse(wav("silence.wav", test::silence(0.5)));
  ASSERT_EQ(analyser.lastResult, Analyser::Result::Done);
  for (int k = 1; k <= kPoints; ++k) {
    ASSERT_NEAR(slots.buffer.spectrum.left[std::size_t(k)], -120.03, 0.01) << k;
    ASSERT_NEAR(slots.buffer.spectrum.right[std::size_t(k)], -120.03, 0.01) << k;
    ASSERT_NEAR(slots.buffer.signals.leftPeak[std::size_t(k)], LevelDb(1 / 32767.0), 1e-4) << k;
    ASSERT_NEAR(slots.buffer.signals.rightRms[std::size_t(k)], -90.33, 0.01) << k;
  }
}

TEST_F(AnalyserFixture, ASilentChannelTakesTheOtherChannelsEnvelope) {
  analyse(wav("one.wav", test::sine(1000, 0.25, 2.0, false, true)));
  ASSERT_EQ(analyser.lastResult, Analyser::Result::Done);
  const Signals& g = slots.buffer.signals;
  for (int j = 1; j <= kPoints; ++j) {
    const auto p = std::size_t(j);
    // Exact equality, not nearness: the silent left side must hold the very values of the right
    // one.
    ASSERT_EQ(g.leftPeak[p], g.rightPeak[p]) << j;
    ASSERT_EQ(g.leftRms[p], g.rightRms[p]) << j;
  }
  // Point 500 lies in the middle of the file, away from its ends. An amplitude of 0.25 is about
  // -12 dB, and the RMS of a sine is 3 dB below its peak, about -15 dB.
  EXPECT_NEAR(g.rightPeak[500], LevelDb(0.25), 0.05);
  EXPECT_NEAR(g.rightRms[500], LevelDb(0.25 / std::sqrt(2.0)), 0.05);
}

TEST_F(AnalyserFixture, TwentyThousandFramesGiveTwoBlocks) {
  analyse(wav("20000.wav", test::noise(0.3, 20000.0 / 44100.0)));
  ASSERT_EQ(analyser.lastResult, Analyser::Result::Done);
  EXPECT_EQ(analyser.blocksAnalysed, 2);
  // Frames are counted to the end of the file, past the last block analysed, while the chunk label
  // below stays where the second block was reached.
  EXPECT_EQ(analyser.framesRead, 20000);
  EXPECT_EQ(model.findAs<Label>("importcounter")->text(), "20000");
  EXPECT_EQ(model.findAs<Label>("Analyzingchunk")->text(), "16");  // reads up to the second block
}

TEST_F(AnalyserFixture, BalanceSourceEvensTheMeanLevels) {
  test::Frames f = test::noise(0.5, 1.0);
  // Samples are interleaved, left at even and right at odd indexes, so f[i - 1] is the left sample
  // of the same frame. A quarter of the amplitude is 20 * log10(4) = 12.04 dB; the division drops
  // fractions, so the measured difference is only near that.
  for (std::size_t i = 1; i < f.size(); i += 2) f[i] = std::int16_t(f[i - 1] / 4);  // right 12 dB lower
  const QString p = wav("uneven.wav", f);
  auto meanDifference = [&] {
    double d = 0;
    for (int k = 1; k <= kPoints; ++k)
      d += slots.buffer.spectrum.left[std::size_t(k)] - slots.buffer.spectrum.right[std::size_t(k)];
    return d / kPoints;
  };
  analyser.balanceSource().setChecked(false);
  analyse(p);
  EXPECT_NEAR(meanDifference(), 12.04, 0.3);
  analyser.balanceSource().setChecked(true);
  analyse(p);
  // Only the mean over the points has to vanish; single points may still differ between the
  // channels.
  EXPECT_NEAR(meanDifference(), 0.0, 1e-4);
}

TEST_F(AnalyserFixture, PlainAndFastMethodsGiveTheSameRecord) {
  test::Frames f = test::noise(0.4, 1.2, 3);
  const test::Frames s = test::sine(777, 0.3, 1.2);
  // Both signals last 1.2 seconds, so s has a sample for every index of f. Halving the noise
  // leaves room for the sine: at most 16384 + 0.3 * 32767, about 26200, which fits 16 bits.
  for (std::size_t i = 0; i < f.size(); ++i) f[i] = std::int16_t(f[i] / 2 + s[i]);
  const QString p = wav("mix.wav", f);
  analyser.method = SpectrumAnalysis::Method::Plain;
  analyse(p);
  // A copy is needed, because the second analysis writes into the same buffer.
  const AnalysisRecord plain = slots.buffer;
  analyser.method = SpectrumAnalysis::Method::Fast;
  analyse(p);
  // The rows are compared exactly, so a faster calculation that rounds differently in the last bit
  // fails.
  EXPECT_EQ(slots.buffer.spectrum.left, plain.spectrum.left);
  EXPECT_EQ(slots.buffer.spectrum.right, plain.spectrum.right);
  EXPECT_EQ(slots.buffer.signals.leftRms, plain.signals.leftRms);
}

TEST_F(AnalyserFixture, RefusedInputsLeaveTheBufferAndWriteNothing) {
  // The channel count also chooses how the input is made: above 0 a WAV file in that format, 0 a
  // text file, -1 no file at all.
  struct Case {
    const char* name;
    int channels, bits, rate;
    double seconds;
    const char* says;
  };
  const Case cases[] = {
      {"short.wav", 2, 16, 44100, 8000.0 / 44100, "is too short to analyse: it holds 8000 frames"},
      {"mono.wav", 1, 16, 44100, 1, "it has 1 channel(s), not 2"},
      {"deep.wav", 2, 24, 44100, 1, "not 16-bit PCM"},
      {"fast.wav", 2, 16, 48000, 1, "its sample rate is 48000 Hz"},
      {"text.wav", 0, 0, 0, 0, "it is not an audio file that can be read"},
      {"absent.wav", -1, 0, 0, 0, "the file does not exist"},
  };
  slots.buffer.artistName = "kept";
  slots.buffer.spectrum.left[10] = -33.0f;
  for (const Case& c : cases) {
    messenger.clearMessages();
    const QString p = path(c.name);
    if (c.channels > 0) {
      // Adding 0.5 rounds to whole frames, as 8000.0 / 44100 * 44100 may come out just below 8000.
      // For short.wav that makes 8000 * 2 = 16000 samples.
      const test::Frames frames(std::size_t(c.seconds * c.rate + 0.5) * std::size_t(c.channels), 100);
      ASSERT_TRUE(test::writeWavFormat(p, frames, c.rate, c.channels, c.bits));
    } else if (c.channels == 0) {
      QFile t(p);
      ASSERT_TRUE(t.open(QIODevice::WriteOnly));
      t.write("not audio at all");
    }
    // With the save step switched off, the missing analyzer file below would prove nothing.
    analyser.batchAnalysis = false;
    analyser.currentAudioFile = p;
    analyser.AnalyseAudioFile();
    EXPECT_EQ(analyser.lastResult, Analyser::Result::Failed) << c.name;
    ASSERT_EQ(messenger.messages().size(), 1) << c.name;
    EXPECT_TRUE(messenger.messages().front().contains(c.says)) << messenger.messages().front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(analyzerFileFor(p))) << c.name;
    EXPECT_EQ(slots.buffer.artistName, "kept");
    EXPECT_EQ(slots.buffer.spectrum.left[10], -33.0f);
    // A refusal must also release the running and busy states, not only report the failure.
    EXPECT_FALSE(analyser.running());
    EXPECT_FALSE(status.run.busy());
  }
}

TEST_F(AnalyserFixture, SaveStepAsksAndWritesUnderTheAnswerOrTheProposedName) {
  const QString p = wav("song.wav", test::noise(0.2, 0.5));
  analyser.batchAnalysis = false;
  analyser.currentAudioFile = p;

  // The answer has to be queued first, since the dialog is answered inside AnalyseAudioFile.
  dialogs.queue({ScriptedDialogs::AnswerKind::Save, path("chosen.qlz")});
  analyser.AnalyseAudioFile();
  EXPECT_EQ(analyser.lastAnalyzerFile, path("chosen.qlz"));
  EXPECT_EQ(slots.buffer.fileName, "chosen.qlz");
  EXPECT_EQ(slots.buffer.date, shortDateToday());
  EXPECT_TRUE(QFileInfo::exists(path("chosen.qlz")));
  EXPECT_FALSE(QFileInfo::exists(path("song.qlz")));

  // A cancelled dialog keeps the proposed name.
  dialogs.queue({ScriptedDialogs::AnswerKind::Cancel, {}});
  analyser.AnalyseAudioFile();
  EXPECT_EQ(analyser.lastAnalyzerFile, path("song.qlz"));
  EXPECT_TRUE(QFileInfo::exists(path("song.qlz")));
  // Reading replaces the buffer, so the name checked next comes from the file and not from the
  // analysis.
  EXPECT_EQ(file.ReadAnalyzerFile(path("song.qlz")), AnalyzerFile::ReadResult::Loaded);
  EXPECT_EQ(slots.buffer.fileName, "song.qlz");

  // Mastering mode 2 saves without a dialog.
  QFile::remove(path("song.qlz"));
  // The file of the previous run was removed first, so its presence afterwards shows that this
  // mode wrote it.
  analyser.masteringMode = 2;
  analyser.AnalyseAudioFile();
  EXPECT_TRUE(QFileInfo::exists(path("song.qlz")));
  EXPECT_TRUE(dialogs.unanswered().isEmpty());

  // The status history tells the steps, newest first.
  const QStringList h = status.history();
  EXPECT_TRUE(h.front().endsWith("QELM Analyzer : Spectrum Peak RMS Ended."));
  EXPECT_TRUE(h.join('\n').contains("QELM Analyzer : Spectrum Peak RMS Importaudio Save File."));
  EXPECT_EQ(model.findAs<Label>("EQanaCounter")->text(), "Ended.");
}

TEST_F(AnalyserFixture, StopEndsAfterTheBlockInProgressAndSavesNothing) {
  const QString p = wav("long.wav", test::noise(0.2, 5.0));  // 27 blocks
  analyser.batchAnalysis = false;
  analyser.currentAudioFile = p;
  // The click happens inside the running analysis, on its first progress report, so no second
  // thread or timer is needed.
  analyser.progress = [&](int, const QString&) { model.findAs<Button>("Button211")->click(); };
  analyser.AnalyseAudioFile();
  analyser.progress = nullptr;
  EXPECT_EQ(analyser.lastResult, Analyser::Result::Stopped);
  EXPECT_TRUE(status.stop);
  // The stop takes effect when a whole batch is finished, so the count is exactly kBatch and not
  // 1.
  EXPECT_EQ(analyser.blocksAnalysed, SpectrumAnalysis::kBatch);
  EXPECT_LT(analyser.framesRead, 5 * 44100);
  EXPECT_FALSE(QFileInfo::exists(path("long.qlz")));
  EXPECT_TRUE(status.history().join('\n').contains("QELM Status : Analyzing *** User Stop ***"));
  // The spectrum is the average of the blocks analysed.
  EXPECT_LT(slots.buffer.spectrum.left[500], -20.0f);
  // Well above the -120 floor: the blocks already analysed still give real levels.
  EXPECT_GT(slots.buffer.spectrum.left[500], -100.0f);
}

TEST_F(AnalyserFixture, LongFilesStopFillingTheEnvelopeAtItsCapacity) {
  // Only 5 of the 44 reads are kept, yet all kPoints envelope points must be filled from them. The
  // tone is steady, so each point still shows its peak of 0.5, about -6 dB.
  analyser.envelopeCapacity = 5;
  analyse(wav("cap.wav", test::sine(440, 0.5, 1.0)));  // 44 reads
  ASSERT_EQ(analyser.lastResult, Analyser::Result::Done);
  for (int j = 1; j <= kPoints; ++j)
    ASSERT_NEAR(slots.buffer.signals.leftPeak[std::size_t(j)], LevelDb(0.5), 0.01) << j;
}

TEST_F(AnalyserFixture, QuickStartButtonAnalysesTheChosenFile) {
  const QString p = wav("quick.wav", test::noise(0.2, 0.5));
  // Answers are used in the order of the dialogs: first the audio file to open, then the name to
  // save under.
  dialogs.queue({ScriptedDialogs::AnswerKind::Open, p});
  dialogs.queue({ScriptedDialogs::AnswerKind::Save, path("quick result.qlz")});
  QString error;
  auto* button = dynamic_cast<Button*>(model.resolve("Analyze Single Audio File", &error));
  ASSERT_NE(button, nullptr) << error.toStdString();
  button->click();
  EXPECT_TRUE(QFileInfo::exists(path("quick result.qlz")));
  EXPECT_EQ(analyser.lastImportFile, p);
  EXPECT_FALSE(status.stop);
  EXPECT_TRUE(status.history().front().endsWith("QELM Status : Quick Start - Analyze Audio Ended."));
  EXPECT_EQ(model.findAs<Label>("AnalyzerFilename")->text(), "quick.wav");

  // Nothing chosen: the message and nothing else.
  messenger.clearMessages();
  // Both queued answers are used up by the first click, so this time the file dialog returns no
  // choice.
  button->click();
  EXPECT_EQ(messenger.messages(), QStringList{"Please choose an Audio file. This funtion will abort."});
}

TEST(AnalysisProgress, RemainingTimeAndPercent) {
  // 3725 seconds are 1 * 3600 + 2 * 60 + 5. The next lines fix the edges: fractions are dropped,
  // negative times become zero, and hours grow past two digits instead of wrapping.
  EXPECT_EQ(remainingTimeText(3725), "01:02:05");
  EXPECT_EQ(remainingTimeText(59.9), "00:00:59");
  EXPECT_EQ(remainingTimeText(-3), "00:00:00");
  EXPECT_EQ(remainingTimeText(100 * 3600 + 1), "100:00:01");
  // The index counts from 0, so index 4 means 5 blocks done in 10 seconds, 2 seconds each; the 95
  // blocks left take 190 seconds.
  EXPECT_DOUBLE_EQ(remainingSeconds(10, 4, 100), 10.0 / 5 * 95);
  struct Case {
    long long index, expected;
    int percent;
  };
  // More blocks than expected hold the value at 100, and an expectation of 1 or -1 gives 99 even
  // at index 0.
  const Case cases[] = {{0, 101, 0}, {49, 101, 49}, {99, 101, 99}, {120, 101, 100}, {0, 1, 99}, {0, -1, 99}};
  for (const Case& c : cases) EXPECT_EQ(analysisProgressPercent(c.index, c.expected), c.percent) << c.index;
  // The first argument is a size in bytes: a 44-byte WAV header and 180 seconds of 44100 four-byte
  // frames, 31752044 in all.
  EXPECT_EQ(expectedAnalysisBlocks(44 + 180LL * 44100 * 4, 16), 991);
}

}  // namespace
