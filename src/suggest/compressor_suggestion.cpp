/*
 * Turns what the parametric EQ leaves of the difference between Reference and Source into band
 * thresholds, ratios, attack and release values and AGC start values. ReadSelectorFactors has to
 * run first, and again after a layout change, because the later steps use its factors.
 * ComputeCompressorStatistics then builds the compression curve and the band statistics,
 * ComputeBandTableAndThresholds condenses that curve into the band table, and
 * SuggestCompressorSettings and StartAgcFromSuggestion read the table and emit the results. The
 * steps hand their data over in public members, so a call out of order works with the values of an
 * earlier run.
 */
#include "suggest/compressor_suggestion.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

#include "analysis/frequency_grid.h"
#include "core/numbers.h"
#include "core/page_paths.h"
#include "suggest/range_smooth.h"

namespace qelm {

namespace {

// A list position is the index into agcFactorValues(), so both need the same order: item 4, the
// default of the lists built from this, reads 1.
QStringList factorItems() {
  return {"0,10x Lowest", "0,25x Nothing", "0,50x Half",   "0,75x Less",    "1,00x QELM Standard", "1,25x More ",
          "1,50x Solid",  "1,75x Heavy",   "2,00x Double", "3,00x Tripple", "4,00x Highest"};
}

// Has the order of agcThresholdControlValues(): item 0 reads 0.125 and the default item 3 reads 1.
QStringList thresholdControlItems() {
  QStringList out;
  for (const char* speed : {"Very Slow (1/8)", "Slow (1/4)", "Slower (1/2)", "Normal (1x)", "Faster (1.5x)",
                            "Fast (2x)", "Faster (3x)", "Very Fast (4x)", "Very Fast (8x)"})
    out << QString("Auto Compress - Threshold Control - ") + speed;
  return out;
}

// Which of the groups Bass, Lows, Mids, Highs each item of a block names.
struct GroupChoice {
  // Entry g stands for the sub-band factors at 2g and 2g + 1, so Highs (3) covers the last two of
  // the eight.
  std::array<bool, 4> groups;
  const char* text;
};
const std::array<GroupChoice, 10>& groupChoices() {
  static const std::array<GroupChoice, 10> g = {{
      {{true, false, false, false}, "Bass Compress"},
      {{false, true, false, false}, "Lows Compress"},
      {{false, false, true, false}, "Mids Compress"},
      {{false, false, false, true}, "Highs Compress"},
      {{true, true, false, false}, "Bass and Lows"},
      {{true, false, true, false}, "Bass and Mids"},
      {{true, false, false, true}, "Bass and Highs"},
      {{false, true, true, false}, "Lows and Mids"},
      {{false, true, false, true}, "Lows and Highs"},
      {{false, false, true, true}, "Mids and Highs"},
  }};
  return g;
}

struct Block {
  double factor;
  const char* prefix;
};
const std::array<Block, 4> kBlocks = {{{1.5, "1,5x +"}, {2.0, "2,0x ++"}, {0.7, "0,7x -"}, {0.3, "0,3x --"}}};

// compressionSetupFactors decodes the item number from this order: the neutral item, then ten
// group choices per block. Adding a choice or block shifts the items after it and needs the 10 and
// 40 there to change too.
QStringList setupItems() {
  QStringList out{"1,00x QELM Standard "};
  for (const Block& b : kBlocks)
    for (const GroupChoice& g : groupChoices()) out << QString(b.prefix) + g.text;
  return out;
}

// m must lie in 1..n, since entry 0 is padding. With eight or four bands the lowest thresholds are
// raised slightly and the highest lowered; other band counts use 1.
double bandWeight(int n, int m) {
  static const double w8[] = {0, 1.05, 1.01, 1, 1, 1, 1, 0.99, 0.95};
  static const double w4[] = {0, 1.03, 1, 1, 0.97};
  if (n == 8) return w8[m];
  if (n == 4) return w4[m];
  return 1;
}

// A zero divisor gives 0 rather than infinity or NaN, which would spread into the ratios and
// labels.
float safeDiv(float a, float b) { return b == 0 ? 0.0f : a / b; }

}  // namespace

// Counts from 0 while CompressorColumn counts from 1, so the caption of column c is entry c - 1.
const std::array<const char*, 20>& compressorTableCaptions() {
  static const std::array<const char*, 20> c = {"L Eff",  "R Eff",   "L Ave",  "R Ave", "L Min", "R Min",  "L Rms",
                                                "R Rms",  "L RMax",  "R RMax", "L Max", "R Max", "A Mono", "C Mono",
                                                "C Left", "C Right", "x",      "y",     "Freq1", "Freq2"};
  return c;
}

const std::array<double, 11>& agcFactorValues() {
  static const std::array<double, 11> v = {0.1, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 3, 4};
  return v;
}

const std::array<double, 9>& agcThresholdControlValues() {
  static const std::array<double, 9> v = {0.125, 0.25, 0.5, 1, 1.5, 2, 3, 4, 8};
  return v;
}

// Item 17, for example, gives 16 / 10 = block 1 (factor 2.0) and 16 % 10 = choice 6 (Bass and
// Highs), so s1, s2, s7 and s8 become 2 and the others stay 1.
std::array<double, 8> compressionSetupFactors(int item) {
  std::array<double, 8> s{1, 1, 1, 1, 1, 1, 1, 1};
  // The neutral item 0 and numbers outside the list leave every sub-band at 1.
  if (item < 1 || item > 40) return s;
  const Block& block = kBlocks[(item - 1) / 10];
  const GroupChoice& choice = groupChoices()[(item - 1) % 10];
  for (int g = 0; g < 4; ++g)
    if (choice.groups[g]) s[2 * g] = s[2 * g + 1] = block.factor;
  return s;
}

// Averages the sub-bands that a compressor band covers; band counts outside 1..8 leave all factors
// at 1. With setup item 1 (Bass at 1.5) the sum is 9, so a single band gets 9 / 8 = 1.125, while
// seven bands get 1.5, 1.25 and then 1.
std::array<double, 9> bandFactors(const std::array<double, 8>& s, int n) {
  auto S = [&s](int i) { return s[i - 1]; };
  std::array<double, 9> bf{1, 1, 1, 1, 1, 1, 1, 1, 1};
  switch (n) {
    case 1: {
      double sum = 0;
      for (double v : s) sum += v;
      bf[1] = sum / 8;
      break;
    }
    case 2:
      bf[1] = (S(1) + S(2) + S(3) + S(4)) / 4;
      bf[2] = (S(5) + S(6) + S(7) + S(8)) / 4;
      break;
    case 3:  // 0..4 kHz covers Bass and Lows, then Mids, then Highs
      bf[1] = (S(1) + S(2) + S(3) + S(4)) / 4;
      bf[2] = (S(5) + S(6)) / 2;
      bf[3] = (S(7) + S(8)) / 2;
      break;
    case 4:
      for (int i = 1; i <= 4; ++i) bf[i] = (S(2 * i - 1) + S(2 * i)) / 2;
      break;
    // The upper bands overlap: S(6) counts in bands 3 and 4, S(7) in bands 4 and 5, so band 4
    // mixes Mids and Highs.
    case 5:
      bf[1] = (S(1) + S(2)) / 2;
      bf[2] = (S(3) + S(4)) / 2;
      bf[3] = (S(5) + S(6)) / 2;
      bf[4] = (S(6) + S(7)) / 2;
      bf[5] = (S(7) + S(8)) / 2;
      break;
    // The pairs slide by one sub-band within the lower four and within the upper four. S(4) and
    // S(5) are not paired, which keeps Lows and Mids apart.
    case 6:
      bf[1] = (S(1) + S(2)) / 2;
      bf[2] = (S(2) + S(3)) / 2;
      bf[3] = (S(3) + S(4)) / 2;
      bf[4] = (S(5) + S(6)) / 2;
      bf[5] = (S(6) + S(7)) / 2;
      bf[6] = (S(7) + S(8)) / 2;
      break;
    case 7:
      for (int i = 1; i <= 7; ++i) bf[i] = (S(i) + S(i + 1)) / 2;
      break;
    case 8:
      for (int i = 1; i <= 8; ++i) bf[i] = S(i);
      break;
    default:
      break;
  }
  return bf;
}

CompressorSuggestion::CompressorSuggestion(ControlModel& model, Status& status, SuggestionInputs& inputs, Slots& slots,
                                           CompressorLayout& layout, EqSuggestion& eq, LoudnessCurves& curves)
    : status_(status),
      inputs_(inputs),
      slots_(slots),
      layout_(layout),
      eq_(eq),
      curves_(curves),
      factor_(model.comboBox({"AGCcompressionFactor", "AGC Compression Factor", pages::kCompressorOptions, "AGC"},
                             factorItems(), 4)),
      ratio_(model.comboBox({"AGCcompressionRatio", "AGC Ratio Factor", pages::kCompressorOptions, "AGC"},
                            factorItems(), 4)),
      curve_(model.comboBox({"AGCcompressionCurve1", "AGC Compression Curve", pages::kCompressorOptions, "AGC"},
                            factorItems(), 4)),
      thControl_(
          model.comboBox({"AGCThcontroldivider", "", pages::kCompressorOptions, "AGC"}, thresholdControlItems(), 3)),
      setup_(model.comboBox({"AGCcompressionSetup", "AGC Compression Setup", pages::kCompressorOptions, "AGC"},
                            setupItems(), 0)),
      dataLow_(model.checkBox({"CompressorDataLow", "Compressor Data Low Frequencies at < 20 Hz",
                               pages::kCompressorOptions, "Compressor Data"},
                              true)),
      dataHigh_(model.checkBox({"CompressorDataHigh", "Compressor Data High Frequencies at > 19400 Hz",
                                pages::kCompressorOptions, "Compressor Data"},
                               true)),
      factorLimit_(model.checkBox({"QELMcompressorFactor", "Auto Compress - Factor Limit Multibands",
                                   pages::kCompressorOptions, "Compressor Data"},
                                  true)),
      mono_(model.checkBox(
          {"DSPcompressormono", "Mono Mode (No Balancing)", pages::kCompressorOptions, "Compressor Data"})),
      autoRatio_(
          model.checkBox({"DSPCautoRatio", "Auto Ratio", pages::kCompressorOptions, "Automatic Settings"}, true)),
      autoAttack_(
          model.checkBox({"DSPCautoAttack", "Auto Attack", pages::kCompressorOptions, "Automatic Settings"}, true)),
      autoDecay_(
          model.checkBox({"DSPCautoDecay", "Auto Decay", pages::kCompressorOptions, "Automatic Settings"}, true)),
      v2_(model.checkBox({"CompressV2", "Older QELM V2.x Compression (Not Recommended)", pages::kCompressorOptions,
                          "Automatic Settings"})),
      agcStart_(model.checkBox(
          {"AGCsuggestionStart", "Auto Compress - Start with Analyze Suggestions", pages::kCompressorOptions, "AGC"},
          true)),
      trueMono_(eq.trueMono()) {
  // A selection that changes while settings load is not announced, so restoring the lists does not
  // report a change for each one.
  for (ComboBox* c : {&factor_, &ratio_, &curve_, &thControl_, &setup_})
    c->setReaction([this] {
      if (!status_.settingsLoading) inputs_.changed();
    });
  for (int m = 1; m <= 8; ++m) {
    const QString page = QString("DSP-Compressor Processor/DSP-Compressor Controls/Multiband %1").arg(m);
    autoEdits_.ratio[m] = &model.edit({QString("DSPCautoRatio%1").arg(m), "Ratio", page, "Automatic Gain"}, "2");
    autoEdits_.attack[m] = &model.edit({QString("DSPCautoAttack%1").arg(m), "Attack", page, "Automatic Gain"}, "10");
    autoEdits_.decay[m] = &model.edit({QString("DSPCautoDecay%1").arg(m), "Decay", page, "Automatic Gain"}, "100");
    QString name = "Multibandf";
    // The name grows with each pass: band 2 gets Multibandf2, Multibandf22, Multibandf222 and
    // Multibandf2222. They later show the first frequency, first point, last frequency and last
    // point.
    for (Label*& point : bandPoints_[std::size_t(m)]) {
      name += QString::number(m);
      point = &model.label({name, "", "Analyzer Suggestion/Compressor Data/Suggestion", "Band Points"});
    }
    for (std::size_t s = 0; s < kStatistics.size(); ++s) {
      const char* stat = kStatistics[s];
      isoStatistics_[std::size_t(m)][s] = &model.label(
          {QString("QELMisoMultiband%1%2").arg(stat).arg(m), "", pages::kCompressorData, "ISO Statistics"});
      compressionStatistics_[std::size_t(m)][s] = &model.label({QString("QELMcompressorMultiband%1%2").arg(stat).arg(m),
                                                                "", pages::kCompressorData, "Compression Statistics"});
    }
  }
  // ComputeCompressorStatistics fills these three series by the same numbers.
  Chart& chart = curves.chart();
  chart.setSeriesStyle(7, "Equal-Loudness Mean", false, colours::red());
  chart.setSeriesStyle(8, "Equal-Loudness Min", false, colours::blue());
  chart.setSeriesStyle(9, "Equal-Loudness Max", false, colours::green());
}

// Goes by list position, not by item text. Positions are clamped, so an index of -1 counts as the
// first item. bandFactor holds for the band count at the time of this call.
void CompressorSuggestion::ReadSelectorFactors() {
  auto value = [](const ComboBox& c) { return agcFactorValues()[std::clamp(c.index(), 0, 10)]; };
  thresholdFactor = value(factor_);
  ratioFactor = value(ratio_);
  curveFactor = value(curve_);
  thresholdControl = agcThresholdControlValues()[std::clamp(thControl_.index(), 0, 8)];
  subBand = compressionSetupFactors(setup_.index());
  bandFactor = bandFactors(subBand, layout_.bands);
}

// Finds the grid points of each band: first[m] is the lowest point above the band's lower edge,
// last[m] the lowest point above its upper edge. Neighbouring bands therefore share one point, as
// last[m] equals first[m + 1].
void CompressorSuggestion::computeBandRanges(bool singleBandRule) {
  const FrequencyGrid grid;
  layout_.capUpperEdges();
  for (int m = 1; m <= layout_.bands; ++m) {
    // Running downwards lets the lowest matching point be the last one written. An edge with no
    // grid point above it leaves the entry as it was, so the upper edges are capped before this
    // loop.
    for (int i = kPoints; i >= 1; --i) {
      if (grid[i] > layout_.edge(m)) first[m] = i;
      if (grid[i] > layout_.edge(m + 1)) last[m] = i;
    }
  }
  // A single band then also takes in the points at or below its lower edge.
  if (singleBandRule && layout_.bands < 2) first[1] = 1;
}

void CompressorSuggestion::ComputeCompressorStatistics() {
  const Spectrum& src = slots_.source.spectrum;
  const Spectrum& ref = slots_.reference.spectrum;
  // Step 1: compression data.
  for (int i = 1; i <= kPoints; ++i) {
    // The divisor grows with the point number, so low points count more. At curve factor 1, point
    // 1 gives 69 * 0.0042 + 0.282 = 0.572 and a gain of about 3.99; point 500 gives 2.668 and
    // about 0.86. A higher curve factor lowers the values and makes this slope flatter.
    const double divisor = (curveFactor * 4 * 17 + i) * 0.002 * 2.1 + 0.282;
    double v[2] = {(ref.left[i] - src.left[i] - eq_.parametric.left[i]) * 2.282 / divisor,
                   (ref.right[i] - src.right[i] - eq_.parametric.right[i]) * 2.282 / divisor};
    for (double& x : v) {
      // Fades the lowest points in linearly, from 1/27 at point 1 to 26/27 at point 26.
      if (dataLow_.isChecked() && i < 27) x = x * i / 27;
      // Point 993 is divided by 1 and keeps its value, 994 is halved, 995 is cut to a third, and
      // so on.
      if (dataHigh_.isChecked() && i > 992) x = x * 1 / (i - 992);
      // A negative remainder, where the Source with the EQ already lies above the Reference,
      // becomes 0.01, so such points ask for almost no compression.
      x = std::clamp(x, 0.01, 9.0);
    }
    compression.left[i] = float(v[0]);
    compression.right[i] = float(v[1]);
    compression.frequency[i] = eq_.difference.frequency[i];
  }
  lowEndFill(compression.left);
  lowEndFill(compression.right);
  setGuards(compression);

  // Step 2: band point ranges.
  computeBandRanges(true);
  const int n = layout_.bands;
  Chart* chart = &curves_.chart();
  const int chartItem = curves_.selector().index();
  // The mean of the loudness curves at one point. Curve 0 is left out because it supplies the
  // chart's point labels.
  auto isoAt = [this](int p) {
    double s = 0;
    for (int c = 1; c <= kLoudnessCurves; ++c) s += curves_.pointCurves[c][p];
    return float(s / kLoudnessCurves);
  };

  // Step 3: iso statistics, two passes.
  for (int m = 1; m <= 10; ++m) {
    isoMean[m] = 0;
    // Starting at 0 keeps isoMin at or below 0, even for a band whose values are all positive.
    isoMin[m] = 0;
    isoMax[m] = -96;
    dataMean[m] = 0;
    dataMin[m] = 96;
    dataMax[m] = -96;
    counts[m] = 0;
  }
  // isoSpread needs the band's mean, which is known only once all its points are summed: pass 1
  // measures against 0, pass 2 against the mean that pass 1 left.
  for (int pass = 1; pass <= 2; ++pass) {
    const bool plot = chartItem == 4 || (pass == 2 && chartItem == 3);
    QVector<ChartPoint> pts;
    for (int m = 1; m <= n; ++m) {
      double sum = 0;
      int count = 0;
      for (int p = first[m]; p <= last[m]; ++p) {
        const float x = isoAt(p);
        sum += x;
        ++count;
        isoMin[m] = std::min(isoMin[m], x);
        isoMax[m] = std::max(isoMax[m], x);
        isoRange[m] = std::fabs(std::fabs(isoMax[m]) - std::fabs(isoMin[m]));
        isoSpread[m] = std::fabs(std::fabs(isoMax[m]) - std::fabs(isoMean[m]));
        if (plot) pts.append({double(p), x, fmt("%3.0f", curves_.pointCurves[0][p])});
      }
      isoMean[m] = count ? float(sum / count) : 0.0f;
      counts[m] = count;
    }
    // Band 2 is the yardstick, so this waits until all bands have their range.
    if (pass == 2)
      for (int m = 1; m <= n; ++m) isoFactor[m] = std::fabs(safeDiv(isoRange[m], isoRange[2]));
    if (plot) chart->setPoints(7, std::move(pts));
  }

  // Step 4: compression statistics.
  QVector<ChartPoint> lows, highs;
  for (int m = 1; m <= n; ++m) {
    double sum = 0;
    int count = 0;
    for (int p = first[m]; p <= last[m]; ++p) {
      const float y = (compression.left[p] + compression.right[p]) / 2;
      sum += y;
      ++count;
      dataMin[m] = std::min(dataMin[m], y);
      dataMax[m] = std::max(dataMax[m], y);
      if (chartItem == 4) {
        // Repeating the band's extreme at each of its points draws a level line across the band.
        lows.append({double(p), isoMin[m], QString()});
        highs.append({double(p), isoMax[m], QString()});
      }
    }
    dataMean[m] = count ? float(std::fabs(sum / count)) : 0.0f;
    // Tells where the mean lies between the extremes: minimum 1, mean 2 and maximum 5 give 1 /
    // 4.001 + 0.001, about 0.251. The 0.001 in the divisor covers a band whose extremes are equal.
    dataRatio[m] = std::fabs(safeDiv(std::fabs(dataMin[m]) - std::fabs(dataMean[m]),
                                     std::fabs(std::fabs(dataMin[m]) - std::fabs(dataMax[m])) + 0.001f) +
                             0.001f);
    dataSpan[m] = std::fabs(std::fabs(dataMin[m]) + std::fabs(dataMax[m]));
  }
  if (chartItem == 4) {
    chart->setPoints(8, std::move(lows));
    chart->setPoints(9, std::move(highs));
  }
  // Taken before the loop, because the loop overwrites dataRatio[2]; later bands would otherwise
  // be divided by the scaled value. Band 2 itself ends near 1 / 1.41 = 0.71.
  const float ratio2 = dataRatio[2], span2 = dataSpan[2];
  for (int m = 1; m <= n; ++m) {
    dataFactor[m] = std::fabs(safeDiv(dataSpan[m], span2 + 0.001f));
    dataRatio[m] = std::fabs(std::fabs(safeDiv(dataRatio[m], ratio2 + 0.001f)) / 1.41f);
  }

  // Step 5: factor limit.
  if (!factorLimit_.isChecked())
    for (int m = 1; m <= n; ++m)
      for (int p = first[m]; p <= last[m]; ++p) {
        compression.left[p] = std::clamp(compression.left[p], 0.0f, 12.0f);
        compression.right[p] = std::clamp(compression.right[p], 0.0f, 12.0f);
      }

  // Step 6: iso ratio.
  for (int m = 1; m <= n; ++m) {
    isoRatio[m] = std::fabs(safeDiv(std::fabs(isoMin[m]) - std::fabs(isoMean[m]),
                                    std::fabs(std::fabs(isoMin[m]) - std::fabs(isoMax[m])) + 0.001f));
    isoRange[m] = std::fabs(std::fabs(isoMax[m]) - std::fabs(isoMin[m]));
    isoSpread[m] = std::fabs(std::fabs(isoMax[m]) - std::fabs(isoMean[m]));
  }
  showStatistics();

  // The EQ's third compensation reads these bands.
  CompressorBandsView view;
  // Edges keep their numbering from 1 and need one more entry than there are bands, the top of the
  // last band. The ratios move down to start at 0.
  view.count = n;
  for (int m = 1; m <= n + 1; ++m) view.edges[m] = layout_.edge(m);
  for (int m = 1; m <= n; ++m) view.isoRatio[m - 1] = isoRatio[m];
  eq_.compressorBands = view;
}

// Both value arrays must follow the order of kStatistics, because the labels are matched by
// position alone.
void CompressorSuggestion::showStatistics() {
  const auto db = [](float v) { return fmt("%2.1f", v) + " dB"; };
  for (int m = 1; m <= layout_.bands; ++m) {
    const QString iso[] = {db(isoMean[m]),  db(isoMin[m]),  db(isoMax[m]), db(isoRange[m]), fmt("%2.2f", isoRatio[m]),
                           fmt("%2.2f", isoFactor[m])};
    const QString data[] = {db(dataMean[m]), db(dataMin[m]), db(dataMax[m]), db(dataSpan[m]),
                            fmt("%2.2f", dataRatio[m]), fmt("%2.2f", dataFactor[m])};
    for (std::size_t s = 0; s < kStatistics.size(); ++s) {
      isoStatistics_[std::size_t(m)][s]->setText(iso[s]);
      compressionStatistics_[std::size_t(m)][s]->setText(data[s]);
    }
  }
}

void CompressorSuggestion::ComputeBandTableAndThresholds() {
  // Step 7: the compression data goes through the smoothing unchanged into the Buffer slot.
  Spectrum& buf = slots_.buffer.spectrum;
  RangeSmooth(compression.frequency, compression.left, compression.right, 20000, buf.left, buf.right);
  for (int i = 1; i <= kPoints; ++i) buf.frequency[i] = compression.frequency[i];

  // Called without the single-band rule, so here one band starts at its lower edge, not at point 1
  // as in the statistics.
  computeBandRanges(false);
  const int n = layout_.bands;
  const FrequencyGrid grid;
  for (int m = 1; m <= n; ++m) {
    auto& row = table[m];
    const int a = first[m], b = last[m];
    row[ColX] = float(a);
    row[ColY] = float(b);
    row[Freq1] = float(std::lround(grid[a]));
    row[Freq2] = float(std::lround(grid[b]));
    double aveL = 0, aveR = 0, effL = 0, effR = 0;
    float maxL = 0, maxR = 0;
    int count = 0;
    for (int p = a; p <= b; ++p, ++count) {
      aveL += std::fabs(buf.left[p]);
      aveR += std::fabs(buf.right[p]);
      maxL = std::max(maxL, std::fabs(buf.left[p]));
      maxR = std::max(maxR, std::fabs(buf.right[p]));
      // Summed with their signs, so deviations above and below cancel within a band; only the mean
      // loses its sign. The averages above sum magnitudes instead.
      effL += eq_.parametric.left[p] - eq_.difference.left[p];
      effR += eq_.parametric.right[p] - eq_.difference.right[p];
    }
    row[LAve] = count ? float(aveL / count) : 0;
    row[RAve] = count ? float(aveR / count) : 0;
    row[LMax] = maxL;
    row[RMax] = maxR;
    row[LEff] = count ? float(std::fabs(effL / count)) : 0;
    row[REff] = count ? float(std::fabs(effR / count)) : 0;
    // The Min, Rms and RMax columns are fixed shares of the peak, not measurements: a peak of 4
    // gives 2.544, 2.828 and 3.144.
    row[LMin] = 0.636f * maxL;
    row[RMin] = 0.636f * maxR;
    row[LRms] = 0.707f * maxL;
    row[RRms] = 0.707f * maxR;
    row[LRMax] = 0.786f * maxL;
    row[RRMax] = 0.786f * maxR;
    const auto& points = bandPoints_[std::size_t(m)];
    points[0]->setText(QString::number(row[Freq1]) + " Hz");
    points[1]->setText(QString::number(a));
    points[2]->setText(QString::number(row[Freq2]) + " Hz");
    points[3]->setText(QString::number(b));
  }
  for (int m = 1; m <= 8; ++m) {
    double s = 0;
    // Relies on LAve to RMax being ten consecutive enumerators, which is also where the divisor 10
    // comes from.
    for (int c = LAve; c <= RMax; ++c) s += table[m][c];
    table[m][AMono] = float(s / 10);
  }

  // Step 8: thresholds.
  const bool mono = trueMono_.isChecked() || mono_.isChecked();
  // Returns a positive magnitude held within 0.282..24, so a silent band still gets a small
  // threshold.
  auto limit = [](float v) {
    v = -std::fabs(v);
    if (v > -0.282f) v = -0.282f;
    if (v < -24) v = -24;
    return std::fabs(v);
  };
  for (int m = 1; m <= n; ++m) {
    auto& row = table[m];
    const double w = bandWeight(n, m), bf = bandFactor[m];
    // LMax - LRms is 0.293 of the peak. With a peak of 4 and all factors at 1 the threshold is
    // 1.172 * 1.41, about 1.65.
    float tl = float(std::fabs(((row[LMax] - row[LRms]) * 1.41 + 0.00001) * thresholdFactor * bf) * w - 0.00001);
    float tr = float(std::fabs(((row[RMax] - row[RRms]) * 1.41 + 0.00001) * thresholdFactor * bf) * w - 0.00001);
    float tm = (tl + tr) / 2;
    tl = limit(tl);
    tr = limit(tr);
    tm = limit(tm);
    row[CMono] = tm;
    row[CLeft] = tl;
    row[CRight] = tr;
    if (mono) row[CLeft] = row[CRight] = (tl + tr) / 2;
  }
  if (n > 0) {
    double sl = 0, sr = 0;
    for (int m = 1; m <= n; ++m) {
      sl += table[m][CLeft];
      sr += table[m][CRight];
    }
    // The averages are taken before any band is rewritten, so the result does not depend on band
    // order.
    const double lbar = sl / n, rbar = sr / n, mbar = (lbar + rbar) / 2;
    for (int m = 1; m <= n; ++m) {
      auto& row = table[m];
      // Pulls each band towards the average of its channel and, more weakly, of both channels.
      // With all averages at 2, a band at 4 becomes (6.66 + 2 + 26.64) / 11, about 3.21. The
      // weights sum to 10.99, so the level hardly changes.
      row[CLeft] = float((lbar * 3.33 + mbar + row[CLeft] * 6.66) / 11);
      row[CRight] = float((rbar * 3.33 + mbar + row[CRight] * 6.66) / 11);
      row[CMono] = (row[CLeft] + row[CRight]) / 2;
      if (mono) row[CLeft] = row[CRight] = row[CMono];
    }
  }
}

// Text that is not a number throws. In SuggestCompressorSettings this ends the run before
// settingsSuggested, though earlier bands have already been reset.
double CompressorSuggestion::manual(const Edit* e) const {
  bool ok = false;
  const double v = parseNumber(e->text(), &ok);
  if (!ok) throw std::runtime_error(("'" + e->text() + "' is not a valid floating point value").toStdString());
  return v;
}

// Goes through all eleven band indexes, but only 1..8 have edits. The others take no manual
// values, and their release is left as it is.
void CompressorSuggestion::SuggestCompressorSettings() {
  const bool both = slots_.sourceLoaded() && slots_.referenceLoaded();
  static const double releases[] = {0, 50, 48, 44, 40, 32, 24, 20, 16};
  for (int b = 0; b <= 10; ++b) {
    SuggestedBand& s = suggested[b];
    s.threshold = {32768, 32768};
    s.ratio = {2, 2};
    const int row = b;
    if (autoRatio_.isChecked()) {
      if (both) {
        const float c[2] = {table[row][CLeft], table[row][CRight]};
        for (int ch = 0; ch < 2; ++ch) {
          // Threshold 2 with a dataRatio of 0.709 gives (2 * 0.6416 + 1.37) * 1.14, about 3.02 at
          // ratio factor 1. The clamp holds low ratio factors at 1.37. If either slot is empty the
          // ratio stays 2.
          const double r =
              std::fabs((std::fabs(c[ch]) * (dataRatio[b] * 0.9035 + 0.001) + 1.37) * (ratioFactor * 1.14));
          s.ratio[ch] = std::clamp(r, 1.37, 9.0);
        }
      }
      if (v2_.isChecked()) s.ratio = {2, 2};
    } else if (b >= 1 && b <= 8) {
      s.ratio[0] = s.ratio[1] = manual(autoEdits_.ratio[std::size_t(b)]);
    }
    if (autoAttack_.isChecked()) {
      // Rises with the band number: 1.33 + 10 rounds to 11 for band 1, and 6 + 10 gives 16 for
      // band 8.
      const double a = v2_.isChecked() ? 10.0 : double(roundHalfEven((b + 1) / 1.5 + 10));
      s.attack = {a, a};
    } else if (b >= 1 && b <= 8) {
      s.attack[0] = s.attack[1] = manual(autoEdits_.attack[std::size_t(b)]);
    }
    if (b >= 1 && b <= 8) {
      if (autoDecay_.isChecked())
        s.release = {releases[b], releases[b]};
      else
        s.release[0] = s.release[1] = manual(autoEdits_.decay[std::size_t(b)]);
      // The edits show the left channel's values and are set silently. The ratio is written in its
      // shortest exact form, attack and release as whole numbers, while the suggestion keeps any
      // fraction.
      autoEdits_.ratio[std::size_t(b)]->setText(QString::number(s.ratio[0], 'g', QLocale::FloatingPointShortest), Notify::Silent);
      autoEdits_.attack[std::size_t(b)]->setText(QString::number(roundHalfEven(s.attack[0])), Notify::Silent);
      autoEdits_.decay[std::size_t(b)]->setText(QString::number(roundHalfEven(s.release[0])), Notify::Silent);
    }
    // Each band's state is reset before the one signal that carries the new settings for all
    // bands.
    Q_EMIT bandStateReset(b);
  }
  Q_EMIT settingsSuggested(suggested);
}

// Starts from empty values, so with the box unchecked the signal still goes out, with zero
// reductions and fromSuggestion false.
void CompressorSuggestion::StartAgcFromSuggestion() {
  agcStart = AgcStartValues{};
  if (agcStart_.isChecked()) {
    agcStart.fromSuggestion = true;
    for (int b = 0; b <= layout_.bands; ++b) {
      const int row = b;
      // The table holds positive magnitudes while a reduction is negative: a threshold of 3.2
      // starts the average at -3.2 dB.
      agcStart.averageReduction[b] = {-double(table[row][CLeft]), -double(table[row][CRight])};
    }
  }
  Q_EMIT agcStarted(agcStart);
}

}  // namespace qelm
