/*
 * Supplies equal-loudness curves to the chart and to other steps, and fills the equaliser with a
 * weighting spectrum or a K-weighting preset. BuildLoudnessCurves converts the fixed table, then
 * interpolates it at the band centres and at the Buffer's point frequencies; the chart selector
 * decides what is drawn, not what is computed. LoadWeightingSpectrum reads a file through the
 * Buffer slot, smooths it and hands the curve to the EQ suggestion. LoadKWeightingPreset replaces
 * the band layout and gains, then has the texts rewritten.
 */
#include "suggest/loudness_curves.h"

#include <QDir>
#include <QFileInfo>

#include "core/numbers.h"
#include "core/page_paths.h"
#include "suggest/range_smooth.h"

namespace qelm {

// Rows must stay in rising frequency, because interpolateLoudness looks for the neighbouring rows
// on that basis. Each column is one contour, identified by its value in the 1000 Hz row.
const LoudnessTable& equalLoudnessTable() {
  static const LoudnessTable t = {{
      {1, {100, 111, 116, 121, 127, 129.8f, 132}},
      {10, {90, 103, 109, 116, 124, 127.8f, 130}},
      {20, {74, 90, 101, 109, 119, 126, 128}},
      {30, {60, 79, 89, 99, 111, 122, 126}},
      {40, {50, 71, 83, 94, 107, 117, 124}},
      {50, {43, 65, 77, 89, 102, 114, 121}},
      {60, {38, 58, 74, 86, 98, 111, 119}},
      {70, {33, 55, 70, 84, 96, 109, 118}},
      {80, {30, 52, 67, 82, 95, 108, 117}},
      {90, {28, 48, 65, 79, 93, 107, 117}},
      {100, {25, 46, 62, 78, 92, 106, 116}},
      {200, {14, 34, 51, 69, 85, 102, 114}},
      {300, {8, 28, 46, 66, 83, 101, 114}},
      {400, {6, 26, 43, 64, 82, 101, 114}},
      {500, {5, 24, 42, 62, 81, 101, 114}},
      {600, {4, 22, 41, 61, 80, 101, 114}},
      {700, {3, 21, 40, 60, 80, 100, 113}},
      {800, {3, 20, 40, 60, 80, 100, 113}},
      {900, {2, 20, 40, 60, 80, 100, 113}},
      {1000, {2, 20, 40, 60, 81, 101, 114}},
      {1500, {3, 22, 43, 63, 83, 102, 115}},
      {2000, {2, 19, 39, 59, 81, 100, 114}},
      {3000, {1, 15, 36, 57, 78, 99, 113}},
      {4000, {1, 15, 37, 58, 79, 100, 113}},
      {5000, {2, 17, 41, 62, 83, 100, 113}},
      {6000, {5, 23, 46, 67, 88, 102, 115}},
      {7000, {8, 28, 49, 70, 90, 104, 117}},
      {8000, {11, 34, 52, 72, 92, 107, 118}},
      {9000, {13, 35, 55, 73, 93, 108, 120}},
      {10000, {15, 36, 56, 74, 93, 108, 120}},
      {15000, {12, 33, 54, 69, 87, 107, 117}},
      {20000, {15, 36, 56, 71, 89, 108, 120}},
      {22500, {15.5f, 36.5f, 56.5f, 71.5f, 89.5f, 108.5f, 120}},
  }};
  return t;
}

LoudnessTable convertLoudnessTable(const LoudnessTable& table) {
  // Works on a copy, since the source table is shared. The mapping is linear and rising, so the
  // contours keep their order: 0 becomes -97, 60 about -65.5 and 129.8 about -28.8.
  LoudnessTable out = table;
  for (auto& row : out)
    for (auto& v : row.level) v = v / 129.8f * 68.186f - 97.0f;
  return out;
}

// Finds the last row below f and draws a line to the next one. At 150 Hz the rows are 100 and 200
// Hz, and the first curve gives 25 + 50 × (14 - 25) / 100 = 19.5. An f equal to a row's frequency
// picks the row before it and still lands on that row's value. Below the first row, a stays 0 and
// the line from 1 to 10 Hz is extended downward.
std::array<float, kLoudnessCurves> interpolateLoudness(const LoudnessTable& t, double f) {
  int a = 0;
  for (int r = 0; r < kLoudnessRows; ++r)
    if (t[r].hz < f) a = r;
  a = std::min(a, kLoudnessRows - 2);  // outside the table the outer rows extend the line
  std::array<float, kLoudnessCurves> out{};
  // The small addend keeps the divisor above zero should two rows ever carry the same frequency;
  // its effect on the result is negligible.
  const double span = t[a + 1].hz - t[a].hz + 0.00001;
  for (int c = 0; c < kLoudnessCurves; ++c)
    out[c] = float(t[a].level[c] + (f - t[a].hz) * (t[a + 1].level[c] - t[a].level[c]) / span);
  return out;
}

// Built once, on first use. The index ranges below are tied to the centres by position, so adding
// or removing a centre means moving them too.
const std::array<KWeightingEntry, 102>& kWeightingPreset() {
  static const std::array<KWeightingEntry, 102> preset = [] {
    std::array<KWeightingEntry, 102> p{};
    const double centres[] = {5,     10,    18,    27,    36,    46,    56,    67,    78,    90,    102,   115,   128,
                              142,   157,   173,   189,   206,   224,   243,   263,   284,   306,   329,   353,   379,
                              405,   433,   462,   493,   525,   559,   594,   632,   670,   712,   755,   801,   847,
                              898,   949,   1005,  1062,  1124,  1186,  1254,  1322,  1379,  1472,  1555,  1638,  1729,
                              1820,  1920,  2021,  2132,  2243,  2364,  2486,  2620,  2755,  2903,  3051,  3214,  3377,
                              3556,  3736,  3933,  4131,  4349,  4567,  4806,  5046,  5310,  5575,  5866,  6157,  6478,
                              6799,  7152,  7505,  7894,  8283,  8712,  9141,  9613,  10085, 10605, 11125, 11698, 12271,
                              12902, 13533, 14228, 14924, 15689, 16455, 17299, 18143, 19046, 20000, 22050};
    // Entries 0..12, that is 5 to 128 Hz.
    const double low[] = {-34, -24, -16, -9, -7, -5.5, -4.5, -3.5, -2.8, -2.2, -1.5, -0.7, -0.25};
    // Entries 32..48, 594 to 1472 Hz; the 17 values must match that range, as k - 32 is used
    // unchecked.
    const double mid[] = {0.12, 0.17, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.9, 1.3, 2.0, 2.6, 3.0, 3.4, 3.7, 3.8, 3.9};
    for (int k = 0; k < 102; ++k) {
      // Entries 13..31 (142 to 559 Hz) and the last one, 101 at 22050 Hz, match no branch and stay
      // at 0 dB. From 1555 to 20000 Hz the gain is a flat 4 dB.
      double g = 0;
      if (k <= 12)
        g = low[k];
      else if (k >= 32 && k <= 48)
        g = mid[k - 32];
      else if (k >= 49 && k <= 100)
        g = 4;
      p[k] = {centres[k], g};
    }
    return p;
  }();
  return preset;
}

// Keeps references to the objects passed in, so they must outlive this one. The button reactions
// read folder_.root when pressed, not here.
LoudnessCurves::LoudnessCurves(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger,
                               Slots& slots, BandLayout& layout, EqSuggestion& eq, AnalyzerFile& analyzerFile,
                               const ProgramFolder& folder)
    : status_(status),
      inputs_(inputs),
      messenger_(messenger),
      slots_(slots),
      layout_(layout),
      eq_(eq),
      analyzerFile_(analyzerFile),
      folder_(folder),
      selector_(model.comboBox({"ComboBox17", "Loudness Chart", pages::kIsoCurves, "Loudness Chart"},
                               {"ISO 226 Loudness Curves", "QELM Loudness Curves", "QELM DSP-EQ Loudness Curves",
                                "QELM Frequency Loudness Curves", "QELM Frequency Loudness DSP-Compressor"},
                               3)),
      chart_(model.chart({"LoudnessCurvesChart", "QELM Iso Loudness Curves", pages::kIsoCurves, "Loudness Chart"}, 7)) {
  // Each equal-loudness contour is named by its level at 1 kHz.
  const char* names[] = {"Contour 2 dB",  "Contour 20 dB",  "Contour 40 dB", "Contour 60 dB",
                         "Contour 81 dB", "Contour 101 dB", "Contour 114 dB"};
  for (int c = 0; c < kLoudnessCurves; ++c) chart_.setSeriesStyle(c, names[c], true, Colour());
  chart_.setAxisY({true, 0, 1, false, "dB"});
  selector_.setReaction([this] {
    // While settings are being loaded, a changed selection is not announced as a new input.
    if (!status_.settingsLoading) inputs_.changed();
  });
  model.button({"", "Load ISO226-187 QELM Fletcher Munson", pages::kWeighting, "Weighting Spectrum"})
      .setReaction([this] { LoadWeightingSpectrum(folder_.root + "EQ.qlz"); });
  model.button({"", "Load ISO226-187 to QELM Flether Munson", pages::kWeighting, "Weighting Spectrum"})
      .setReaction([this] {
        // With no program folder the dialog gets an empty directory instead of the bare relative
        // path "EQqlz/".
        const QString dir = folder_.root.isEmpty() ? QString() : folder_.root + "EQqlz/";
        const QString file = messenger_.openFile("Select Audio File", "Audio Files (*.qlz)", dir);
        if (!file.isEmpty()) LoadWeightingSpectrum(file);
      });
  model.button({"", "Create LUFS K-Weigthing Filter in DSP-EQ", pages::kEqOptions, "K-Weighting"}).setReaction([this] {
    LoadKWeightingPreset();
  });
}

namespace {
// The "  62 Hz" point labels, made once and shared by every curve of the chart.
template <class Frequency>
QVector<QString> hzLabels(int count, Frequency frequency) {
  QVector<QString> labels(count);
  for (int i = 0; i < count; ++i) labels[i] = fmt("%3.0f", frequency(i)) + " Hz";
  return labels;
}
}  // namespace

// The horizontal position is the row number, not the frequency, so unevenly spaced rows stand at
// equal distances and the frequency appears in the label.
void LoudnessCurves::plotTable(const LoudnessTable& t) {
  const QVector<QString> labels = hzLabels(kLoudnessRows, [&](int r) { return t[r].hz; });
  for (int c = 0; c < kLoudnessCurves; ++c) {
    QVector<ChartPoint> pts;
    for (int r = 0; r < kLoudnessRows; ++r) pts.append({double(r), t[r].level[c], labels[r]});
    chart_.setPoints(c, std::move(pts));
  }
}

// Runs all its calculations whatever the selector says, because bandCurves and pointCurves are
// public results. Items 0 to 3 each draw one set; with item 4 the chart is left cleared.
void LoudnessCurves::BuildLoudnessCurves() {
  chart_.clearAll();
  const int item = selector_.index();
  if (item == 0) plotTable(equalLoudnessTable());
  // Must come before the band and point loops, which both interpolate the converted table.
  converted = convertLoudnessTable(equalLoudnessTable());
  if (item == 1) plotTable(converted);

  // Cleared first because the layout may now have fewer bands than last time, and old values would
  // otherwise remain past the new end.
  for (auto& row : bandCurves) row.fill(0);
  for (int k = 0; k <= layout_.bandCount; ++k) {
    const double f = layout_.table[k];
    bandCurves[0][k] = float(f);
    const auto v = interpolateLoudness(converted, f);
    for (int c = 0; c < kLoudnessCurves; ++c) bandCurves[c + 1][k] = v[c];
  }
  if (item == 2) {
    const QVector<QString> labels = hzLabels(layout_.bandCount + 1, [&](int k) { return bandCurves[0][k]; });
    for (int c = 0; c < kLoudnessCurves; ++c) {
      QVector<ChartPoint> pts;
      for (int k = 0; k <= layout_.bandCount; ++k) pts.append({double(k), bandCurves[c + 1][k], labels[k]});
      chart_.setPoints(c, std::move(pts));
    }
  }

  for (int i = 0; i <= kPoints; ++i) {
    const double f = slots_.buffer.spectrum.frequency[i];
    pointCurves[0][i] = float(f);
    const auto v = interpolateLoudness(converted, f);
    for (int c = 0; c < kLoudnessCurves; ++c) pointCurves[c + 1][i] = v[c];
  }
  if (item == 3) {
    const QVector<QString> labels = hzLabels(kPoints + 1, [&](int i) { return pointCurves[0][i]; });
    for (int c = 0; c < kLoudnessCurves; ++c) {
      QVector<ChartPoint> pts;
      pts.reserve(kPoints + 1);
      for (int i = 0; i <= kPoints; ++i) pts.append({double(i), pointCurves[c + 1][i], labels[i]});
      chart_.setPoints(c, std::move(pts));
    }
  }
}

// Overwrites the Buffer slot with the file. A refused read returns before eq_.weighting is
// touched, so the previous weighting stays in force.
bool LoudnessCurves::LoadWeightingSpectrum(const QString& file) {
  if (analyzerFile_.ReadAnalyzerFile(file) == AnalyzerFile::ReadResult::Refused) return false;
  slots_.setSourceName(QFileInfo(file).fileName());
  status_.report("QELM Status : EQ Spectrum Buffer Load.");
  Row mono{};
  Curve w;
  for (int i = 1; i <= kPoints; ++i) {
    w.frequency[i] = slots_.buffer.spectrum.frequency[i];
    mono[i] = (slots_.buffer.spectrum.left[i] + 0.00001f + slots_.buffer.spectrum.right[i]) / 2;
  }
  Row smoothed{}, unused{};
  // Both channel inputs are the same mono row, so the second result is a duplicate and is dropped.
  // The smoothed row then goes to left and right alike.
  RangeSmooth(w.frequency, mono, mono, 70.710655, smoothed, unused);
  w.left = smoothed;
  w.right = smoothed;
  eq_.weighting = w;

  const bool logScale = logScales && logScales->isChecked();
  QVector<ChartPoint> pts;
  for (int i = 1; i <= kPoints; ++i)
    pts.append({double(i), w.left[i], logScale ? fmt("%3.0f", i) + " x" : fmt("%3.0f", w.frequency[i]) + " Hz"});
  eq_.weightingChart().setPoints(0, std::move(pts));
  status_.report("QELM Status : Load EQ Spectrum - " + file);
  return true;
}

// Clearing comes first: run after the loop, it would wipe the layout and gains just written.
void LoudnessCurves::LoadKWeightingPreset() {
  status_.report("QELM Status : Cearte DSP-EQ LUFS K-Weighting Filter Start.");
  layout_.clearLayout();
  layout_.table[kMaxBands + 1] = 0;
  eq_.clearBandValues();
  layout_.name = "QELM 100 Band K-Weighting Filter";
  status_.report(layout_.name);
  layout_.bandCount = kMaxBands;
  const auto& preset = kWeightingPreset();
  // Covers one entry beyond bandCount, so the preset needs kMaxBands + 2 entries. The extra one
  // gets a centre and a gain but no label.
  for (int k = 0; k <= kMaxBands + 1; ++k) {
    layout_.table[k] = preset[k].hz;
    eq_.gains.left[k] = eq_.gains.right[k] = float(preset[k].gainDb);
    if (k <= kMaxBands) layout_.labels[k] = fmt("%3.0f", preset[k].hz);
  }
  eq_.parametricQ = 70.710655;
  // Called once gains and Q are in place, since the equaliser items are rebuilt from them; it is
  // skipped while no callback is set.
  if (writeSuggestionTexts) writeSuggestionTexts();
  status_.report("QELM Status : Cearte DSP-EQ LUFS K-Weighting Filter End.");
}

}  // namespace qelm
