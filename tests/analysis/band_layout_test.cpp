/*
 * Drives BandLayout through its two layout selectors and its FFT combo boxes, then reads back the
 * centres, guards, labels and filter lists it publishes. Band k sits at index k, counting from 1,
 * while table[0] and table[bandCount + 1] hold the guard frequencies around the bands. A choice in
 * either selector refills these tables and moves the other selector along. The last two tests need
 * no layout: they check the frequency grid and the lookup that turns two band edges into grid
 * points.
 */
#include "analysis/band_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/test_support.h"

using namespace qelm;

namespace {

// The members are built in the order written, so layout has to stay last: it is handed model,
// status, inputs, grid and gains, and status in turn is handed model, messenger and clock.
struct LayoutFixture : ::testing::Test {
  LayoutFixture() { test::ensureApplication(); }
  ControlModel model;
  ScriptedDialogs dialogs;
  Messenger messenger{&dialogs};
  Clock clock{0};
  Status status{model, messenger, clock};
  FrequencyGrid grid;
  BandGains gains;
  SuggestionInputs inputs;
  BandLayout layout{model, status, inputs, grid, gains};
};

struct LayoutCase {
  int k;
  const char* name;
  int n;
  double lower, upper;
  double firstCentre, lastCentre;
  const char* firstLabel;
  const char* lastLabel;
};

// The name is compared with layout.name, not with the selector text, so row 15 says 11 bands where
// the selector shows 10. The count is what the table holds: row 11 has 87 bands although its name
// says 86.
const LayoutCase kLayouts[] = {
    {0, "QELM 100 Band Graphic Equalizer", 100, 5, 22050, 10, 20000, " 10", "20000"},
    {1, "QELM 50 Band Graphic Equalizer", 50, 5, 22050, 18, 20000, " 18", "20000"},
    {2, "QELM 25 Band Graphic Equalizer", 25, 5, 22050, 36, 20000, " 36", "20000"},
    {3, "QELM 15 Band Graphic Equalizer", 15, 5, 22050, 18, 20000, " 18", "20000"},
    {4, "99 Bands Graphic Equalizer", 99, 10, 20500, 20, 20000, "20", "20k"},
    {5, "Standard 61 Band Graphic Equalizer", 61, 15, 22000, 20, 20000, "20", "20k"},
    {6, "Standard 31 Band Graphic Equalizer", 31, 15, 22050, 20, 20000, "20", "20k"},
    {7, "Standard 15 Band Graphic Equalizer", 15, 10, 22000, 20, 16000, "20", "16k"},
    {8, "59 Bands Bottom End Graphic Equalizer", 59, 2, 152.5, 5, 150, "5", "150"},
    {9, "97 Bands Bottom End Graphic Equalizer", 97, 2, 22050, 5, 20000, "5", "20k"},
    {10, "Alesis 24 Band Graphic Equalizer", 24, 12, 22050, 25, 19000, "25", "19k"},
    {11, "Keys 86 Band Graphic Equalizer", 87, 25, 4237, 27.5, 4186, "A0", "C8"},
    {12, "Samsung 15 Band Graphic Equalizer", 15, 16, 22050, 25, 16000, "25", "16k"},
    {13, "Sony Plugin 10 Band Graphic Equalizer", 10, 5, 22050, 20, 15000, "20", "15k"},
    {14, "Sony Plugin 20 Band Graphic Equalizer", 20, 14, 22050, 20, 15000, "20", "15k"},
    {15, "WinAmp 11 Band Graphic Equalizer", 11, 5, 22050, 60, 18000, "60", "18K"},
    {16, "Firium 50 Band Graphic Equalizer", 50, 9, 22050, 18, 19950, " 18", "19950"},
    {17, "61 Band Graphic Equalizer", 61, 5, 22050, 20, 20800, " 20", "20800"},
};

TEST_F(LayoutFixture, EveryLayoutHasItsBandsGuardsAndLabels) {
  // One layout object passes through all rows in turn, so anything left over from the row before
  // can fail the next one.
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    layout.selector().setIndex(c.k);
    EXPECT_EQ(layout.name, c.name);
    ASSERT_EQ(layout.bandCount, c.n);
    EXPECT_DOUBLE_EQ(layout.table[0], c.lower);
    EXPECT_DOUBLE_EQ(layout.table[c.n + 1], c.upper);
    EXPECT_DOUBLE_EQ(layout.table[1], c.firstCentre);
    EXPECT_DOUBLE_EQ(layout.table[c.n], c.lastCentre);
    EXPECT_EQ(layout.labels[1], c.firstLabel);
    EXPECT_EQ(layout.labels[c.n], c.lastLabel);
    for (int k = 1; k <= c.n; ++k) {
      EXPECT_FALSE(layout.labels[k].isEmpty()) << k;
      // At k = 1 this compares the lower guard with the first centre, for example 5 < 10 in row 0.
      EXPECT_LT(layout.table[k - 1], layout.table[k]) << "centres ascend at " << k;
    }
    // A layout that fills all kMaxBands bands has no unused label slot to look at.
    if (c.n < kMaxBands) {
      EXPECT_TRUE(layout.labels[c.n + 1].isEmpty());
    }
    EXPECT_NEAR(layout.spectrumQ, c.n * 0.70710655, 1e-9);
    // The extra item is number 0, which covers the lower guard, so item k belongs to band k.
    EXPECT_EQ(layout.eqLeft.items.size(), c.n + 1);
    EXPECT_EQ(layout.selector16().index(), c.k) << "the other selector follows";
  }
}

TEST_F(LayoutFixture, SelectorsShowTheirOwnTexts) {
  EXPECT_EQ(layout.selector().items()[1], "QELM 50 Band  Graphic Equalizer");
  EXPECT_EQ(layout.selector16().items()[1], "QELM 50 Band Graphic Equalizer");
  EXPECT_EQ(layout.selector().items()[9], "97 Bands Bottom End Graphic Equalizer Extended");
  EXPECT_EQ(layout.selector16().items()[9], "97 Bands Bottom End Graphic Equalizer");
  EXPECT_EQ(layout.selector().items()[15], "WinAmp 10 Band Graphic Equalizer");
  // Before any choice is made the two selectors stand at different entries; they agree only once
  // one of them has changed.
  EXPECT_EQ(layout.selector().index(), 1);
  EXPECT_EQ(layout.selector16().index(), 0);
}

TEST_F(LayoutFixture, SpecificLabelsAndCentres) {
  layout.selector().setIndex(4);
  EXPECT_EQ(layout.labels[98], "19k5");
  EXPECT_EQ(layout.labels[89], "15k");
  EXPECT_EQ(layout.labels[88], "14750");
  layout.selector().setIndex(9);
  EXPECT_EQ(layout.labels[2], "7.5");
  EXPECT_EQ(layout.labels[59], "150");
  EXPECT_EQ(layout.labels[60], "160");
  EXPECT_EQ(layout.labels[86], "950");
  EXPECT_EQ(layout.labels[87], "1k");
  EXPECT_EQ(layout.labels[88], "2k");
  EXPECT_EQ(layout.labels[89], "4k");
  layout.selector().setIndex(5);
  // The label drops the half that the centre keeps, so a centre cannot be recovered by parsing its
  // label.
  EXPECT_EQ(layout.labels[16], "112");
  EXPECT_DOUBLE_EQ(layout.table[16], 112.5);
  layout.selector().setIndex(0);
  EXPECT_EQ(layout.labels[41], "1005");
}

TEST_F(LayoutFixture, KeysLayoutSkipsE7AndUsesEqualTemperament) {
  layout.selector().setIndex(11);
  ASSERT_EQ(layout.bandCount, 87);
  QStringList names;
  for (int k = 1; k <= 87; ++k) names << layout.labels[k];
  EXPECT_FALSE(names.contains("E7"));
  // The list counts from 0 and the bands from 1, hence the + 1 when a name is turned into a band.
  // With E7 left out, the bands from F7 upwards sit one below their piano key number, so C8, key
  // 88, is band 87.
  EXPECT_EQ(names.indexOf("D#7") + 1, names.indexOf("F7"));
  EXPECT_EQ(names.indexOf("A4"), 48);  // 49th band
  EXPECT_DOUBLE_EQ(layout.table[49], 440.0);
  // The centres are rounded, not computed at full precision: 27.5 times the twelfth root of 2 is
  // about 29.1352, which would fail this comparison.
  EXPECT_DOUBLE_EQ(layout.table[2], 29.135);
  EXPECT_DOUBLE_EQ(layout.table[3], 30.868);
  EXPECT_EQ(names[3], "C1");
  const int a6 = int(names.indexOf("A#6")) + 1;
  EXPECT_DOUBLE_EQ(layout.table[a6], 1864.7);
  EXPECT_DOUBLE_EQ(layout.table[int(names.indexOf("C7")) + 1], 2093.0);
}

TEST_F(LayoutFixture, BandEdgesMeetHalfwayAndGuardsBoundThem) {
  layout.selector().setIndex(13);  // Sony 10
  ASSERT_EQ(layout.eqLeft.items.size(), 11);
  // An edge is the midpoint of two neighbouring table values. Item 0 starts halfway between 0 and
  // the guard at 5 Hz, and ends at (5 + 20) / 2 = 12.5.
  EXPECT_DOUBLE_EQ(layout.eqLeft.items[0].lowHz, 2.5);
  EXPECT_DOUBLE_EQ(layout.eqLeft.items[0].highHz, 12.5);
  for (int k = 1; k < 11; ++k) EXPECT_DOUBLE_EQ(layout.eqLeft.items[k].lowHz, layout.eqLeft.items[k - 1].highHz);
  // The last band ends halfway to the upper guard, here at 18525 Hz, not at the guard itself.
  EXPECT_DOUBLE_EQ(layout.upperEdge(10), 15000 + (22050 - 15000) / 2.0);
  layout.selector().setIndex(8);
  EXPECT_DOUBLE_EQ(layout.upperEdge(59), 151.25);
}

TEST_F(LayoutFixture, FilterGainsComeFromTenthsOfADb) {
  layout.selector().setIndex(6);
  // The gains are written after the layout is chosen, because a switch can reset them to zero, and
  // they are read into the filters by the explicit rebuild below.
  gains.left[3] = 32;
  gains.right[3] = -715;
  layout.RebuildEqBandFilters();
  EXPECT_DOUBLE_EQ(layout.eqLeft.items[3].gainDb, 3.2);
  EXPECT_DOUBLE_EQ(layout.eqRight.items[3].gainDb, -71.5);
  EXPECT_TRUE(layout.eqLeft.items[3].enabled);
}

TEST_F(LayoutFixture, SwitchingToFewerBandsLeavesNothingStale) {
  int cleared = 0, recalculated = 0;
  QObject::connect(&layout, &BandLayout::cleared, [&] { ++cleared; });
  inputs.subscribe([&] { ++recalculated; });
  layout.selector().setIndex(0);
  gains.left[80] = 55;
  layout.selector16().setIndex(3);
  EXPECT_EQ(layout.selector().index(), 3);
  EXPECT_EQ(layout.bandCount, 15);
  // The loop starts at 17 because slot 16 still holds the upper guard of the 15-band layout.
  for (int k = 17; k <= kMaxBands; ++k) {
    EXPECT_TRUE(layout.labels[k].isEmpty()) << k;
    EXPECT_EQ(layout.table[k], 0) << k;
  }
  EXPECT_EQ(gains.left[80], 0);
  // Two switches, one through each selector, give two signals. If the selector that follows also
  // triggered a rebuild, both counts would be higher.
  EXPECT_EQ(cleared, 2);
  EXPECT_EQ(recalculated, 2);
}

TEST_F(LayoutFixture, FftSelectorsSetLengthWindowAndResolution) {
  model.findAs<ComboBox>("ComboBoxFFTlength")->setIndex(0);
  EXPECT_EQ(layout.eqLeft.fftLength, 1024);
  // The figures fit 44100 / length / 2: 1024 gives 21.5, shown as 22, and 4096 gives 5.4, shown as
  // 5.
  EXPECT_EQ(model.findAs<Label>("FFTHZshow")->text(), "22 Hz");
  model.findAs<ComboBox>("ComboBoxFFTlength")->setIndex(2);
  EXPECT_EQ(layout.eqRight.fftLength, 4096);
  EXPECT_EQ(model.findAs<Label>("FFTHZshow")->text(), "5 Hz");
  model.findAs<ComboBox>("ComboBoxFFTwindow")->setIndex(6);
  EXPECT_EQ(layout.eqLeft.window, "Welch");
  EXPECT_EQ(model.findAs<ComboBox>("ComboBoxFFTwindow")->items()[2], "Hamming");
}

TEST(FrequencyGrid, PointsFollowTheFormula) {
  FrequencyGrid g;
  EXPECT_NEAR(g[1], 5.2532, 5e-5);
  EXPECT_NEAR(g[2], 5.2967, 5e-5);
  EXPECT_NEAR(g[100], 11.892, 5e-4);
  EXPECT_NEAR(g[500], 322.80, 5e-3);
  EXPECT_NEAR(g[999], 19835.6, 0.05);
  EXPECT_NEAR(g[1000], 20000.0, 1e-6);
  // Neighbouring points keep a constant ratio, so 84 steps make almost exactly one octave. Index 0
  // is outside this series and holds 0.
  EXPECT_NEAR(g[501] / g[500], 1.008287, 1e-6);
  EXPECT_EQ(g[0], 0.0);
}

TEST(BandPointRange, FindsTheLargestPointNotAboveEachEdge) {
  FrequencyGrid g;
  int first = 0, last = 0;
  BandPointRange(g, 300.0, 350.0, first, last);
  // The slack matches the lookup's tolerance of 0.001 Hz, which lets a point just above the edge
  // count as reached.
  EXPECT_LE(g[first], 300.0 + 0.001);
  EXPECT_GT(g[first + 1], 300.0);
  EXPECT_LE(g[last], 350.0);
  EXPECT_GT(g[last + 1], 350.0);
  // An edge a hair above a grid point still takes that point; a hair below it too (0.001 Hz).
  BandPointRange(g, g[500] - 0.0005, g[600] + 0.0005, first, last);
  EXPECT_EQ(first, 500);
  EXPECT_EQ(last, 600);
  // Both edges between the same two points: first = last.
  BandPointRange(g, g[700] + 0.01, g[700] + 0.02, first, last);
  // Point 700 lies near 1682 Hz and the next one about 14 Hz higher, so both edges fall into the
  // same gap.
  EXPECT_EQ(first, 700);
  EXPECT_EQ(last, 700);
  // Below f[1] nothing qualifies: the incoming values stay.
  first = 0;
  last = 0;
  BandPointRange(g, 5.0, 5.1, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  first = 17;
  BandPointRange(g, 5.0, 20000.0, first, last);
  // The two results are independent: the lower edge of 5 Hz is below point 1 at about 5.253 Hz and
  // leaves 17 in place, while the upper edge still finds point 1000.
  EXPECT_EQ(first, 17);
  EXPECT_EQ(last, 1000);
}

}  // namespace
