/*
 * Drives the loudness curves, the copy of suggested gains to the DSP EQ, the deviation scores and
 * the level corrections, mostly through the shared fixture. A typical test fills the Source and
 * Reference slots, sets controls silently, then runs a calculation or fires a button's reaction by
 * name and reads back slots, labels and status. Silent changes start no calculation, so each test
 * has to make that call itself. Corrections rewrite the stored spectra, so later steps in a test
 * build on what earlier ones left behind.
 */
#include "suggest_fixture.h"

#include "core/numbers.h"
#include "suggest/loudness_curves.h"

using namespace qelm;
using qelm::test::SuggestFixture;

namespace {

TEST(LoudnessCurves, ConvertedTableAndInterpolation) {
  const LoudnessTable c = convertLoudnessTable(equalLoudnessTable());
  EXPECT_NEAR(c[19].level[0], -95.949, 5e-4);  // quietest curve at 1000 Hz
  EXPECT_NEAR(c[0].level[5], -28.814, 5e-4);   // 129.8 dB
  // At exactly 1000 Hz the lower row is the 900 Hz row and the span ends at the 1000 Hz value.
  const auto at1000 = interpolateLoudness(c, 1000.0);
  // The span carries an extra 0.00001, so at 1000 Hz the fraction is 100 / 100.00001, just under
  // 1. The result therefore misses the table value by a hair, which is why the next check against
  // row 19 uses a wider tolerance.
  const double expected = c[18].level[4] + 100 * (c[19].level[4] - c[18].level[4]) / (100 + 0.00001);
  EXPECT_NEAR(at1000[4], expected, 1e-5);
  EXPECT_NEAR(at1000[4], c[19].level[4], 1e-4);
  // Linear in frequency between 100 and 200 Hz.
  const auto at150 = interpolateLoudness(c, 150.0);
  // 150 Hz lies halfway between rows 10 and 11, so the expected value is their plain average.
  EXPECT_NEAR(at150[0], (c[10].level[0] + c[11].level[0]) / 2, 1e-4);
}

TEST_F(SuggestFixture, LoudnessChartFollowsItsSelector) {
  auto* chart = model.findAs<Chart>("LoudnessCurvesChart");
  curves.BuildLoudnessCurves();
  EXPECT_EQ(chart->series(0).points.size(), kPoints + 1);  // item 3: point curves
  // Point k carries the label of grid[k], so the index counts from 0 even though the chart has
  // kPoints + 1 points.
  EXPECT_EQ(chart->series(0).points[500].label, fmt("%3.0f", grid[500]) + " Hz");
  // The silent change does not rebuild the chart, hence the second build call. Item 0 plots one
  // point per table row instead of one per grid point.
  model.findAs<ComboBox>("ComboBox17")->setIndex(0, Notify::Silent);
  curves.BuildLoudnessCurves();
  EXPECT_EQ(chart->series(6).points.size(), kLoudnessRows);
  EXPECT_EQ(chart->series(6).title, "Contour 114 dB");
  EXPECT_EQ(chart->series(0).points[32].label, "22500 Hz");
}

TEST_F(SuggestFixture, KWeightingPresetIsLimitedByTheTextStep) {
  curves.LoadKWeightingPreset();
  EXPECT_EQ(layout.name, "QELM 100 Band K-Weighting Filter");
  EXPECT_EQ(layout.bandCount, 100);
  // 100 bands need 101 items because index 0 is used as well. The assertion stops the test here,
  // since the loops below index up to 100.
  ASSERT_EQ(layout.eqLeft.items.size(), 101);
  for (int k : {0, 1, 2}) EXPECT_DOUBLE_EQ(layout.eqLeft.items[k].gainDb, -12) << k;
  EXPECT_DOUBLE_EQ(layout.eqRight.items[3].gainDb, -9);
  for (int k = 49; k <= 100; ++k) EXPECT_DOUBLE_EQ(layout.eqRight.items[k].gainDb, 4) << k;
  EXPECT_NEAR(layout.eqLeft.items[40].gainDb, 0.9, 1e-6);
  // The table runs one entry past the last band: index 101 holds the upper end after band 100.
  EXPECT_DOUBLE_EQ(layout.table[101], 22050);
  EXPECT_EQ(layout.labels[0], "  5");
  EXPECT_TRUE(status.history().first().endsWith("QELM Status : Cearte DSP-EQ LUFS K-Weighting Filter End."));
}

// One copy run: the two suggested gains in dB and the integers expected in dspGains, which count
// tenths of a dB.
struct CopyCase {
  int item;
  bool powerFactor;
  bool mono;
  float left, right;
  int wantLeft, wantRight;
};

// The gain in tenths is multiplied by a factor chosen by the combo box and the power factor box,
// then rounded. 3.2 dB is 32 tenths: item 4 gives 32 × 0.99 = 31.68 and item 0 gives 32 × 0.38 =
// 12.16. Exact halves go to the even neighbour, so 12.5 becomes 12 but 13.5 becomes 14.
TEST_F(SuggestFixture, CopyScalesRoundsToEvenAndDoesNotLimit) {
  source(-30, -30);
  reference(-30, -30);
  const CopyCase cases[] = {
      {4, true, false, 3.2f, 3.2f, 32, 32},    // 31.68
      {0, true, false, 3.2f, 3.2f, 12, 12},    // 12.16
      {12, false, false, 12, 12, 715, 715},    // 715.2, unlimited
      {1, true, false, 2.5f, 2.7f, 12, 14},    // 12.5 -> 12, 13.5 -> 14
      {4, true, true, 1.0f, 2.0f, 15, 15},     // (10 + 20) / 2
  };
  for (const CopyCase& c : cases) {
    model.findAs<ComboBox>("ComboBox23")->setIndex(c.item, Notify::Silent);
    box("PowerFactorISO226").setChecked(c.powerFactor, Notify::Silent);
    box("DSPEQmono").setChecked(c.mono, Notify::Silent);
    // The gains are written straight into the suggestion, so the copy is tested without a
    // recalculation that would overwrite them.
    eq.gains.left.fill(c.left);
    eq.gains.right.fill(c.right);
    copy.CopyEqSuggestion();
    EXPECT_EQ(dspGains.left[4], c.wantLeft) << c.item;
    EXPECT_EQ(dspGains.right[100], c.wantRight) << c.item;
    // The layout holds the same gain in dB, so 715 tenths must appear as 71.5 with no 12 dB
    // ceiling applied.
    EXPECT_DOUBLE_EQ(layout.eqLeft.items[4].gainDb, c.wantLeft / 10.0);
  }
  // The label reflects the last case in the list, item 4, so reordering the cases can change the
  // text expected here.
  EXPECT_EQ(model.findAs<Label>("DSPEQpowers")->text(), "QELM Standard : 1x");
}

TEST_F(SuggestFixture, CopyNeedsBothSlots) {
  // 77 is a marker in the target gains. It has to survive both calls, first with no slot loaded
  // and then with just Source loaded.
  dspGains.left[3] = 77;
  eq.gains.left.fill(5);
  copy.CopyEqSuggestion();
  EXPECT_EQ(status.text(), "QELM Status : Load a Source and Reference first!");
  source(-30, -30);
  copy.CopyEqSuggestion();
  EXPECT_EQ(status.text(), "QELM Status : Suggestions Copy.");
  EXPECT_EQ(dspGains.left[3], 77);
}

TEST_F(SuggestFixture, IdenticalSlotsScoreZeroAndTotalHundred) {
  allBiasOff();
  // The repeating 0 to 6 dB pattern keeps the spectra from being flat, so zero scores come from
  // the two slots matching point by point.
  source(-30, -32, [](int i) { return float(i % 7); });
  reference(-30, -32, [](int i) { return float(i % 7); });
  // This cell is not written by the run below, so the planted 7 must still be there afterwards.
  // The loop skips it for the same reason.
  recalculation.deviation.value[1][0] = 7;  // Parametric Mono dB of an earlier run
  recalculation.RecalculateSuggestions();
  const auto& v = recalculation.deviation.value;
  for (int row = 0; row < 4; ++row)
    for (int m = 0; m < 6; ++m) {
      if (row == 1 && m == 0) continue;
      EXPECT_NEAR(v[row][m], 0, 1e-4) << row << "," << m;
    }
  EXPECT_FLOAT_EQ(v[1][0], 7);
  // Row 5 is a total that reaches 100 when the deviations above it are zero.
  for (int m = 1; m < 6; ++m) EXPECT_NEAR(v[5][m], 100, 1e-4) << m;
}

TEST_F(SuggestFixture, LouderSourceGivesSpectralMonoThree) {
  allBiasOff();
  source(-27, -27);
  reference(-30, -30);
  recalculation.RecalculateSuggestions();
  EXPECT_NEAR(recalculation.deviation.value[0][0], 3, 1e-4);
  // Without a Reference the table keeps the last run's values.
  slots.setReferenceName({});
  // Against the earlier -30 dB Reference this Source would score 20, so a remaining 3 proves that
  // nothing was recalculated.
  source(-10, -10);
  recalculation.RecalculateSuggestions();
  EXPECT_NEAR(recalculation.deviation.value[0][0], 3, 1e-4);
}

TEST_F(SuggestFixture, CorrectThenUndoRestoresTheReference) {
  allBiasOff();
  source(-26, -26);
  reference(-30, -30, [](int i) { return float(i % 3); });
  // The pattern sums to 1000 over all points, and points 1 to 5 lose their 6, leaving 994 / 1000.
  // The offset is Source mean minus Reference mean: -26 + 29.006 = 3.006.
  recalculation.RecalculateSuggestions();
  // Points 1..5 take point 6's level (i % 3 = 0), so the Reference mean is -30 + 0.994.
  EXPECT_NEAR(levels.levelOffset, 3.006, 1e-4);
  // Point 400 has 400 % 3 = 1, so it starts at -29 dB and the correction takes it to -25.994.
  const float before = slots.reference.spectrum.left[400];
  model.resolve("Correct", nullptr)->react();
  EXPECT_NEAR(slots.reference.spectrum.left[400], before + 3.006f, 1e-4);
  EXPECT_EQ(model.findAs<Label>("correctionlevel1")->text(), "0.0 dB");
  // Undo has to bring back the label as well as the spectrum: the offset of 3.006 is shown again
  // with one decimal.
  model.resolve("Undo", nullptr)->react();
  EXPECT_NEAR(slots.reference.spectrum.left[400], before, 1e-4);
  EXPECT_EQ(model.findAs<Label>("correctionlevel1")->text(), "3.0 dB");
}

TEST_F(SuggestFixture, SourceVersusReferenceMeasuresFromPointHundred) {
  allBiasOff();
  // The low points are set to 20 dB so that including them would show. Over all 1000 points the
  // mean difference would be (99 × -45 + 901 × 5) / 1000 = 0.05 dB, almost no shift at all.
  source(-30, -30, [](int i) { return i < 100 ? 50.0f : 0.0f; });
  reference(-25, -25);
  model.resolve("S vs R", nullptr)->react();
  // Points 1..99 differ by -45 dB but do not count; the shift is +5 everywhere.
  EXPECT_NEAR(slots.source.spectrum.left[500], -25, 1e-4);
  EXPECT_NEAR(slots.source.spectrum.left[50], 25, 1e-4);
}

TEST_F(SuggestFixture, BalanceSourceLevelsTheChannels) {
  source(-27, -30);
  model.resolve("Balance Source", nullptr)->react();
  // The louder channel comes down to the quieter one: left drops by 3 dB from -27 to -30.
  EXPECT_NEAR(slots.source.spectrum.left[300], -30, 1e-4);
  EXPECT_EQ(model.findAs<Label>("Sourcesigbal")->text(), "0.0 dB");
  EXPECT_TRUE(status.history().contains(status.history().first()));
}

TEST_F(SuggestFixture, ReferenceShiftButtonsNeedBothSlots) {
  reference(-30, -30);
  model.resolve("+5", nullptr)->react();
  // With Source still empty the +5 button must leave the Reference alone. The later result of
  // -30.1 also shows that the ignored shift was not held back and applied afterwards.
  EXPECT_FLOAT_EQ(slots.reference.spectrum.left[10], -30);
  source(-30, -30);
  model.resolve("-.1", nullptr)->react();
  EXPECT_NEAR(slots.reference.spectrum.left[10], -30.1, 1e-5);
}

TEST_F(SuggestFixture, LevelStatisticsOfOneSlot) {
  source(-30, -34, [](int i) { return i == 777 ? 40.0f : 0.0f; });
  slots.source.signals.leftPeak.fill(-6);
  slots.source.signals.leftPeak[0] = 99;  // entry 0 is not a slice
  slots.source.signals.leftRms.fill(-10);
  // Level statistics are computed even though no Reference is loaded.
  recalculation.RecalculateSuggestions();
  // A single 40 dB spike among 1000 points lifts the mean by 40 / 1000 = 0.04 dB, while the high
  // reading takes the spike itself, -30 + 40 = 10.
  EXPECT_NEAR(levels.source.meanLeft, -30 + 0.04, 1e-4);
  EXPECT_FLOAT_EQ(levels.source.highLeft, 10);
  EXPECT_FLOAT_EQ(levels.source.lowRight, -34);
  EXPECT_FLOAT_EQ(levels.source.signal[0], -6);
  // The filled RMS value of -10 is reported as -10 × 0.707 = -7.07, while the peak above comes
  // through unscaled.
  EXPECT_NEAR(levels.source.signal[4], -7.07, 1e-4);
  EXPECT_EQ(model.findAs<Label>("Sourcesigbal")->text(), "4.0 dB");
  // A spectrum above 0 dB everywhere reports a low of 0.
  EXPECT_FLOAT_EQ(LevelStatistics::measure(slots.source).lowLeft, -30);
  source(3, 4);
  EXPECT_FLOAT_EQ(LevelStatistics::measure(slots.source).lowLeft, 0);
}

}  // namespace
