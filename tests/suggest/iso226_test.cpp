#include "suggest/iso226.h"

#include <gtest/gtest.h>

using namespace qelm;

TEST(Iso226, ContoursPassThroughTheirPhonAtOneKilohertz) {
  for (double phon : {20.0, 40.0, 60.0, 80.0}) EXPECT_NEAR(iso226Spl(phon, 1000), phon, 0.05) << phon;
  // Values of the published 40-phon contour.
  EXPECT_NEAR(iso226Spl(40, 100), 64.37, 0.05);
  EXPECT_NEAR(iso226Spl(40, 20), 99.85, 0.05);
  EXPECT_NEAR(iso226Spl(40, 125), 60.59, 0.05);
  // Between table frequencies the contour is smooth and bounded by its neighbours.
  const double a = iso226Spl(60, 200), b = iso226Spl(60, 250), mid = iso226Spl(60, 224);
  EXPECT_LT(std::min(a, b), mid + 1e-9);
  EXPECT_GT(std::max(a, b), mid - 1e-9);
}

TEST(Iso226, WeightingRecordPutsOneKilohertzAtTheTop) {
  const AnalysisRecord r = iso226WeightingRecord();
  int kHz = 0;
  for (int i = 1; i <= kPoints; ++i)
    if (r.spectrum.frequency[i] <= 1000) kHz = i;
  EXPECT_NEAR(r.spectrum.left[kHz], kWeightingTop, 0.01);
  EXPECT_LT(r.spectrum.left[100], r.spectrum.left[kHz] - 4);  // 12 Hz is far less sensitive
  EXPECT_EQ(r.spectrum.left[500], r.spectrum.right[500]);
  EXPECT_NEAR(r.spectrum.frequency[kPoints], 20000, 0.01);
}
