// The internal peak/RMS scan and its loudness gain and balance suggestions.
#include "suggest/peak_rms_scan.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/numbers.h"
#include "support/peak_rms_rig.h"

namespace qelm::test {
namespace {

// Converts an amplitude to dB with 2.302 in place of ln 10. The shortened constant matters: for
// 1/32767 it gives about -90.33 instead of -90.31, far outside the 1e-6 tolerance used below.
double levelOf(double amplitude) { return 20.0 * std::log(amplitude) / 2.302; }

// QELM mode takes the target minus the louder top peak, so -3 - (-2) = -1. The RMS and dbfs modes
// add the target and 1 to the absolute mean of the two RMS entries, the top ones for RMS and the
// averages for dbfs: 6.5 - 8 + 1 = -0.5 in the RMS case.
TEST(LoudnessGainSuggestion, ModesAndWeighting) {
  PeakRmsResult r;
  r.average = {-8.0, -9.0, -12.0, -14.0};
  r.top = {-2.0, -3.0, -6.0, -7.0};
  // topPeaks replaces the first two top values for a case; the averages and the RMS entries stay
  // the same throughout.
  struct Case {
    const char* what;
    const char* mode;
    int W;
    double T;
    std::array<double, 2> topPeaks;
    bool balanceRender;
    double gain, preGain;
  };
  // The weighting factor applies when the peaks differ. With equal peaks the gain stays at 1 -
  // (-2) = 3.0 even for weighting 2. The balance render scales RMS mode by 0.707 and also reports
  // that value as the pre-gain, while dbfs mode stays unscaled.
  const Case cases[] = {
      {"QELM W0, left louder", "QELM", 0, -3.0, {-2.0, -3.0}, false, -1.0, 0},
      {"QELM W0, right louder", "QELM", 0, -3.0, {-4.0, -1.0}, false, -2.0, 0},
      {"QELM W1 scales by 0.707", "QELM", 1, 1.0, {-2.0, -3.0}, false, 3.0 * 0.707, 0},
      {"QELM W2 scales by 0.606", "QELM", 2, 1.0, {-3.0, -2.0}, false, 3.0 * 0.606, 0},
      {"QELM equal peaks keep the start value", "QELM", 2, 1.0, {-2.0, -2.0}, false, 3.0, 0},
      {"RMS", "RMS", 0, -8.0, {-2.0, -3.0}, false, 6.5 - 8.0 + 1.0, 0},
      {"RMS for the balance render",
       "RMS",
       0,
       -8.0,
       {-2.0, -3.0},
       true,
       (6.5 - 8.0 + 1.0) * 0.707,
       (6.5 - 8.0 + 1.0) * 0.707},
      {"dbfs uses the averages", "dbfs", 0, -10.0, {-2.0, -3.0}, true, std::abs(-13.0 + 0.0001) - 10.0 + 1.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.top[PeakLeft] = c.topPeaks[0];
    r.top[PeakRight] = c.topPeaks[1];
    // Reset for each case, so a pre-gain left by the previous one cannot pass or fail the next.
    double pre = 0;
    EXPECT_NEAR(suggestLoudnessGain(r, c.T, c.mode, c.W, c.balanceRender, &pre), c.gain, 1e-9);
    EXPECT_NEAR(pre, c.preGain, 1e-9);
  }
}

TEST(PeakRmsMeasure, SteadyToneShortFileAndVoids) {
  PeakRmsRig rig(false);
  const QString wav = rig.at("tone.wav");
  ASSERT_TRUE(writeWav(wav, sine(1000, 0.5, 3.0)));
  PeakRmsOptions o;
  ASSERT_TRUE(rig.scan.measure(wav, o, nullptr));
  const PeakRmsResult& r = rig.scan.result();
  // A partly filled last block counts too: 132300 samples / 1024 = 129.2, so 130 blocks.
  EXPECT_EQ(r.blocks, int(std::ceil(3.0 * 44100 / 1024)));
  // The RMS of a sine is its amplitude divided by the square root of 2, giving about -6.02 dB peak
  // and -9.03 dB RMS.
  const double peak = levelOf(0.5), rms = levelOf(0.5 / std::sqrt(2.0));
  EXPECT_NEAR(r.average[PeakLeft], peak, 0.05);
  EXPECT_NEAR(r.average[RmsRight], rms, 0.05);
  // Fewer than 1000 blocks still give 1000 segments, each a repeat of real blocks.
  for (int row = 0; row < 4; ++row) {
    ASSERT_EQ(rig.scan.segments(row).size(), 1000u);
    // Both levels lie below -5, so a segment left at 0 would be caught here.
    for (double v : rig.scan.segments(row)) ASSERT_LT(v, -5.0);
  }
  // The top averages of a steady tone are its level.
  EXPECT_NEAR(r.top[PeakLeft], peak, 0.05);
  EXPECT_NEAR(r.top[RmsLeft], rms, 0.05);

  // A silent left channel takes the right channel's values unless void correction is off.
  ASSERT_TRUE(writeWav(wav, sine(1000, 0.5, 3.0, false, true)));
  ASSERT_TRUE(rig.scan.measure(wav, o, nullptr));
  EXPECT_NEAR(rig.scan.result().average[PeakLeft], peak, 0.05);
  o.correctVoids = false;
  ASSERT_TRUE(rig.scan.measure(wav, o, nullptr));
  // Without correction, silence is reported as the level of a single step of 32767 rather than
  // minus infinity, which log(0) would give.
  EXPECT_NEAR(rig.scan.result().average[PeakLeft], levelOf(1.0 / 32767), 1e-6);

  QString error;
  EXPECT_FALSE(rig.scan.measure(rig.at("missing.wav"), o, &error));
  EXPECT_TRUE(error.contains("missing.wav"));
}

// The block table is kept from scan to scan: a short file scanned after a long, loud one reads as
// it does in a scanner of its own, and so does a file without samples.
TEST(PeakRmsMeasure, AScanAfterALongerOneReadsOnlyItsOwnBlocks) {
  PeakRmsRig used(false), fresh(false);
  const QString loud = used.at("loud.wav"), quiet = used.at("quiet.wav"), empty = used.at("empty.wav");
  ASSERT_TRUE(writeWav(loud, sine(200, 0.9, 30.0)));
  ASSERT_TRUE(writeWav(quiet, noise(0.05, 2.0, 4)));
  ASSERT_TRUE(writeWav(empty, Frames{}));
  const PeakRmsOptions o;
  for (const QString& file : {quiet, empty}) {
    SCOPED_TRACE(file.toStdString());
    ASSERT_TRUE(used.scan.measure(loud, o, nullptr));
    ASSERT_TRUE(used.scan.measure(file, o, nullptr));
    ASSERT_TRUE(fresh.scan.measure(file, o, nullptr));
    const PeakRmsResult &a = used.scan.result(), &b = fresh.scan.result();
    EXPECT_EQ(a.blocks, b.blocks);
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(a.average[row], b.average[row]) << row;
      EXPECT_EQ(a.top[row], b.top[row]) << row;
      EXPECT_EQ(used.scan.segments(row), fresh.scan.segments(row)) << row;
    }
  }
}

// The balance correction is what balances the scan's own reading of the result: lowering the
// louder channel moves blocks across the void threshold and the floor, where the reading does not
// follow the attenuation dB for dB.
TEST(PeakRmsMeasure, TheBalanceCorrectionBalancesTheNextReading) {
  PeakRmsRig rig(false);
  const QString wav = rig.at("song.wav"), after = rig.at("after.wav");
  // The louder channel lowered as the balance fader's panning lowers it.
  auto lowered = [](Frames f, double correction) {
    const double g = std::pow(10.0, -std::abs(correction) / 20);
    for (std::size_t i = correction > 0 ? 1 : 0; i < f.size(); i += 2) f[i] = std::int16_t(std::lround(f[i] * g));
    return f;
  };
  struct Case {
    const char* what;
    Frames frames;
    bool voidsMatter;  // lowering by the balance itself would read off by more than 0.1 dB
  };
  // In the quiet half the louder channel's RMS (0.54 of its peak) is just above the void threshold
  // (0.02 of full scale) and the quieter one's just below it.
  const Case cases[] = {{"steady, right louder", twoLevelSong(2.0, 0.3, 0.3, 3), false},
                        {"steady, left louder", twoLevelSong(-1.5, 0.3, 0.3, 3), false},
                        {"a quiet half at the void threshold, right louder", twoLevelSong(2.0, 0.3, 0.045, 6), true},
                        {"a quiet half at the void threshold, left louder", twoLevelSong(-2.5, 0.3, 0.045, 6), true}};
  PeakRmsOptions o;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(writeWav(wav, c.frames));
    ASSERT_TRUE(rig.scan.measure(wav, o, nullptr));
    rig.scan.suggest(o, true);
    const PeakRmsResult r = rig.scan.result();
    ASSERT_GT(std::abs(r.balance), 0.5);
    ASSERT_TRUE(writeWav(after, lowered(c.frames, r.balanceCorrection)));
    ASSERT_TRUE(rig.scan.measure(after, o, nullptr));
    rig.scan.suggest(o, false);
    EXPECT_NEAR(rig.scan.result().balance, 0.0, 0.1) << "correction " << r.balanceCorrection;
    ASSERT_TRUE(writeWav(after, lowered(c.frames, r.balance)));
    ASSERT_TRUE(rig.scan.measure(after, o, nullptr));
    rig.scan.suggest(o, false);
    EXPECT_EQ(std::abs(rig.scan.result().balance) > 0.1, c.voidsMatter)
        << "balance " << r.balance << " reads " << rig.scan.result().balance;
  }
}

TEST(PeakRmsScanFile, GainBalanceLabelsAndLeds) {
  PeakRmsRig rig;
  ASSERT_TRUE(rig.setupError.isEmpty()) << rig.setupError.toStdString();
  // Left 3 dB above right.
  Frames left = sine(440, 0.5, 4.0, true, false), right = sine(440, 0.5 / std::sqrt(2.0), 4.0, false, true);
  // Each buffer is silent in the other's channel, so adding them sample by sample merges the two
  // tones into one stereo signal without overflow.
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = std::int16_t(left[i] + right[i]);
  const QString song = rig.at("song.wav");
  ASSERT_TRUE(writeWav(song, left));
  ASSERT_TRUE(encodeWith(song, rig.at("song.flac")));
  ASSERT_TRUE(rig.scan.ScanPeakRms(rig.at("song.flac")));
  const PeakRmsResult& r = rig.scan.result();
  // Balance is right minus left, so a louder left channel gives a negative value. The label
  // further down shows it with the sign turned.
  EXPECT_NEAR(r.balance, -3.01, 0.05);
  // Target -3 dB (QELM, W 0): the louder left peak sets the gain.
  EXPECT_NEAR(r.gain, -3.0 - levelOf(0.5), 0.05);
  EXPECT_EQ(rig.model.findAs<Label>("l1suggloudnessGainx")->text(), fmt("%2.2f", r.gain) + " dB");
  EXPECT_EQ(rig.model.findAs<Label>("L1suggbalanceallx1")->text(), fmt("%2.2f", -r.balance) + " dB");
  EXPECT_EQ(rig.model.findAs<Led>("L1suggbalancecorr")->colour(), colours::red());
  EXPECT_EQ(rig.model.findAs<Led>("L1suggloudnesscorr")->colour(), Colour(255, 255, 0));
  EXPECT_EQ(rig.model.findAs<Chart>("LoudnessScanChart")->series(1).points.size(), 1000);
  // The scan must remove its temporary files, whose names contain _srch, before it returns.
  EXPECT_TRUE(rig.entries(rig.folder.temp()).filter("_srch").isEmpty());
  // The newest status entry is at the front, and the text before "Status : " is cut off before
  // comparing.
  EXPECT_EQ(rig.status.history().front().section("Status : ", 1), "Analyzer Loudness : Scan Hunting Audio End.");

  // Mono mode: no balancing.
  rig.trueMono.setChecked(true);
  // The second scan reads the WAV directly. The file still has its 3 dB imbalance, so the exact
  // zero comes from the mono setting and not from the audio.
  ASSERT_TRUE(rig.scan.ScanPeakRms(song));
  EXPECT_EQ(rig.scan.result().balance, 0.0);
  EXPECT_EQ(rig.model.findAs<Led>("L1suggbalancecorr")->colour(), colours::lime());
}

}  // namespace
}  // namespace qelm::test
