/*
 * Checks spectrum smoothing and the deviation figures as plain functions on hand-made spectra,
 * with no control model. Points are counted from 1 to kPoints, and smoothing treats point 0 and
 * the five lowest points specially.
 */
#include "suggest/slot_charts.h"

#include <gtest/gtest.h>

#include "analysis/frequency_grid.h"

using namespace qelm;

namespace {
// Left swings 5 dB around -40 with a period of about 6.3 points, right 4 dB around -42 over about
// 37 points, so neighbouring values differ and a misplaced point shows up.
Spectrum wavy() {
  Spectrum s;
  for (int k = 1; k <= kPoints; ++k) {
    s.frequency[k] = float(analysisFrequency(k));
    s.left[k] = float(-40 + 5 * std::sin(k * 1.0));
    s.right[k] = float(-42 + 4 * std::cos(k * 0.17));
  }
  return s;
}
}  // namespace

TEST(SlotCharts, HighestQLeavesTheSpectrumAsItIs) {
  const Spectrum in = wavy();
  Spectrum out;
  smoothSpectrum(in, 20000, out);
  for (int k = 6; k <= kPoints; ++k) {
    EXPECT_EQ(out.left[k], in.left[k]) << k;
    EXPECT_EQ(out.right[k], in.right[k]) << k;
  }
  // Point 0 takes point 1 before the lowest five points take point 6.
  EXPECT_EQ(out.left[0], in.left[1]);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(out.left[k], in.left[6]) << k;
    EXPECT_EQ(out.right[k], in.right[6]) << k;
  }
  EXPECT_EQ(out.frequency[500], in.frequency[500]);
}

TEST(SlotCharts, LowQAveragesNeighbours) {
  const Spectrum in = wavy();
  Spectrum out;
  smoothSpectrum(in, 22, out);
  // The wiggle of period ~21 points is flattened; the level stays.
  double spreadIn = 0, spreadOut = 0, meanIn = 0, meanOut = 0;
  // The range stays away from both ends of the grid and holds 601 points, which is the divisor for
  // the means below.
  for (int k = 200; k <= 800; ++k) {
    spreadIn += std::fabs(in.left[k] + 40);
    spreadOut += std::fabs(out.left[k] + 40);
    meanIn += in.left[k];
    meanOut += out.left[k];
  }
  EXPECT_LT(spreadOut, spreadIn / 3);
  EXPECT_NEAR(meanOut / 601, meanIn / 601, 0.2);
}

TEST(SlotCharts, DeviationFigures) {
  Spectrum s, r;
  for (int k = 1; k <= kPoints; ++k) {
    r.left[k] = -40;
    r.right[k] = -20;
    // The two deviations have opposite signs, so the expected mean of 2.008 requires absolute
    // differences; signed ones would average -1.988. Relative to the 40 dB Reference level this is
    // 5.02 percent.
    s.left[k] = k == 10 ? -30 : -42;  // 2 dB off, 10 dB at one point
    s.right[k] = -20;
  }
  const DeviationFigures d = deviationFigures(s, r);
  EXPECT_NEAR(d.meanLeft, (999 * 2 + 10) / 1000.0, 1e-9);
  EXPECT_DOUBLE_EQ(d.maxLeft, 10);
  EXPECT_DOUBLE_EQ(d.meanRight, 0);
  EXPECT_NEAR(d.relativeLeft, d.meanLeft / 40 * 100, 1e-9);
  EXPECT_DOUBLE_EQ(d.relativeRight, 0);
}
