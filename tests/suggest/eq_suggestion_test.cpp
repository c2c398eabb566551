/*
 * Runs the EQ suggestion from two loaded spectra to band gains and checks each stage. Reference
 * minus Source gives the difference curve, envelopes and Q smoothing shape it, and the result is
 * sampled per band, cut, limited to 12 dB and compensated. Tests switch the optional corrections
 * off first and then enable the one they examine, so the expected gain can be worked out by hand.
 * Level alignment writes into the stored slots, so a second run starts from shifted data.
 */
#include "suggest_fixture.h"

#include <cmath>

using namespace qelm;
using qelm::test::SuggestFixture;

namespace {

// A 3 dB sine with a period of about 232 points on a ramp that climbs 10 dB over the grid, so a
// curve that is smoothed or shifted by a point would differ visibly.
float wave(int i) { return float(3.0 * std::sin(i / 37.0) + 0.01 * i); }

TEST_F(SuggestFixture, QAboveLimitLeavesCurvesEqualToTheDifference) {
  allBiasOff();
  manualQ("20000");
  source(-30, -31, wave);
  reference(-28, -27);
  recalculation.RecalculateSuggestions();
  for (int k = 1; k <= kPoints; ++k) {
    ASSERT_FLOAT_EQ(eq.parametric.left[k], eq.difference.left[k]) << k;
    ASSERT_FLOAT_EQ(eq.check.right[k], eq.difference.right[k]) << k;
  }
  // The sign is Reference minus Source: a positive value means the Source needs a boost. Here 2 -
  // wave(500) is about -5.4 dB.
  EXPECT_NEAR(eq.difference.left[500], -28 - (-30 + wave(500)), 1e-4);
}

TEST_F(SuggestFixture, CentreEnvelopeCountsTwiceInTheParametricCurve) {
  allBiasOff();
  manualQ("20000");
  source(-30, -30);
  reference(-30, -30);
  // Envelope points are in hundredths of a dB, so 100 stands for 1 dB. The slots are equal, which
  // leaves the envelope as the curves' sole content.
  envelopes.analyzer.centre->setPoints({{1, 100}, {1000, 100}}, Notify::Silent);
  recalculation.RecalculateSuggestions();
  for (int k : {6, 300, 999}) {
    EXPECT_NEAR(eq.check.left[k], 1.0, 1e-5) << k;
    EXPECT_NEAR(eq.parametric.left[k], 2.0, 1e-5) << k;
    EXPECT_NEAR(eq.parametric.right[k], 2.0, 1e-5) << k;
  }
  // With this box checked, the parametric contribution falls from 2.0 to 0.2 dB.
  box("AnakyzerMono01").setChecked(true, Notify::Silent);
  recalculation.RecalculateSuggestions();
  EXPECT_NEAR(eq.parametric.left[300], 0.2, 1e-5);
}

TEST_F(SuggestFixture, TrueMonoGivesOneCurveForBothChannels) {
  allBiasOff();
  box("Truemono").setChecked(true, Notify::Silent);
  // Handled separately, the channels would differ by 11 dB, with 5 dB for the left and 16 dB for
  // the right before the wave is taken off. Equal curves therefore cannot arise by chance.
  source(-30, -36, wave);
  reference(-25, -20);
  recalculation.RecalculateSuggestions();
  for (int k = 1; k <= kPoints; ++k) ASSERT_FLOAT_EQ(eq.parametric.left[k], eq.parametric.right[k]) << k;
  for (int b = 0; b <= layout.bandCount; ++b) EXPECT_FLOAT_EQ(eq.gains.left[b], eq.gains.right[b]) << b;
}

TEST_F(SuggestFixture, GradedLowCutByBandCentre) {
  allBiasOff();
  box("DSPEQlowcutoff15").setChecked(true, Notify::Silent);
  layout.ApplyBandLayout(8);  // 5 .. 150 Hz in steps of 2.5
  source(-30, -30);
  reference(-30, -30);
  recalculation.RecalculateSuggestions();
  struct Cut {
    double hz;
    float db;
  };
  for (const Cut c : {Cut{25, -0.707f}, Cut{20, -6.707f}, Cut{10, -11.707f}, Cut{30, 0.0f}, Cut{100, 0.0f}}) {
    // Band indices start at 1 for 5 Hz, so 25 Hz is (25 - 5) / 2.5 + 1 = 9. The assertion below
    // confirms the index against the layout table before the gain is read.
    const int k = int((c.hz - 5) / 2.5) + 1;
    ASSERT_DOUBLE_EQ(layout.table[k], c.hz);
    EXPECT_NEAR(eq.gains.left[k], c.db, 1e-4) << c.hz;
  }
}

TEST_F(SuggestFixture, LargeDifferenceIsLimitedThenCompensated) {
  allBiasOff();
  source(-40, -40);
  reference(-20, -20);
  recalculation.RecalculateSuggestions();
  // The limit works on a separate array: unlimited keeps the full 20 dB while gains stops at 12.
  for (int k = 0; k <= layout.bandCount; ++k) {
    EXPECT_NEAR(eq.unlimited.left[k], 20, 1e-3) << k;
    EXPECT_FLOAT_EQ(eq.gains.left[k], 12) << k;
  }
  for (const char* n : {"EQcorrections", "EQcorrectionsFactor", "EQcorrectionsRatio"})
    box(n).setChecked(true, Notify::Silent);
  recalculation.RecalculateSuggestions();
  const float total = eq.compensation[0].mean + eq.compensation[1].mean + eq.compensation[2].mean;
  EXPECT_GT(eq.compensation[0].mean, 0);
  EXPECT_NEAR(eq.compensation[1].mean, 12 * 0.25 * 0.25, 1e-4);  // weight 0.25, then × 0.25
  // Third compensation: 1.25 × the iso ratio of the compressor band holding each centre.
  double sum = 0;
  int n = 0, band = 0;
  for (int k = 0; k <= layout.bandCount; ++k) {
    const double c = layout.table[k];
    if (c <= 5) continue;
    // Both comparisons are strict, so a centre lying exactly on an edge matches no band and keeps
    // the one found for the previous centre. Before the first match band is 0 and the centre adds
    // nothing, though it still counts in n.
    for (int m = 1; m <= eq.compressorBands.count; ++m)
      if (eq.compressorBands.edges[m] < c && c < eq.compressorBands.edges[m + 1]) band = m;
    sum += 12 * (band ? 1.25 * eq.compressorBands.isoRatio[band - 1] : 0.0);
    ++n;
  }
  EXPECT_EQ(eq.compressorBands.count, 8);
  EXPECT_NEAR(eq.compensation[2].mean, sum / n * 0.25, 1e-4);
  // All three mean compensations are subtracted from the limited 12 dB, not from the original 20.
  EXPECT_NEAR(eq.gains.left[10], 12 - total, 1e-4);
}

// The lookup uses the last row strictly below the frequency. That makes 20000 and 20001 Hz fall on
// different rows, with weights of about 1.0135 and 1.0.
TEST_F(SuggestFixture, CompensationWeightsFollowTheLoudnessTable) {
  EXPECT_DOUBLE_EQ(compensationWeight(7), 1.5);
  EXPECT_NEAR(compensationWeight(100), 75.0 / 43, 1e-12);
  EXPECT_DOUBLE_EQ(compensationWeight(20001), 1.0);
  EXPECT_DOUBLE_EQ(compensationWeight(20000), 75.0 / 74);  // the 20000 Hz row is not below 20000
}

TEST_F(SuggestFixture, AlignmentShiftsTheStoredSourceOnce) {
  allBiasOff();
  box("AutoDeviation").setChecked(true, Notify::Silent);
  source(-33, -35);
  reference(-30, -30);
  recalculation.RecalculateSuggestions();
  EXPECT_NEAR(eq.meanDifference, 4.0, 1e-4);
  // Both channels move by the same mean. The Source averages -34, so each gains 4 dB and left ends
  // at -29, not at the Reference's -30; the balance between channels is kept.
  EXPECT_NEAR(slots.source.spectrum.left[500], -29, 1e-4);
  recalculation.RecalculateSuggestions();
  EXPECT_NEAR(eq.meanDifference, 0.0, 1e-4);
  EXPECT_EQ(model.findAs<Label>("eqcorrectionlevel1")->text(), "0.0 dB");
}

TEST_F(SuggestFixture, ReferenceAlignmentMovesTheReferenceTowardTheSource) {
  allBiasOff();
  box("AutoDeviation1").setChecked(true, Notify::Silent);
  source(-36, -36);
  reference(-30, -30);
  recalculation.RecalculateSuggestions();
  // The Reference moves down by 6 dB to meet the Source, the opposite direction from
  // AutoDeviation, which is switched off here.
  EXPECT_NEAR(slots.reference.spectrum.left[700], -36, 1e-4);
}

TEST_F(SuggestFixture, AutomaticQFollowsTheBandCount) {
  source(-30, -30);
  reference(-30, -30);
  recalculation.RecalculateSuggestions();
  // The edit shows the rounded Q, while parametricQ keeps the unrounded 21.92 for the calculation.
  EXPECT_EQ(model.findAs<Edit>("eqqfactor")->text(), "22");  // 31 / 1.414214 = 21.92
  EXPECT_NEAR(eq.parametricQ, 31 / 1.414214, 1e-9);
}

TEST_F(SuggestFixture, ManualQThatIsNoNumberStopsTheRunAndClearsTheIndicators) {
  manualQ("None");
  source(-30, -30);
  reference(-30, -30);
  recalculation.RecalculateSuggestions();
  EXPECT_TRUE(status.history().first().contains("QELM Analyzer : Suggestions stopped - 'None' is not a valid integer"))
      << status.history().first().toStdString();
  EXPECT_FALSE(model.findAs<RadioButton>("CalcSuggestion")->isChecked());
  // The same objects are reused after the stopped run, so this also shows that a bad Q leaves
  // nothing behind that blocks the next one.
  manualQ("35");
  recalculation.RecalculateSuggestions();
  EXPECT_TRUE(status.history().first().endsWith("Status : QELM Analyzer : Suggestions Done."));
}

TEST_F(SuggestFixture, DspEqEnvelopeAddsAfterTheLimit) {
  allBiasOff();
  source(-40, -40);
  reference(-20, -20);
  envelopes.dspEq.left->setPoints({{1, 250}, {1000, 250}}, Notify::Silent);
  // The stages are called by hand in the order they depend on each other, because a whole run
  // would limit the result again and hide the 14.5 dB, which is 12 plus 250 hundredths.
  levels.ComputeLevelStatistics();
  eq.alignLevels();
  eq.differenceToBandGains();
  eq.adjustCutAndLimit();
  EXPECT_NEAR(eq.gains.left[5], 14.5, 1e-3);
  EXPECT_NEAR(eq.gains.right[5], 12, 1e-3);
  // The end of a whole run limits once more.
  recalculation.RecalculateSuggestions();
  EXPECT_FLOAT_EQ(eq.gains.left[5], 12);
}

TEST_F(SuggestFixture, AdjusterOffsetsEveryBand) {
  allBiasOff();
  source(-30, -30);
  reference(-30, -30);
  // This change is not silent, so moving the bar triggers the recalculation by itself. Positions
  // are tenths of a dB: -35 gives -3.5.
  model.findAs<TrackBar>("EQadjuster")->setPosition(-35);
  EXPECT_EQ(model.findAs<Label>("EQadjustertxt")->text(), "-3.5 dB");
  for (int k = 0; k <= layout.bandCount; ++k) EXPECT_NEAR(eq.unlimited.right[k], -3.5, 1e-4) << k;
}

}  // namespace
