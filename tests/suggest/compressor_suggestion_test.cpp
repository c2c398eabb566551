/*
 * Feeds source and reference spectra to the suggest fixture, runs the whole recalculation or its
 * single steps, and compares the compressor's table, curves and suggested settings with worked
 * figures or bounds. Constant or simply alternating spectra keep the residual predictable where
 * exact values are wanted. Bands and points count from 1, while the channels of a suggested
 * setting count from 0.
 */
#include "suggest_fixture.h"

#include <cmath>

using namespace qelm;
using qelm::test::SuggestFixture;

namespace {

TEST(CompressorSelectors, SetupItemsGiveSubBandFactors) {
  EXPECT_EQ(compressionSetupFactors(0), (std::array<double, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(compressionSetupFactors(1), (std::array<double, 8>{1.5, 1.5, 1, 1, 1, 1, 1, 1}));    // +Bass
  EXPECT_EQ(compressionSetupFactors(18), (std::array<double, 8>{1, 1, 2, 2, 2, 2, 1, 1}));       // ++Lows and Mids
  EXPECT_EQ(compressionSetupFactors(24), (std::array<double, 8>{1, 1, 1, 1, 1, 1, 0.7, 0.7}));   // -Highs
  EXPECT_EQ(compressionSetupFactors(40), (std::array<double, 8>{1, 1, 1, 1, 0.3, 0.3, 0.3, 0.3}));
  // Distinct values reveal which sub-bands are averaged. One band takes all eight, 36 / 8 = 4.5;
  // the second of two takes 5 to 8, 26 / 4 = 6.5; the three-band results 2.5, 5.5 and 7.5 fit a
  // split into 1 to 4, 5 to 6 and 7 to 8.
  const std::array<double, 8> s{1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_DOUBLE_EQ(bandFactors(s, 1)[1], 4.5);
  EXPECT_DOUBLE_EQ(bandFactors(s, 2)[2], 6.5);
  const auto three = bandFactors(s, 3);
  EXPECT_DOUBLE_EQ(three[1], 2.5);
  EXPECT_DOUBLE_EQ(three[2], 5.5);
  EXPECT_DOUBLE_EQ(three[3], 7.5);
  EXPECT_DOUBLE_EQ(bandFactors(s, 5)[4], 6.5);
  EXPECT_DOUBLE_EQ(bandFactors(s, 6)[2], 2.5);
  EXPECT_DOUBLE_EQ(bandFactors(s, 7)[7], 7.5);
  EXPECT_DOUBLE_EQ(bandFactors(s, 8)[8], 8);
}

TEST_F(SuggestFixture, CompressorLayoutsFillTheCrossoverTable) {
  compressorLayout.apply(1);
  EXPECT_EQ(compressorLayout.bands, 2);
  EXPECT_EQ(compressorLayout.name, "QELM 2 Band Compressor");
  EXPECT_DOUBLE_EQ(compressorLayout.xo[2], 4000);
  for (int m = 4; m <= 11; ++m) EXPECT_DOUBLE_EQ(compressorLayout.xo[m], 20000) << m;
  // A marker value, to tell an entry that apply leaves alone from one it fills again.
  compressorLayout.xo[6] = 777;
  compressorLayout.apply(3);  // the four-band QELM layout leaves XO[6] alone
  EXPECT_DOUBLE_EQ(compressorLayout.xo[6], 777);
  EXPECT_DOUBLE_EQ(compressorLayout.xo[7], 20000);
  // Choosing an item applies that layout and takes the second list along, so both lists show the
  // same choice.
  model.findAs<ComboBox>("ComboBox2")->setIndex(11);
  EXPECT_EQ(model.findAs<ComboBox>("ComboBox19")->index(), 11);
  EXPECT_EQ(compressorLayout.name, "Waves C4 - 4 Band Compressor");
}

TEST_F(SuggestFixture, ZeroResidualGivesTheFloorValues) {
  allBiasOff();
  manualQ("20000");  // the parametric curve is the difference itself, so the residual is 0
  source(-30, -30);
  reference(-30, -30);
  recalculation.RecalculateSuggestions();
  for (int i : {6, 300, 1000}) EXPECT_FLOAT_EQ(compressor.compression.left[i], 0.01f) << i;
  EXPECT_FLOAT_EQ(compressor.table[3][LMax], 0.01f);
  // The peak entry divided by the square root of 2: 0.01 / 1.41421 = 0.00707.
  EXPECT_NEAR(compressor.table[3][LRms], 0.00707f, 1e-7);
  // Every threshold sits at the floor; the pull toward the mean weighs 3.33 + 1 + 6.66 over 11.
  for (int m = 1; m <= 8; ++m) EXPECT_NEAR(compressor.table[m][CLeft], 0.282 * 10.99 / 11, 1e-6) << m;
}

TEST_F(SuggestFixture, HighPointsAreFadedByTheirDistance) {
  allBiasOff();
  manualQ("20000");
  box("CompressorDataLow").setChecked(false, Notify::Silent);
  source(-30, -30);
  reference(-30, -30);
  // The steps are run singly because the residual has to be added between the equaliser suggestion
  // and the compressor statistics. In a full recalculation the parametric curve would take up the
  // raised reference and leave no residual.
  levels.ComputeLevelStatistics();
  eq.ComputeEqSuggestion();
  // A constant residual of +2 dB on top of the parametric curve.
  for (int i = 1; i <= kPoints; ++i) slots.reference.spectrum.left[i] += 2;
  compressor.ReadSelectorFactors();
  compressor.ComputeCompressorStatistics();
  // The expected value at point i for a residual of 2 dB, before fading. At point 1000 it is 4.564
  // / (1068 * 0.0042 + 0.282) = 0.957, which the fade by 8 brings to about 0.12.
  auto raw = [](int i) { return 2 * 2.282 / ((1.0 * 4 * 17 + i) * 0.002 * 2.1 + 0.282); };
  EXPECT_NEAR(compressor.compression.left[993], raw(993), 1e-5);
  EXPECT_NEAR(compressor.compression.left[1000], raw(1000) / 8, 1e-5);
  box("CompressorDataLow").setChecked(true, Notify::Silent);
  compressor.ComputeCompressorStatistics();
  // With CompressorDataLow ticked, point 20 keeps 20/27 of its value and point 3 repeats point 6.
  EXPECT_NEAR(compressor.compression.left[20], raw(20) * 20 / 27, 1e-5);
  EXPECT_FLOAT_EQ(compressor.compression.left[3], compressor.compression.left[6]);
}

TEST_F(SuggestFixture, OneBandStartsAtPointOneAndScalesByBandTwo) {
  allBiasOff();
  source(-30, -30, [](int i) { return float(2 * std::sin(i / 50.0)); });
  reference(-28, -29);
  compressorLayout.apply(0);
  // Cleared by hand so that nothing from an earlier layout remains in band 2, whose span is the
  // divisor for band 1.
  compressor.dataRatio[2] = 0;
  compressor.dataSpan[2] = 0;
  recalculation.RecalculateSuggestions();
  EXPECT_EQ(compressor.first[1], 1);
  EXPECT_EQ(compressor.first[1] <= compressor.last[1], true);
  // Band 2 holds nothing in a one-band layout: the factor divides by 0.001.
  EXPECT_NEAR(compressor.dataFactor[1], compressor.dataSpan[1] / 0.001f, compressor.dataSpan[1] * 1e-3);
}

TEST_F(SuggestFixture, AttackReleaseAndRatioRules) {
  source(-30, -32, [](int i) { return float(3 * std::sin(i / 30.0)); });
  reference(-25, -25);
  recalculation.RecalculateSuggestions();
  // Listed from band 1 to band 8, hence the index b - 1: attack rises from 11 to 16 while release
  // falls from 50 to 16.
  const int attacks[] = {11, 12, 13, 13, 14, 15, 15, 16};
  const int releases[] = {50, 48, 44, 40, 32, 24, 20, 16};
  for (int b = 1; b <= 8; ++b) {
    EXPECT_DOUBLE_EQ(compressor.suggested[b].attack[0], attacks[b - 1]) << b;
    EXPECT_DOUBLE_EQ(compressor.suggested[b].release[1], releases[b - 1]) << b;
    for (int ch = 0; ch < 2; ++ch) {
      EXPECT_GE(compressor.suggested[b].ratio[ch], 1.37) << b;
      EXPECT_LE(compressor.suggested[b].ratio[ch], 9.0) << b;
    }
    EXPECT_EQ(model.findAs<Edit>(QString("DSPCautoAttack%1").arg(b))->text(), QString::number(attacks[b - 1]));
  }
  // The largest ratio factor drives the ratios into their upper bound.
  model.findAs<ComboBox>("AGCcompressionRatio")->setIndex(10, Notify::Silent);
  recalculation.RecalculateSuggestions();
  EXPECT_LE(compressor.suggested[4].ratio[0], 9.0);
  // CompressV2 replaces the rules with fixed values, attack 10 and ratio 2 in each band, even
  // though the ratio factor is still at item 10.
  box("CompressV2").setChecked(true, Notify::Silent);
  recalculation.RecalculateSuggestions();
  for (int b = 1; b <= 8; ++b) {
    EXPECT_DOUBLE_EQ(compressor.suggested[b].attack[0], 10) << b;
    EXPECT_DOUBLE_EQ(compressor.suggested[b].ratio[1], 2) << b;
  }
}

TEST_F(SuggestFixture, ManualSettingsComeFromTheEdits) {
  box("DSPCautoRatio").setChecked(false, Notify::Silent);
  box("DSPCautoDecay").setChecked(false, Notify::Silent);
  model.findAs<Edit>("DSPCautoRatio3")->setText("3.5", Notify::Silent);
  model.findAs<Edit>("DSPCautoDecay3")->setText("123", Notify::Silent);
  recalculation.RecalculateSuggestions();
  EXPECT_DOUBLE_EQ(compressor.suggested[3].ratio[1], 3.5);
  EXPECT_DOUBLE_EQ(compressor.suggested[3].release[0], 123);
  // Text that is no number stops the recalculation, and the status history quotes it instead of a
  // value being assumed.
  model.findAs<Edit>("DSPCautoRatio3")->setText("abc", Notify::Silent);
  recalculation.RecalculateSuggestions();
  EXPECT_TRUE(status.history().first().contains("Suggestions stopped - 'abc' is not a valid floating point value"));
}

TEST_F(SuggestFixture, ThresholdsArePulledTowardTheMeanAndStartTheAgc) {
  allBiasOff();
  // Alternating points: the smoothing keeps the mean, the residual keeps the alternation.
  source(-30, -30, [](int i) { return i % 2 ? 4.0f : -4.0f; });
  reference(-30, -30);
  // Where 20000 lets the curve follow the difference exactly, 20 leaves it too smooth for the
  // alternation, so a residual remains to work on.
  manualQ("20");
  recalculation.RecalculateSuggestions();
  std::array<float, 9> before{};
  for (int m = 1; m <= 8; ++m) {
    // 0.3 lies just above the floor of about 0.282, so the residual and not the floor must have
    // set the value.
    EXPECT_GT(compressor.table[m][CLeft], 0.3f) << m;
    EXPECT_LE(compressor.table[m][CLeft], 24.0f) << m;
    before[m] = compressor.table[m][CLeft];
  }
  EXPECT_TRUE(compressor.agcStart.fromSuggestion);
  // The AGC starts from the suggested threshold with its sign turned: 5 dB would give an average
  // reduction of -5. Index 0 is the left channel.
  EXPECT_DOUBLE_EQ(compressor.agcStart.averageReduction[5][0], -compressor.table[5][CLeft]);
  // Mono: both channels equal.
  box("DSPcompressormono").setChecked(true, Notify::Silent);
  recalculation.RecalculateSuggestions();
  for (int m = 1; m <= 8; ++m) EXPECT_FLOAT_EQ(compressor.table[m][CLeft], compressor.table[m][CRight]) << m;
}

}  // namespace
