/*
 * Checks the wording of the EQ, compression and loudness suggestions and the contents of the grids
 * that show the same figures. The fixture tests write gains, levels, labels and compressor values
 * straight into the fixture's state, call WriteSuggestionTexts, RefreshSuggestionGrids or both,
 * and read the outcome back from the text getters or from the controls in the model. The verdict
 * functions take just a number, so they are tested without a fixture. Comparisons are exact, so
 * trailing spaces, padding and line breaks in the expected strings count.
 */
#include "suggest_fixture.h"

using namespace qelm;
using qelm::test::SuggestFixture;

namespace {

TEST(Verdicts, LevelVerdictTruncatesTheOffset) {
  EXPECT_EQ(levelVerdict(-0.9), "  Audiowise Great, Thats a good perfect score.");
  EXPECT_EQ(levelVerdict(8.95), "  Audiowise Terrible, Trash it and start over!");
  EXPECT_EQ(levelVerdict(9.0), "  Audiowise a Disaster!");
  EXPECT_EQ(levelVerdict(-12.3), "  Audiowise a Disaster!");
  EXPECT_EQ(levelVerdict(-3.7), "  Audiowise Average, Needs some adjustments.");
}

// A value that lies exactly on a boundary belongs to neither neighbour and yields an empty text,
// as 3.0 does while 3.1 already asks for a boost. Zero is the exception, with a verdict of its
// own. Callers therefore have to cope with an empty verdict.
TEST(Verdicts, IntervalsAreOpen) {
  struct Case {
    double v;
    const char* band;
    const char* region;
  };
  const Case cases[] = {
      {0.0, "No EQ adjustment needed, Ok! ", "No EQ adjustment needed."},
      {0.495, "", ""},
      {3.0, "", ""},
      {96.0, "", ""},
      {100.0, "", ""},
      {3.1, "More Boost in is EQ needed.  ", "Boost in EQ needed."},
      {-0.3, "Just Fine levels in EQ. Nice!", "Fine levels in EQ."},
      {-50, "Very Hard Cut in EQ needed.  ", "Very Hard Cut in EQ needed."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bandVerdict(c.v), c.band) << c.v;
    EXPECT_EQ(regionVerdict(c.v), c.region) << c.v;
    // Band verdicts are padded with spaces to 29 characters, which is why some expected strings
    // end in one or two blanks. The empty verdict is not padded, so it is left out of the length
    // check.
    if (*c.band) {
      EXPECT_EQ(bandVerdict(c.v).size(), 29) << c.v;
    }
  }
  EXPECT_EQ(mixVerdict(4.2), " Mix can be better, the inputted track mix can use some good Solid Boosts!");
  // 3.0 and -9.0 sit on interval boundaries of the mix verdict, so they give no text, just as the
  // boundaries above do.
  EXPECT_EQ(mixVerdict(3.0), "");
  EXPECT_EQ(mixVerdict(-9.0), "");
  EXPECT_EQ(mixVerdict(-20),
            " Bad Audio! Big Mix Cut needed! The inputted track mix can use quite some Thoughts to Fix Things!.");
}

// Without both slots loaded the three texts are replaced by messages. The memos hold the same text
// split at its line breaks, so the break that leads the message appears there as an empty first
// line.
TEST_F(SuggestFixture, NoSlotsGiveTheNoFileMessagesAndTheirMirrors) {
  texts.WriteSuggestionTexts();
  EXPECT_EQ(texts.eqText(), "\r\nNo Source and No Reference File in Memory for EQ Suggestion!");
  EXPECT_EQ(model.findAs<Memo>("MixingCompression1")->lines(),
            (QStringList{"", "No Source and No Reference File in Memory for Compression Suggestion!"}));
  EXPECT_EQ(model.findAs<Memo>("MixingLoudness")->lines().last(),
            "No Source and No Reference File in Memory for Balance and Loudness Suggestion!");
  // Only a Reference: the texts stay, the equalisers and the chart are still rebuilt.
  reference(-30, -30);
  eq.gains.left.fill(15);
  texts.WriteSuggestionTexts();
  EXPECT_EQ(texts.eqText(), "\r\nNo Source and No Reference File in Memory for EQ Suggestion!");
  // The gain of 15 set above is limited to 12 in the equaliser and in the chart, which also proves
  // that both were rebuilt although no suggestion could be written.
  EXPECT_DOUBLE_EQ(layout.eqLeft.items[3].gainDb, 12);
  EXPECT_DOUBLE_EQ(model.findAs<Chart>("Chart1")->series(0).points[3].y, 12);
}

TEST_F(SuggestFixture, GroupsOfThirtyOneBandsShareTheirBoundaries) {
  // 31 bands: s = 3, group 1 sums entries 0..3 and divides by 3.
  source(-30, -30);
  reference(-30, -30);
  // Four entries of 1.5 add up to 6, and 6 / 3 gives the 2.0 dB expected for the first group. The
  // divisor stays 3 although four entries are summed, because the boundary entry is shared with
  // the next group.
  for (int k = 0; k <= 31; ++k) eq.unlimited.left[k] = eq.unlimited.right[k] = k < 4 ? 1.5f : 0.0f;
  // Entry 30 is the upper boundary of the last group, entries 27 to 30. The others there are 0, so
  // the result is 20 / 3 = 6.67, shown as 6.7. Had the gain been limited to 12 first, the text
  // would say 4.0.
  eq.unlimited.left[30] = eq.unlimited.right[30] = 20;  // an unlimited gain counts in full
  texts.WriteSuggestionTexts();
  const QString t = texts.eqText();
  EXPECT_TRUE(t.contains("EQ Band : 15 Hz to 31 Hz.    Adjust Mono : 2.0 dB. ")) << t.toStdString();
  EXPECT_TRUE(t.contains("EQ Band : 8000 Hz to 16000 Hz.    Adjust Mono : 6.7 dB. ")) << t.toStdString();
}

// With ten bands the step is 1, so group k is entry k-1 plus entry k, divided by 1. Entry 4
// therefore counts twice: the group from 113 to 225 Hz gets 0 + 1 = 1.0, and the one from 225 to
// 450 Hz gets 1 + 2 = 3.0.
TEST_F(SuggestFixture, TenBandGroupsAddNeighbours) {
  layout.ApplyBandLayout(13);
  source(-30, -30);
  reference(-30, -30);
  eq.unlimited.left.fill(0);
  eq.unlimited.right.fill(0);
  eq.unlimited.left[4] = eq.unlimited.right[4] = 1;
  eq.unlimited.left[5] = eq.unlimited.right[5] = 2;
  texts.WriteSuggestionTexts();
  EXPECT_TRUE(texts.eqText().contains("EQ Band : 225 Hz to 450 Hz.    Adjust Mono : 3.0 dB. "));
  EXPECT_TRUE(texts.eqText().contains("EQ Band : 113 Hz to 225 Hz.    Adjust Mono : 1.0 dB. "));
}

// Every expected text below is written out by hand from the text layouts, not produced by the code.
TEST_F(SuggestFixture, TextsMatchTheirLayoutsLineByLine) {
  layout.ApplyBandLayout(13);  // Sony 10: 5 | 20 56 113 225 450 900 1800 3600 7200 15000 | 22050
  compressorLayout.apply(1);   // two bands: 0 .. 4000 .. 20000
  source(-30, -30);
  reference(-30, -30);
  slots.setSourceName("song.qlz");
  // Neighbours are added, so the ten groups come to 0, 0.25, 0.5, 0.75, 1.5, 3, 6, 0, -5 and
  // -0.755. Their sum of 6.245 over ten groups gives the mix score of 0.62. With 0.25 as the last
  // value the mean would be 0.625, right on a rounding tie.
  const float v[] = {0, 0, 0.25f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, -4.0f, -1.0f, 0.245f};
  eq.unlimited.left.fill(0);
  eq.unlimited.right.fill(0);
  // Left and right receive equal gains, so Mono, Left and Right must agree in each band line. A
  // mix-up of the channels would not show in this test's EQ text; the compression values below
  // differ per channel.
  for (int k = 0; k <= 10; ++k) eq.unlimited.left[k] = eq.unlimited.right[k] = v[k];
  // Printed as -3 dB, since the offset is truncated and not rounded, and the verdict is chosen
  // from the same whole number.
  levels.levelOffset = -3.7f;
  const struct {
    const char* name;
    const char* text;
  } labels[] = {{"Sourcelevel1", "-31.5 dB"},     {"Referencelevel1", "-27.8 dB"},    {"Sourcesigbal", "0.4 dB"},
                {"Referencesigbal", "-0.2 dB"},   {"Sourcesigavgl", "-31.3 dB"},      {"Sourcesigavgr", "-31.7 dB"},
                {"SourcelevelLhigh", "-9.1 dB"},  {"SourcelevelRhigh", "-9.9 dB"},    {"SourcelevelLlow", "-88.0 dB"},
                {"SourcelevelRlow", "-87.5 dB"},  {"Referencesigavgl", "-27.9 dB"},   {"Referencesigavgr", "-27.7 dB"},
                {"ReferencelevelLhigh", "-6.0 dB"}, {"ReferencelevelRhigh", "-6.2 dB"}, {"ReferencelevelLlow", "-80.0 dB"},
                {"ReferencelevelRlow", "-81.0 dB"}};
  // The texts quote these labels word for word, unit included, so a change to how a label is
  // formatted changes the suggestion texts too.
  for (const auto& l : labels) model.findAs<Label>(l.name)->setText(l.text);
  // Bands count from 1, as in the suggested array. Mono, left and right differ by 0.25 dB so that
  // a swapped column would be noticed.
  compressor.table[1][CMono] = 6.5f;
  compressor.table[1][CLeft] = 6.25f;
  compressor.table[1][CRight] = 6.75f;
  compressor.table[2][CMono] = 1.5f;
  compressor.table[2][CLeft] = 1.25f;
  compressor.table[2][CRight] = 1.75f;
  // Attack and release are kept as positive milliseconds and printed with a minus sign: 11 becomes
  // -11 ms, and 50 becomes -50 ms under the heading Decay.
  compressor.suggested[1].attack = {11, 11};
  compressor.suggested[1].release = {50, 50};
  compressor.suggested[1].ratio = {1.37, 1.37};
  compressor.suggested[2].attack = {12, 12};
  compressor.suggested[2].release = {48, 48};
  compressor.suggested[2].ratio = {2.5, 2.5};
  // The six values run in left and right pairs: peak, maximum RMS, then RMS. So -10 and -11 are
  // the source's maximum RMS levels.
  levels.source.signal = {-1, -2, -10, -11, -7.5f, -8.25f};
  levels.reference.signal = {-0.5f, -0.75f, -9, -9.5f, -6.25f, -6.5f};
  grids.RefreshSuggestionGrids();
  texts.WriteSuggestionTexts();

  // The groups of 0.5, 3.0 and -5.0 dB have no verdict, and the line break comes with the verdict,
  // so the next band follows on the same line. The five region scores are means over groups 1,
  // 2-3, 4-7, 8-9 and 10; the mids are (0.75 + 1.5 + 3 + 6) / 4 = 2.8125. The last one shows -0.75
  // because 0.245f is slightly above 0.245, which puts the sum just short of -0.755.
  const QString eqText =
      "Mixing EQ Suggestion for : song.qlz \r\n"
      "Overall Volume Adjustment : -3 dB.  Audiowise Average, Needs some adjustments. \r\n"
      "\r\n"
      "These EQ Suggestions show how to use EQ for Audio Mastering or Mix Track changes (whole playtime).\r\n"
      "\r\n"
      "EQ Band : 5 Hz to 20 Hz.    Adjust Mono : 0.0 dB.   Adjust Left : 0.0 dB.  Adjust Right : 0.0 dB.    "
      "No EQ adjustment needed, Ok! \r\n"
      // Halves round away from zero: 0.25 shows as 0.3.
      "EQ Band : 20 Hz to 56 Hz.    Adjust Mono : 0.3 dB.   Adjust Left : 0.3 dB.  Adjust Right : 0.3 dB.    "
      "Just Fine levels in EQ. Nice!\r\n"
      "EQ Band : 56 Hz to 113 Hz.    Adjust Mono : 0.5 dB.   Adjust Left : 0.5 dB.  Adjust Right : 0.5 dB. "
      "EQ Band : 113 Hz to 225 Hz.    Adjust Mono : 0.8 dB.   Adjust Left : 0.8 dB.  Adjust Right : 0.8 dB.    "
      "A Little Boost in EQ needed. \r\n"
      "EQ Band : 225 Hz to 450 Hz.    Adjust Mono : 1.5 dB.   Adjust Left : 1.5 dB.  Adjust Right : 1.5 dB.    "
      "Small Boost in EQ is needed. \r\n"
      "EQ Band : 450 Hz to 900 Hz.    Adjust Mono : 3.0 dB.   Adjust Left : 3.0 dB.  Adjust Right : 3.0 dB. "
      "EQ Band : 900 Hz to 1800 Hz.    Adjust Mono : 6.0 dB.   Adjust Left : 6.0 dB.  Adjust Right : 6.0 dB.    "
      "Medium Boost in EQ is needed.\r\n"
      "EQ Band : 1800 Hz to 3600 Hz.    Adjust Mono : 0.0 dB.   Adjust Left : 0.0 dB.  Adjust Right : 0.0 dB.    "
      "No EQ adjustment needed, Ok! \r\n"
      "EQ Band : 3600 Hz to 7200 Hz.    Adjust Mono : -5.0 dB.   Adjust Left : -5.0 dB.  Adjust Right : -5.0 dB. "
      "EQ Band : 7200 Hz to 15000 Hz.    Adjust Mono : -0.8 dB.   Adjust Left : -0.8 dB.  Adjust Right : -0.8 dB.    "
      "A Little Cut in EQ is needed.\r\n"
      "\r\n"
      "Overall Mix Score EQ Band Levels :  0.62 dB.  (Zero is Perfect Mix, Plus is more boost, minus is more cuts).\r\n"
      " Mix Consideration, Big Boosts needed! The inputted track mix can use some Thoughts to Fix Things!.\r\n"
      "\r\n"
      "Bass Bottom End Score in EQ Levels : 0.00 dB.   No EQ adjustment needed.\r\n"
      "Medium Bass End Score in EQ Levels : 0.38 dB.   Fine levels in EQ.\r\n"
      "Overal Mids Score in EQ Levels : 2.81 dB.   Little Boost in EQ needed.\r\n"
      "Presence High End Score in EQ Levels : -2.50 dB.   Little Cut in EQ needed.\r\n"
      "Extremely High End Score in EQ Levels : -0.75 dB.   Very Little Cut in EQ needed.";
  const QStringList want = eqText.split("\r\n"), got = texts.eqText().split("\r\n");
  // Must be an ASSERT: the loop below indexes got by the size of want, and a shorter list would be
  // read past its end. Comparing line by line lets a failure name the line that differs.
  ASSERT_EQ(got.size(), want.size()) << texts.eqText().toStdString();
  for (int i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "EQ line " << i;

  // Unlike the EQ and loudness texts, this one ends with a line break, so the split yields an
  // empty last entry that counts in the size comparison.
  const QString compressionText =
      "Overall Multiband Compression Level Suggestion for : song.qlz\r\n"
      "Overall Volume Adjustment : -3 dB.  Audiowise Average, Needs some adjustments.\r\n"
      "\r\n"
      "Multiband : 1 from 0 Hz to 4000 Hz   Mono : 6.50 dB.    Left : 6.25 dB.   Right : 6.75 dB.    "
      "Attack : -11 ms   Decay : -50 ms   Ratio : 1.37:1\r\n"
      "Multiband : 2 from 4000 Hz to 20000 Hz   Mono : 1.50 dB.    Left : 1.25 dB.   Right : 1.75 dB.    "
      "Attack : -12 ms   Decay : -48 ms   Ratio : 2.50:1\r\n"
      " \r\n"
      " \r\n"
      "Source Spectrum Compression Level : -31.5 dB\r\n"
      "Reference Spectrum Compression Level : -27.8 dB\r\n"
      "Source Spectrum Compression Balance : 0.4 dB\r\n"
      "Reference Spectrum Compression Balance : -0.2 dB\r\n"
      "\r\n"
      "These suggested Compression Level suggestions are calculated over the whole playtime of the inputted source "
      "audio.\r\n"
      "When applied on Audio Mastering or Mixing Tracks, keep in mind these calculations are overall rms compression "
      "levels.\r\n";
  const QStringList wantC = compressionText.split("\r\n"), gotC = texts.compressionText().split("\r\n");
  ASSERT_EQ(gotC.size(), wantC.size()) << texts.compressionText().toStdString();
  for (int i = 0; i < wantC.size(); ++i) EXPECT_EQ(gotC[i], wantC[i]) << "compression line " << i;

  // Two sources of numbers meet here: the peak and RMS lines format levels.signal with two
  // decimals, while the spectrum lines repeat the one-decimal label texts.
  const QString loudnessText =
      "Balance and Loudness Suggestion for : song.qlz \r\n"
      "Overall Spectral Volume Adjustment : -3 dB.  Audiowise Average, Needs some adjustments. \r\n"
      " \r\n"
      "Source Spectrum Level : -31.5 dB\r\n"
      "Reference Spectrum Level : -27.8 dB\r\n"
      "Source Spectrum -L/+R Balance : 0.4 dB\r\n"
      "Reference Spectrum -L/+R Balance : -0.2 dB\r\n"
      " \r\n"
      "Source Left Peak : -1.00 dB     Source Right Peak : -2.00 dB\r\n"
      "Source Left Max RMS : -10.00 dB     Source Right Max RMS : -11.00 dB\r\n"
      "Source Left RMS : -7.50 dB     Source Right RMS : -8.25 dB\r\n"
      "Source AVG Spectrum Left Levels : -31.3 dB     Source AVG Spectrum Right Levels : -31.7 dB\r\n"
      "Source High Spectrum Level Left : -9.1 dB     Source High Spectrum Level Right : -9.9 dB\r\n"
      "Source Low Spectrum Level Left : -88.0 dB     Source Low Spectrum Level Right : -87.5 dB\r\n"
      " \r\n"
      "Reference Left Peak : -0.50 dB     Reference Right Peak : -0.75 dB\r\n"
      "Reference Left Max RMS : -9.00 dB     Reference Right Max RMS : -9.50 dB\r\n"
      "Reference Left RMS : -6.25 dB     Reference Right RMS : -6.50 dB\r\n"
      "Reference AVG Spectrum Left Levels : -27.9 dB     Reference AVG Spectrum Right Levels : -27.7 dB\r\n"
      "Reference High Spectrum Level Left : -6.0 dB     Reference High Spectrum Level Right : -6.2 dB\r\n"
      "Reference Low Spectrum Level Left : -80.0 dB     Reference Low Spectrum Level Right : -81.0 dB\r\n"
      " \r\n"
      "These suggested Levels are calculated over the Whole Playtime of the compared Source to Reference.\r\n"
      "When applied on Audio Mastering or Mixing Tracks, these calculations are overall Peak, Rms, Average, High or "
      "Low levels.";
  const QStringList wantL = loudnessText.split("\r\n"), gotL = texts.loudnessText().split("\r\n");
  ASSERT_EQ(gotL.size(), wantL.size()) << texts.loudnessText().toStdString();
  for (int i = 0; i < wantL.size(); ++i) EXPECT_EQ(gotL[i], wantL[i]) << "loudness line " << i;
  EXPECT_EQ(model.findAs<Memo>("MixingEQDSP")->lines(), eqText.split("\r\n"));
}

TEST_F(SuggestFixture, NoCompressorBandsMeansNoBandLines) {
  // Both slots are loaded so that the real compression text is written; otherwise the missing band
  // lines would prove nothing, as the no-file message has none either.
  source(-30, -30);
  reference(-30, -30);
  compressorLayout.bands = 0;
  grids.RefreshSuggestionGrids();
  texts.WriteSuggestionTexts();
  EXPECT_FALSE(texts.compressionText().contains("Multiband : "));
  EXPECT_EQ(model.findAs<StringGrid>("StringGrid2")->cell(0, 0), "None");
  // With no bands the column keeps the full 840, the width that two bands share as 420 each in
  // GridFormats.
  EXPECT_EQ(model.findAs<StringGrid>("StringGrid7")->columnWidths()[1], 840);
}

TEST_F(SuggestFixture, GridFormats) {
  compressorLayout.apply(1);
  // Outer edges close to the ends of the range are shown as the ends themselves: 5 has to appear
  // as 0 Hz and 19950 as 20000 Hz.
  compressorLayout.xo[1] = 5;
  compressorLayout.xo[3] = 19950;
  compressor.suggested[1].attack = {11, 11};
  compressor.suggested[1].release = {50, 50};
  compressor.suggested[1].ratio = {1.37, 1.37};
  compressor.table[1][CMono] = 6.5f;
  compressor.table[2][CMono] = -6.5f;
  grids.RefreshSuggestionGrids();
  const auto* g4 = model.findAs<StringGrid>("StringGrid4");
  const auto* g7 = model.findAs<StringGrid>("StringGrid7");
  const auto* g8 = model.findAs<StringGrid>("StringGrid8");
  // Cells are addressed by column, then row. In this grid a column is a band and the rows hold its
  // lower edge, upper edge, attack, release, ratio and level.
  EXPECT_EQ(g4->cell(1, 1), "0 Hz");
  EXPECT_EQ(g4->cell(2, 2), "20000 Hz");
  EXPECT_EQ(g4->cell(1, 3), "-11 ms");
  EXPECT_EQ(g7->cell(1, 4), "-50 ms");
  EXPECT_EQ(g4->cell(1, 5), "1.37:1");
  // The same ratio is spelled with a space before the colon in this grid and without one in
  // StringGrid4, and the level of band 1 changes sign as well: 6.5 is shown here as -6.50 dB.
  EXPECT_EQ(g7->cell(1, 5), "1.37 :1");
  EXPECT_EQ(g4->cell(1, 6), "6.50 dB");
  EXPECT_EQ(g7->cell(1, 6), "-6.50 dB");
  EXPECT_EQ(g8->cell(13, 1), "-6.50 dB");
  EXPECT_EQ(g7->columnWidths()[1], 420);
  EXPECT_EQ(g4->cell(0, 0), "Bands 2");
  EXPECT_EQ(model.findAs<StringGrid>("StringGrid2")->cell(0, 0), "Two Bands");
  // The graphic view lists bands 1..N; entry 0 has no row.
  const auto* g3 = model.findAs<StringGrid>("StringGrid3");
  // Row 0 belongs to no band, so N bands need N + 1 rows and band 1 stands in row 1.
  EXPECT_EQ(g3->rowCount(), layout.bandCount + 1);
  EXPECT_EQ(g3->cell(0, 1), "20 Hz");
  EXPECT_EQ(model.findAs<StringGrid>("StringGrid5")->cell(0, 6), "Total Diviation");
}

// A fixed range gets a margin of 0.1 on both sides, so the -3/+3 button sets -3.1 to 3.1. Auto has
// to undo the fixed state again.
TEST_F(SuggestFixture, RangeButtonsFixTheChartAxis) {
  model.resolve("-3/+3", nullptr)->react();
  const ChartAxis a = model.findAs<Chart>("Chart1")->axisY();
  EXPECT_FALSE(a.automatic);
  EXPECT_DOUBLE_EQ(a.minimum, -3.1);
  EXPECT_DOUBLE_EQ(a.maximum, 3.1);
  model.resolve("Auto", nullptr)->react();
  EXPECT_TRUE(model.findAs<Chart>("Chart1")->axisY().automatic);
}

}  // namespace
