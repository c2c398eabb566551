// The loudness processor's scan in a whole session follows the boxes the session's parts declare:
// the mastering options' RMS-peak hunt and the loudness options' mono mode.

#include <gtest/gtest.h>

#include <cmath>

#include "session_rig.h"

using namespace qelm;

TEST(LoudnessScanSession, FollowsTheRmsPeakHuntAndLoudnessMonoBoxes) {
  test::SessionRig<> rig(true);
  Session& s = rig.session;
  // Left 3 dB above right.
  test::Frames song = test::sine(440, 0.5, 2.0, true, false);
  const test::Frames right = test::sine(440, 0.5 / std::sqrt(2.0), 2.0, false, true);
  for (std::size_t i = 0; i < song.size(); ++i) song[i] = std::int16_t(song[i] + right[i]);
  const QString file = rig.at("song.wav");
  ASSERT_TRUE(test::writeWav(file, song));

  s.masteringOptions.rmsPeakScan.setChecked(false);
  s.loudnessProcessor.runScans(file, false);
  EXPECT_EQ(s.peakRms.result().blocks, 0) << "no peak and RMS scan without its hunt box";

  s.masteringOptions.rmsPeakScan.setChecked(true);
  s.loudnessProcessor.runScans(file, false);
  EXPECT_GT(s.peakRms.result().blocks, 0);
  EXPECT_NEAR(s.peakRms.result().balance, -3.01, 0.05);

  s.loudnessScanOptions.mono.setChecked(true);
  s.loudnessProcessor.runScans(file, false);
  EXPECT_EQ(s.peakRms.result().balance, 0.0);
}
