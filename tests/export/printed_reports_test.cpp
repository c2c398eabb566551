/*
 * Draws the equaliser, compressor, calculations and effectiveness reports into a dialog that
 * records texts, lines, pages and jobs instead of printing, and checks what lands where. Each test
 * fills a table with values that can be worked out by hand, calls one draw function and looks up
 * texts by job, page and exact position. Jobs count from 0 and pages from 1. Expected positions
 * are spelled out as numbers or row formulas, so a change of layout in a report has to be repeated
 * here.
 */
#include <gtest/gtest.h>

#include "export/report_pages.h"
#include "suggest/compressor_suggestion.h"
#include "support/recording_print_dialog.h"

using namespace qelm;
using test::DrawnText;
using test::RecordingPrintDialog;

namespace {

// expectFrame() spells these two names out again, so both places have to change together.
const ReportNames kNames{"song.qlz", "target.qlz"};

// Bands count from 1 and entry 0 stays unset. Band k gets the label 10k and the gains k/10 and
// -k/20, so band 3 reads 30 Hz, 0.3 and -0.15. The reports take pointers to these members, so the
// fixture has to outlive the draw call.
struct EqFixture {
  std::array<QString, kMaxBands + 1> labels;
  BandGainPair gains;
  explicit EqFixture(int bands) {
    for (int k = 1; k <= bands; ++k) {
      labels[std::size_t(k)] = QString::number(k * 10);
      gains.left[std::size_t(k)] = float(k) / 10;
      gains.right[std::size_t(k)] = -float(k) / 20;
    }
  }
};

// Passes on the first exact match and ignores everything else on the page, so surplus or doubled
// texts need a check of their own.
void expectText(const RecordingPrintDialog& d, int job, int page, int x, int y, const QString& text) {
  for (const DrawnText& t : d.on(job, page))
    if (t.text == text && t.x == x && t.y == y) return;
  ADD_FAILURE() << "not drawn at (" << x << ", " << y << ") on job " << job << " page " << page << ": "
                << text.toStdString();
}

void expectFrame(const RecordingPrintDialog& d, int job, const QString& title) {
  expectText(d, job, 1, 40, 20, title);
  expectText(d, job, 1, 40, 130, "Source : ");
  expectText(d, job, 1, 350, 130, "song.qlz");
  expectText(d, job, 1, 40, 185, "Reference : ");
  expectText(d, job, 1, 350, 185, "target.qlz");
  bool rule = false;
  for (const auto& l : d.lines)
    rule = rule || (l.job == job && l.page == 1 && l.x1 == 40 && l.y1 == 80 && l.y2 == 80 && l.x2 == 2460);
  EXPECT_TRUE(rule) << "the rule under the title, to the page width less 20";
}

// Row k sits at 55k + 245, which puts band 3 at 410 and band 50 at 2995, above the footer at 3280.
TEST(EqReport, FiftyBandsFitOnePageAndEndWithTheFooter) {
  EqFixture f(50);
  RecordingPrintDialog d;
  ASSERT_TRUE(drawEqReport(d, kNames, {50, &f.labels, &f.gains}));
  ASSERT_EQ(d.pages, QVector<int>{1});
  expectFrame(d, 0, eqReportTitle());
  // Band 3: left 0.3, right -0.15 (the mono mean 0.075 rounds to 0.1, -0.15f to -0.2 or -0.1 by its bits).
  expectText(d, 0, 1, 40, 55 * 3 + 245, "(3)");
  expectText(d, 0, 1, 175, 410, "Frequency : 30 Hz");
  expectText(d, 0, 1, 750, 410, "Mono : 0.1 dB");
  expectText(d, 0, 1, 1200, 410, "Left : 0.3 dB");
  expectText(d, 0, 1, 1600, 410, "Right : " + QString::asprintf("%2.1f", double(-0.15f)) + " dB");
  expectText(d, 0, 1, 40, 55 * 50 + 245, "(50)");
  // The last recorded text is the last one drawn, so this also checks that nothing follows the
  // footer.
  EXPECT_EQ(d.on(0).back().text, reportFooter());
  EXPECT_EQ(d.on(0).back().y, 3280);
  EXPECT_FALSE(reportFooter().contains("http")) << "no web address";
}

// The first job takes 51 bands and leaves 49. Rows start over in the second, so band 52 is at 55 +
// 245 = 300 and band 100, its 49th row, at 2940.
TEST(EqReport, MoreThanFiftyOneBandsContinueInASecondJobWithoutTheNames) {
  EqFixture f(100);
  RecordingPrintDialog d;
  ASSERT_TRUE(drawEqReport(d, kNames, {100, &f.labels, &f.gains}));
  // Two print jobs of one page each; the dialog asked once.
  ASSERT_EQ(d.pages, QVector<int>({1, 1}));
  EXPECT_EQ(d.jobNames, QStringList{eqReportTitle()});
  EXPECT_EQ(d.nextJobs, QStringList{eqContinuationTitle()});
  EXPECT_EQ(d.jobsEnded, 2);
  const auto first = d.on(0, 1), second = d.on(1, 1);
  // Job 1: frame, bands 1..51, footer.
  expectText(d, 0, 1, 40, 55 * 51 + 245, "(51)");
  EXPECT_EQ(first.back().text, reportFooter());
  for (const DrawnText& t : first) EXPECT_NE(t.text, "(52)");
  // Job 2: the continuation title and rule, no Source and Reference lines, bands 52..100 from the top.
  EXPECT_EQ(second.front().text, eqContinuationTitle());
  expectText(d, 1, 1, 40, 20, eqContinuationTitle());
  for (const DrawnText& t : second) EXPECT_NE(t.text, "Source : ");
  expectText(d, 1, 1, 40, 300, "(52)");
  expectText(d, 1, 1, 40, 55 * 49 + 245, "(100)");
  for (const DrawnText& t : second)
    if (t.text != reportFooter()) {
      EXPECT_LT(t.y, 3280) << t.text.toStdString();
    }
  EXPECT_EQ(second.back().text, reportFooter());
  int rules = 0;
  // Adds one for each line at height 80, over both jobs together.
  for (const auto& l : d.lines) rules += l.y1 == 80;
  EXPECT_EQ(rules, 2);
}

TEST(Reports, ACancelledDialogDrawsNothing) {
  EqFixture f(31);
  CompressorTable table{};
  DeviationTable deviation;
  RecordingPrintDialog d;
  // One refusal for each of the four reports. The dialog still records a job name each time it is
  // asked, hence four names but no text, line or ended job.
  d.answers = {false, false, false, false};
  EXPECT_FALSE(drawEqReport(d, kNames, {31, &f.labels, &f.gains}));
  EXPECT_FALSE(drawCompressorReport(d, kNames, {8, {}, 1, 3, &table}));
  EXPECT_FALSE(drawCalculationsReport(d, kNames, 8, table));
  EXPECT_FALSE(drawEffectivenessReport(d, kNames, deviation));
  EXPECT_EQ(d.jobNames.size(), 4);
  EXPECT_TRUE(d.texts.isEmpty());
  EXPECT_TRUE(d.lines.isEmpty());
  EXPECT_EQ(d.jobsEnded, 0);
}

// Cell values show their place: band 2, column 17 holds 2.17. Row 0 and column 0 stay 0, as bands
// and columns count from 1. With one decimal, band 2 prints 2.0, 2.1 or 2.2, so the four cells set
// below get values that stand out.
CompressorTable compressorTable() {
  CompressorTable t{};
  for (int m = 1; m <= 8; ++m)
    for (int c = 1; c <= 20; ++c) t[std::size_t(m)][std::size_t(c)] = float(m) + float(c) / 100;
  t[2][CMono] = 6.5f;
  t[2][CLeft] = 4.25f;
  t[2][CRight] = -1.5f;
  t[2][LEff] = 12.34f;
  return t;
}

TEST(CompressorReport, EightBandsAtTheirRowsAboveTheFooter) {
  const CompressorTable table = compressorTable();
  CompressorReportValues v;
  v.bands = 8;
  // Entry 0 is unused; band m runs from edge m to edge m + 1, so eight bands need nine edges.
  // 120.5 and 121.5 show halves going to the even neighbour, 120 and 122.
  v.edges = {0, 5, 120.5, 121.5, 500, 1000, 2000, 5000, 10000, 19945};
  v.repeats = 2;
  v.repeatLimit = 3;
  v.table = &table;
  RecordingPrintDialog d;
  ASSERT_TRUE(drawCompressorReport(d, kNames, v));
  expectFrame(d, 0, compressorReportTitle());
  expectText(d, 0, 1, 40, 320, "Compressor Bands : 8");
  expectText(d, 0, 1, 40, kRepeatsLineY, "Repeats : ");
  expectText(d, 0, 1, 350, kRepeatsLineY, "2 / 3");
  // The repeats line has to fit between the Reference line at 185 and the band count at 320, with
  // 40 allowed for the height of a text line.
  EXPECT_GT(kRepeatsLineY, 185 + 40);
  EXPECT_LT(kRepeatsLineY + 40, 320);
  // Band 1 runs from below 6 Hz (0) to 120.5 (halves to the even neighbour: 120).
  expectText(d, 0, 1, 40, 440, "Band 1");
  expectText(d, 0, 1, 200, 440, "Start Frequency : 0Hz");
  expectText(d, 0, 1, 900, 440, "End Frequency : 120Hz");
  expectText(d, 0, 1, 200, 680, "Start Frequency : 120Hz");
  expectText(d, 0, 1, 900, 680, "End Frequency : 122Hz");
  expectText(d, 0, 1, 1500, 680, "Attack : 10ms   Release : 100ms   Ratio : 2:1");
  // Measurements are printed with the sign turned: the table holds 6.5, 4.25 and -1.5 for band 2.
  expectText(d, 0, 1, 200, 740, "Measurements : -6.50 dB");
  expectText(d, 0, 1, 900, 740, "Measurements L/R : -4.25 dB / 1.50 dB");
  expectText(d, 0, 1, 1700, 740, "Diviation % : 12.3");
  // The last band: above 19940 Hz counts as 20000; its second line at 240 x 8 + 260.
  expectText(d, 0, 1, 900, 240 * 8 + 200, "End Frequency : 20000Hz");
  expectText(d, 0, 1, 40, 2120, "Band 8");
  int lowest = 0;
  for (const DrawnText& t : d.on(0))
    if (t.text != reportFooter()) lowest = std::max(lowest, t.y);
  EXPECT_EQ(lowest, 2180);
}

TEST(CalculationsReport, TwentyColumnsOnFiveLinesPerBand) {
  const CompressorTable table = compressorTable();
  RecordingPrintDialog d;
  ASSERT_TRUE(drawCalculationsReport(d, kNames, 8, table));
  expectFrame(d, 0, calculationsReportTitle());
  expectText(d, 0, 1, 40, 300, "Compressor Bands : 8");
  const int y = 320 * 2 + 80;
  expectText(d, 0, 1, 40, y, "Multiband 2");
  expectText(d, 0, 1, 400, y, "L Eff : 12.3 dB");
  expectText(d, 0, 1, 1700, y, "R Ave : 2.0 dB");
  expectText(d, 0, 1, 900, y + 60, "R Min : 2.1 dB");
  expectText(d, 0, 1, 1300, y + 120, "L Max : 2.1 dB");
  expectText(d, 0, 1, 900, y + 180, "C Mono : 6.5 dB");
  expectText(d, 0, 1, 1700, y + 180, "C Right : -1.5 dB");
  expectText(d, 0, 1, 400, y + 240, "x : 2.2");
  expectText(d, 0, 1, 900, y + 240, "y : 2.2");
  expectText(d, 0, 1, 1300, y + 240, "Freq1 : 2.2 Hz");
  expectText(d, 0, 1, 1700, y + 240, "Freq2 : 2.2 Hz");
  // The exact count, 175, catches surplus texts that expectText() would let pass. Each band has
  // 21: its heading and twenty columns.
  EXPECT_EQ(d.on(0).size(), 1 + 4 + 1 + 8 * 21 + 1) << "title, Source and Reference, band count, 8 bands, footer";
  int lowest = 0;
  for (const DrawnText& t : d.on(0))
    if (t.text != reportFooter()) lowest = std::max(lowest, t.y);
  // The fifth line of band 8: 320 * 8 + 80 + 240.
  EXPECT_EQ(lowest, 2880);
}

TEST(EffectivenessReport, SixRowsOfSixMeasures) {
  DeviationTable deviation;
  // Row r, measure m holds 10r + m + 0.5, so 13.5 can only be row 1, measure 3. Halves are exact
  // in a float and print without rounding.
  for (int r = 0; r < 6; ++r)
    for (int m = 0; m < 6; ++m) deviation.value[std::size_t(r)][std::size_t(m)] = float(r * 10 + m) + 0.5f;
  RecordingPrintDialog d;
  ASSERT_TRUE(drawEffectivenessReport(d, kNames, deviation));
  expectFrame(d, 0, effectivenessReportTitle());
  expectText(d, 0, 1, 40, 300, "Effectiveness");
  expectText(d, 0, 1, 40, 400, "Spectral Diviation : ");
  expectText(d, 0, 1, 40, 1400, "Total Diviation : ");
  expectText(d, 0, 1, 400, 600, "Mono dB : 10.5000");
  expectText(d, 0, 1, 800, 600, "Left dB : 11.5000");
  expectText(d, 0, 1, 1200, 600, "Right dB : 12.5000");
  // The per cent measures sit below their dB measures instead of covering them.
  expectText(d, 0, 1, 400, 670, "Mono % : 13.5000");
  // Rows are 200 apart from 400 on, so row 5 is at 1400, and its per cent line is 70 lower.
  expectText(d, 0, 1, 1200, 1470, "Right % : 55.5000");
}

}  // namespace
