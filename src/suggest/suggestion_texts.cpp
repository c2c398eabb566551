/*
 * Turns the suggestion results into three written texts with verdicts, and applies the limited
 * band gains to the equalisers and the chart. WriteSuggestionTexts drives it all: it limits the
 * gains, rebuilds the band filters from them, composes the texts, copies them to the mirror memos
 * on the processor pages and redraws the chart. The builders only read, partly from the numbers
 * themselves and partly from cells of the suggestion grids and from labels, so those have to be
 * refreshed first. Verdicts come from fixed tables of value ranges, apart from the level verdict,
 * which indexes a list.
 */
#include "suggest/suggestion_texts.h"

#include <cmath>
#include <limits>

#include "core/numbers.h"
#include "core/page_paths.h"

namespace qelm {

namespace {

// setText splits on the same string the builders end their lines with; a line end written any
// other way would stay inside one memo line.
const QString kCrLf = "\r\n";

// One range of gains in dB, both ends excluded, with two wordings: band for a single EQ band,
// region for a part of the spectrum.
struct Interval {
  double low, high;
  const char* band;
  const char* region;
};

// The ranges do not overlap, so the order of the rows does not affect which one is found. Boosts
// and cuts mirror each other: 0.5 to 1.24 answers to -1.24 to -0.5. The table is built on the
// first call and then stays in place, which is why findInterval may hand out pointers into it.
const std::array<Interval, 17>& verdictTable() {
  static const std::array<Interval, 17> t = {{
      {-0.1, 0.1, "No EQ adjustment needed, Ok! ", "No EQ adjustment needed."},
      {0.1, 0.49, "Just Fine levels in EQ. Nice!", "Fine levels in EQ."},
      {0.5, 1.24, "A Little Boost in EQ needed. ", "Very Little Boost in EQ needed."},
      {1.25, 2.99, "Small Boost in EQ is needed. ", "Little Boost in EQ needed."},
      {3, 4.99, "More Boost in is EQ needed.  ", "Boost in EQ needed."},
      {5, 6.99, "Medium Boost in EQ is needed.", "More Boost in EQ needed."},
      {7, 8.99, "Bigger Boost in EQ is needed.", "Big Boost in EQ needed."},
      {9, 10.99, "Hard Boost in EQ is needed.  ", "Hard Boost in EQ needed."},
      {11, 96, "Very Hard Boost in EQ needed.", "Very Hard Boost in EQ needed."},
      {-0.49, -0.1, "Just Fine levels in EQ. Nice!", "Fine levels in EQ."},
      {-1.24, -0.5, "A Little Cut in EQ is needed.", "Very Little Cut in EQ needed."},
      {-2.99, -1.25, "A Small Cut in EQ is needed. ", "Little Cut in EQ needed."},
      {-4.99, -3, "More Cut in EQ is needed.    ", "Cut in EQ needed."},
      {-6.99, -5, "Medium Cut in EQ is needed.  ", "More Cut in EQ needed."},
      {-8.99, -7, "Bigger Cut in EQ is needed.  ", "Big Cut in EQ needed."},
      {-10.99, -9, "Hard Cut in EQ is needed.    ", "Hard Cut in EQ needed."},
      {-96, -11, "Very Hard Cut in EQ needed.  ", "Very Hard Cut in EQ needed."},
  }};
  return t;
}

// Returns null for a value equal to a bound, between two ranges or beyond 96 dB either way, and
// for NaN, which fails each comparison. For 0.3 the second row matches, as 0.1 < 0.3 < 0.49.
const Interval* findInterval(double v) {
  for (const Interval& i : verdictTable())
    if (v > i.low && v < i.high) return &i;
  return nullptr;
}

QString truncText(double v) { return QString::number(truncate(v)); }

}  // namespace

// The whole dB of the offset, without its sign, is the index, so too loud and too quiet read
// alike: -3 gives the fourth text, and 9 or more the last. The leading blanks part the verdict
// from the "dB." it is appended to.
QString levelVerdict(double levelOffset) {
  static const char* texts[] = {"  Audiowise Great, Thats a good perfect score.",
                                "  Audiowise Very Nice, Close but not yet there.",
                                "  Audiowise Good, Close but not there yet.",
                                "  Audiowise Average, Needs some adjustments.",
                                "  Audiowise Low Quality, Needs some more care.! ",
                                "  Audiowise Bad Qaulity, Needs some love.",
                                "  Audiowise Very Bad Quality, this can be unearable.",
                                "  Audiowise Extremely Bad Quality, maybe trash this one! ",
                                "  Audiowise Terrible, Trash it and start over!",
                                "  Audiowise a Disaster!"};
  const long long a = std::llabs(truncate(levelOffset));
  return texts[std::min<long long>(a, 9)];
}

QString bandVerdict(double groupMono) {
  const Interval* i = findInterval(groupMono);
  return i ? i->band : QString();
}

// Shares its ranges with bandVerdict, so moving a bound changes both. Only the wording differs:
// for 4 dB this gives "Boost in EQ needed.".
QString regionVerdict(double value) {
  const Interval* i = findInterval(value);
  return i ? i->region : QString();
}

// Takes the sum of the ten band values, not their mean, so its bounds are ten times as wide as a
// per-band average would suggest.
QString mixVerdict(double s) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Mix {
    double low, high;
    const char* text;
  };
  // The infinite outer bounds give any finite score beyond 9 or -9 a text. A score equal to a
  // bound, such as 3, finds none.
  static const Mix table[] = {
      {-1, 1, " Perfect Mix! The inputted track mix is EQ wise Good and Solid. Do nothing!"},
      {1, 3, " Good Enough Mix, the inputted track mix can use some Little Boost here and there."},
      {3, 6, " Mix can be better, the inputted track mix can use some good Solid Boosts!"},
      {6, 9, " Mix Consideration, Big Boosts needed! The inputted track mix can use some Thoughts to Fix Things!."},
      {9, inf, " Bad Audio! Big Mix Boost needed! The inputted track mix can use quite some Thoughts to Fix Things!."},
      {-3, -1, " Good Enough Mix, the inputted track mix can use some Little Cuts here and there."},
      {-6, -3, " Mix Can be better, the inputted track mix can use some good Solid Cuts!"},
      {-9, -6, " Mix Consideration, Big Cuts needed! The inputted track mix can use some Thoughts to Fix Things!."},
      {-inf, -9, " Bad Audio! Big Mix Cut needed! The inputted track mix can use quite some Thoughts to Fix Things!."},
  };
  for (const Mix& m : table)
    if (s > m.low && s < m.high) return m.text;
  return {};
}

// The grids and the other modules are kept by reference and read again on each write, so they have
// to outlive this object.
SuggestionTexts::SuggestionTexts(ControlModel& model, Status& status, Slots& slots, BandLayout& layout,
                                 EqSuggestion& eq, LevelStatistics& levels, CompressorLayout& compressorLayout,
                                 CompressorSuggestion& compressor, const SuggestionGrids& grids)
    : status_(status),
      slots_(slots),
      layout_(layout),
      eq_(eq),
      levels_(levels),
      compressorLayout_(compressorLayout),
      compressor_(compressor),
      grids_(grids),
      eq_memo_(model.memo({"MixingEQ", "", "Analyzer Suggestion/EQ Suggestion", ""})),
      compression_memo_(model.memo({"MixingCompression", "", "Analyzer Suggestion/Compression Suggestion", ""})),
      loudness_memo_(model.memo({"MixingLoudness", "", "Analyzer Suggestion/Loudness Suggestion", ""})),
      eq_mirror_(model.memo({"MixingEQDSP", "", "DSP-EQ Processor/Mixing EQ Suggestion", ""})),
      compression_mirror_(
          model.memo({"MixingCompression1", "", "DSP-Compressor Processor/Mixing Compressor Suggestion", ""})),
      loudness_mirror_(model.memo({"MixingLoudness1", "", "DSP-Loudness Processor/Mixing Loudness Suggestion", ""})),
      chart_(model.chart({"Chart1", "Suggested Band Gains", pages::kEqSuggestionChart, ""}, 5)) {
  // Left series are blue or navy and right series red or maroon, so the channel can be told by
  // colour in both pairs.
  chart_.setSeriesStyle(0, "Suggested Gain Left", false, colours::blue());
  chart_.setSeriesStyle(1, "Suggested Gain Right", false, colours::red());
  chart_.setSeriesStyle(2, "0 dB", true, colours::black());
  chart_.setSeriesStyle(3, "EQ Hunting Left", false, colours::navy());
  chart_.setSeriesStyle(4, "EQ Hunting Right", false, colours::maroon());
  // This is only the starting axis; the chart range buttons of SuggestionGrids replace it through
  // bandGainChart().
  chart_.setAxisY({true, 0, 1, false, "dB"});
}

// The store keeps the text with its line ends for the getters, while the memo gets it cut into
// lines. Empty parts are kept, so a text that starts with a line end shows a blank first line.
void SuggestionTexts::setText(Memo& memo, QString& store, const QString& text) {
  store = text;
  memo.setLines(text.split(kCrLf));
}

// The gains have to be limited before the filters are rebuilt and the chart is drawn, as both read
// eq_.gains. The EQ text reads eq_.unlimited instead and so reports what was suggested before the
// limit.
void SuggestionTexts::WriteSuggestionTexts() {
  status_.processingOn();
  eq_.limitGains();
  layout_.eqLeft.items.clear();
  layout_.eqRight.items.clear();
  // Handlers that run here find both equalisers without items, as the rebuild comes next.
  processPendingEvents();
  layout_.RebuildEqBandFilters([this](int k) { return double(eq_.gains.left[k]); },
                               [this](int k) { return double(eq_.gains.right[k]); });
  const bool src = slots_.sourceLoaded(), ref = slots_.referenceLoaded();
  // With just one slot loaded neither branch runs: the memos and stored texts stay as they were,
  // while the filters and the chart are still renewed.
  if (!src && !ref) {
    setText(eq_memo_, eqText_, kCrLf + "No Source and No Reference File in Memory for EQ Suggestion!");
    setText(compression_memo_, compressionText_,
            kCrLf + "No Source and No Reference File in Memory for Compression Suggestion!");
    setText(loudness_memo_, loudnessText_,
            kCrLf + "No Source and No Reference File in Memory for Balance and Loudness Suggestion!");
  } else if (src && ref) {
    setText(eq_memo_, eqText_, buildEqText());
    setText(compression_memo_, compressionText_, buildCompressionText());
    setText(loudness_memo_, loudnessText_, buildLoudnessText());
  }
  // The mirrors copy the memos rather than the new texts, so they match in the case that writes no
  // text as well.
  eq_mirror_.setLines(eq_memo_.lines());
  compression_mirror_.setLines(compression_memo_.lines());
  loudness_mirror_.setLines(loudness_memo_.lines());
  drawChart();
  status_.processingOff();
  status_.repaint();
}

void SuggestionTexts::drawChart() {
  chart_.clearAll();
  drawSuggestedBandGains(chart_, layout_, eq_.gains);
}

// Divides the EQ bands into ten groups, gives each its adjustment and verdict, then condenses the
// ten mono values into an overall score and five regions.
QString SuggestionTexts::buildEqText() const {
  const double offset = levels_.levelOffset;
  QString t = "Mixing EQ Suggestion for : " + slots_.sourceLabel().text() + " " + kCrLf;
  const QString mismatch = slots_.methodMismatch();
  if (!mismatch.isEmpty()) t += mismatch + kCrLf;
  t += "Overall Volume Adjustment : " + truncText(offset) + " dB." + levelVerdict(offset) + " " + kCrLf;
  t += kCrLf + "These EQ Suggestions show how to use EQ for Audio Mastering or Mix Track changes (whole playtime)." +
       kCrLf + kCrLf;
  // The group step in bands: 31 bands give 3, so the second group spans indexes 3 to 6. With fewer
  // than ten bands the division yields 0; the minimum of 1 keeps b - a, the divisor below, from
  // being zero.
  const int s = std::max(1, layout_.bandCount / 10);
  // Groups count from 1, so element 0 stays unused.
  std::array<double, 11> mono{};
  double score = 0;
  for (int g = 1; g <= 10; ++g) {
    const int a = s * (g - 1), b = s * g;
    double sl = 0, sr = 0, sm = 0;
    // The cap at kMaxBands + 1 bounds the indexes read here; the edges below are clamped to the
    // same index.
    for (int k = a; k <= b && k <= kMaxBands + 1; ++k) {
      sl += eq_.unlimited.left[k];
      sr += eq_.unlimited.right[k];
      sm += (eq_.unlimited.left[k] + eq_.unlimited.right[k]) / 2.0;
    }
    const float left = float(sl / (b - a)), right = float(sr / (b - a)), m = float(sm / (b - a));
    // Kept for the region scores after the loop, while score gathers the sum of all ten.
    mono[g] = m;
    score += m;
    const double from = layout_.table[std::min(a, kMaxBands + 1)];
    const double to = layout_.table[std::min(b, kMaxBands + 1)];
    t += "EQ Band : " + truncText(from) + " Hz" + " to " + truncText(to) + " Hz." + "   " +
         " Adjust Mono : " + fmt("%3.1f", m) + " dB.  " + " Adjust Left : " + fmt("%3.1f", left) + " dB. " +
         " Adjust Right : " + fmt("%3.1f", right) + " dB. ";
    // Judged on m itself, not on the one decimal printed: 0.07 prints as 0.1 yet still counts as
    // needing no adjustment.
    const QString verdict = bandVerdict(m);
    if (!verdict.isEmpty()) t += "   " + verdict + kCrLf;
  }
  t += kCrLf + "Overall Mix Score EQ Band Levels :  " + fmt("%3.2f", score / 10) + " dB." +
       "  (Zero is Perfect Mix, Plus is more boost, minus is more cuts)." + kCrLf;
  // The line above prints the mean, but the verdict takes the sum: ten groups at 0.4 dB print 0.40
  // and are judged as 4, which lies in the range from 3 to 6.
  const QString mix = mixVerdict(score);
  if (!mix.isEmpty()) t += mix + kCrLf;
  struct Region {
    const char* caption;
    double value;
  };
  // Each region is the plain mean of its groups, and together they use each of the ten once. With
  // groups 2 and 3 at 2 and 1 dB, the medium bass scores 1.5 and reads "Little Boost in EQ
  // needed.".
  const Region regions[] = {
      {"Bass Bottom End Score in EQ Levels : ", mono[1]},
      {"Medium Bass End Score in EQ Levels : ", (mono[2] + mono[3]) / 2},
      {"Overal Mids Score in EQ Levels : ", (mono[4] + mono[5] + mono[6] + mono[7]) / 4},
      {"Presence High End Score in EQ Levels : ", (mono[8] + mono[9]) / 2},
      {"Extremely High End Score in EQ Levels : ", mono[10]},
  };
  // The line end comes first in each entry, so the finished text does not end with one.
  for (const Region& r : regions)
    t += kCrLf + r.caption + fmt("%3.2f", r.value) + " dB." + "   " + regionVerdict(r.value);
  return t;
}

QString SuggestionTexts::buildCompressionText() const {
  const double offset = levels_.levelOffset;
  QString t = "Overall Multiband Compression Level Suggestion for : " + slots_.sourceLabel().text() + kCrLf;
  t += "Overall Volume Adjustment : " + truncText(offset) + " dB." + levelVerdict(offset) + kCrLf + kCrLf;
  // Edges, attack, release and ratio are quoted as the grid shows them, which saves formatting
  // them twice but ties this text to the last refresh. The levels come straight from the
  // compressor table, with their stored sign.
  const StringGrid& grid = grids_.compressorSuggestionGrid();
  auto cell = [&grid](int c, int r) { return grid.cell(c, r); };
  // Bands are the columns of that grid, so the band count has to be the one it was last filled
  // for; otherwise the quoted cells and the table rows would not belong together.
  for (int g = 1; g <= compressorLayout_.bands; ++g) {
    const auto& row = compressor_.table[g];
    t += "Multiband : " + QString::number(g) + " from " + cell(g, 1) + " to " + cell(g, 2) + " " +
         "  Mono : " + fmt("%3.2f", row[CMono]) + " dB.  " + "  Left : " + fmt("%3.2f", row[CLeft]) + " dB. " +
         "  Right : " + fmt("%3.2f", row[CRight]) + " dB. " + "   Attack : " + cell(g, 3) + "   Decay : " + cell(g, 4) +
         "   Ratio : " + cell(g, 5) + kCrLf;
  }
  t += " " + kCrLf + " " + kCrLf;
  // Level and balance are taken from the label texts, so they carry whatever those labels show at
  // this moment.
  t += "Source Spectrum Compression Level : " + levels_.sourceLabels().level.text() + kCrLf;
  t += "Reference Spectrum Compression Level : " + levels_.referenceLabels().level.text() + kCrLf;
  t += "Source Spectrum Compression Balance : " + levels_.sourceLabels().balance.text() + kCrLf;
  t += "Reference Spectrum Compression Balance : " + levels_.referenceLabels().balance.text() + kCrLf;
  t += kCrLf +
       "These suggested Compression Level suggestions are calculated over the whole playtime of the inputted source "
       "audio." +
       kCrLf +
       "When applied on Audio Mastering or Mixing Tracks, keep in mind these calculations are overall rms compression "
       "levels." +
       kCrLf;
  return t;
}

// Writes the same block of lines twice, for the source and then the reference, so that the two can
// be compared line by line.
QString SuggestionTexts::buildLoudnessText() const {
  const double offset = levels_.levelOffset;
  QString t = "Balance and Loudness Suggestion for : " + slots_.sourceLabel().text() + " " + kCrLf;
  t += "Overall Spectral Volume Adjustment : " + truncText(offset) + " dB." + levelVerdict(offset) + " " + kCrLf + " " +
       kCrLf;
  t += "Source Spectrum Level : " + levels_.sourceLabels().level.text() + kCrLf;
  t += "Reference Spectrum Level : " + levels_.referenceLabels().level.text() + kCrLf;
  t += "Source Spectrum -L/+R Balance : " + levels_.sourceLabels().balance.text() + kCrLf;
  t += "Reference Spectrum -L/+R Balance : " + levels_.referenceLabels().balance.text() + kCrLf;
  t += " " + kCrLf;
  const StringGrid& grid = grids_.loudnessLevelsGrid();
  auto cell = [&grid](int c, int r) { return grid.cell(c, r); };
  // row is also the row in the loudness grid: 1 holds the source and 2 the reference, and the
  // labels are chosen to match.
  for (int row = 1; row <= 2; ++row) {
    const QString who = row == 1 ? "Source" : "Reference";
    const SlotLevelLabels& l = row == 1 ? levels_.sourceLabels() : levels_.referenceLabels();
    auto line = [&t](const QString& left, const QString& right) { t += left + "     " + right + kCrLf; };
    // The cells pair up as left and right: columns 1 and 2 are peaks, 3 and 4 maximum RMS, 5 and 6
    // RMS. This relies on the caption order set in SuggestionGrids::loudnessLevels.
    line(who + " Left Peak : " + cell(1, row), who + " Right Peak : " + cell(2, row));
    line(who + " Left Max RMS : " + cell(3, row), who + " Right Max RMS : " + cell(4, row));
    line(who + " Left RMS : " + cell(5, row), who + " Right RMS : " + cell(6, row));
    // The spectrum figures are not in the grid, so from here on the slot's labels supply them.
    line(who + " AVG Spectrum Left Levels : " + l.averageLeft.text(),
         who + " AVG Spectrum Right Levels : " + l.averageRight.text());
    line(who + " High Spectrum Level Left : " + l.highLeft.text(),
         who + " High Spectrum Level Right : " + l.highRight.text());
    line(who + " Low Spectrum Level Left : " + l.lowLeft.text(),
         who + " Low Spectrum Level Right : " + l.lowRight.text());
    t += " " + kCrLf;
  }
  t += "These suggested Levels are calculated over the Whole Playtime of the compared Source to Reference." + kCrLf +
       "When applied on Audio Mastering or Mixing Tracks, these calculations are overall Peak, Rms, Average, High or "
       "Low levels.";
  return t;
}

}  // namespace qelm
