// The limiter preset and loudness target tables and the target selection.
#include "suggest/loudness_presets.h"

#include <gtest/gtest.h>

namespace qelm {
namespace {

TEST(LoudnessPresets, TargetTable) {
  // A shorter table must end the test here, because the loop below indexes up to item 88 without a
  // check of its own.
  ASSERT_EQ(loudnessTargets().size(), 89);
  struct Case {
    int item;
    const char* text;
    const char* mode;
    double T;
  };
  // The rows pin where the mode changes: item 48 is still QELM and 49 is RMS, 68 is still RMS and
  // 69 is dbfs. An entry inserted near the top shifts the later ones and shows up here.
  const Case cases[] = {
      {0, "QELM Sub Zero 0 : +6.00 dB", "QELM", 6.00},
      {7, "QELM Sub Zero 7 : +4.25 dB", "QELM", 4.25},
      {8, "QELM Loudness War I 1 : +4.00 dB", "QELM", 4.00},
      {15, "QELM Loudness War II 4 : +2.25 dB", "QELM", 2.25},
      {23, "QELM Over The Top 4 : +0.25 dB", "QELM", 0.25},
      {24, "QELM Ultra Hard Loudness :   0.00 dB", "QELM", 0.0},
      {29, "QELM Master for QELM Loudness", "QELM", -1.25},
      {30, "QELM Medium Loudness 1 : -1.50 dB", "QELM", -1.41},
      {31, "QELM Medium Loudness 2 : -1.75 dB", "QELM", -1.50},
      {32, "QELM Human Natural Loudness ", "QELM", -1.75},
      {36, "QELM Master for Streaming Services", "QELM", -3.00},
      {37, "QELM Headroom Loudness 2 : - 3.25 dB", "QELM", -3.25},
      {48, "QELM Minimal Loudness 9 : - 6.00 dB", "QELM", -6.00},
      {49, "RMS Range Ultra Stupid : 0 dB", "RMS", 0},
      {50, "RMS Range Ultra Stupid : -2 dB", "RMS", -2},
      {58, "RMS Range Normal  : -10 dB", "RMS", -10},
      {68, "RMS Range Low  : -20 dB", "RMS", -20},
      {69, "dbfs Range Ultra Stupid : 0 dB", "dbfs", 0},
      {88, "dbfs Range Low  : -20 dB", "dbfs", -20},
  };
  for (const Case& c : cases) {
    const LoudnessTarget& t = loudnessTargets()[c.item];
    // Labels must match character for character, uneven spacing included.
    EXPECT_EQ(t.text, c.text) << c.item;
    EXPECT_EQ(t.mode, c.mode) << c.item;
    EXPECT_DOUBLE_EQ(t.level, c.T) << c.item;
  }
}

TEST(LoudnessPresets, LimiterTable) {
  ASSERT_EQ(limiterPresets().size(), 22);
  const LimiterPreset& off = limiterPresets()[0];
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::array{off.rms, off.peak, off.brickwall}), (std::array{32767, 32767, 32767}));
  EXPECT_TRUE(off.rmsOn && off.peakOn && off.brickwallOn);
  const int weights[] = {0, 0, 0, 1, 1, 2, 2, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
  for (int i = 0; i < 22; ++i) EXPECT_EQ(limiterPresets()[i].weighting, weights[i]) << i;
  // Preset 10 holds the same peak value as preset 0 but has its peak stage off, so the on flags
  // cannot be derived from the values.
  const LimiterPreset& p10 = limiterPresets()[10];
  EXPECT_EQ((std::array{p10.rms, p10.peak, p10.brickwall}), (std::array{29204, 32767, 32579}));
  EXPECT_TRUE(p10.rmsOn && !p10.peakOn && p10.brickwallOn);
}

TEST(LoudnessPresets, SelectionSetsTargetModeAndWeighting) {
  ControlModel model;
  LoudnessPresets presets(model);
  // These are the selections of a newly built object; -3.0 below is the level of table item 36.
  EXPECT_EQ(presets.limiterList.index(), 2);
  EXPECT_EQ(presets.targetList.index(), 36);
  EXPECT_DOUBLE_EQ(presets.T(), -3.0);
  EXPECT_EQ(presets.systemLabel.text(), "QELM Loudness System");
  presets.targetList.setIndex(55);
  EXPECT_EQ(presets.mode(), "RMS");
  EXPECT_DOUBLE_EQ(presets.T(), -7);
  EXPECT_EQ(presets.systemLabel.text(), "RMS Loudness System");
  // Differs from the value expected below, so the last check fails if the signal never arrives.
  int applied = -1;
  QObject::connect(&presets, &LoudnessPresets::limiterSelected, [&](const LimiterPreset& p) { applied = p.rms; });
  presets.limiterList.setIndex(19);
  // Item 19 of the weights in the limiter table test is 2.
  EXPECT_EQ(presets.W(), 2);
  EXPECT_EQ(applied, 32767);
}

}  // namespace
}  // namespace qelm
