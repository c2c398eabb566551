/*
 * Turns the gap between the Reference and Source spectra into a gain per EQ band and channel.
 * alignLevels() measures the mean gap and can shift the stored spectra, differenceToBandGains()
 * builds the curves and averages over each band, and adjustCutAndLimit() applies adjuster, low
 * cut, limit and envelopes. The compensations are then averaged from those gains and subtracted
 * from them. The steps share the public members and change gains in place, so they depend on the
 * order in ComputeEqSuggestion(); repeating adjustCutAndLimit() or subtractCompensations() alone
 * applies its change twice.
 */
#include "suggest/eq_suggestion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/numbers.h"
#include "core/page_paths.h"

namespace qelm {

namespace {
// These limits also serve as divisors in step 7, so none may be zero.
const std::array<int, 4> kClipLimits = {1, 3, 6, 9};
}  // namespace

// Rows must stay in rising frequency, because compensationWeight() lets the last match win, and no
// level may be zero, because it divides by it.
const std::array<LoudnessReferenceRow, 20>& loudnessReferenceTable() {
  static const std::array<LoudnessReferenceRow, 20> t = {
      {{5, -50},    {10, -50},   {20, -55},   {40, -45},    {80, -43},    {120, -46},  {200, -47},
       {400, -52},  {600, -56},  {800, -58},  {1000, -59},  {1500, -61},  {2000, -63}, {3000, -65},
       {4000, -67}, {6000, -69}, {8000, -72}, {10000, -73}, {15000, -74}, {20000, -75}}};
  return t;
}

// The comparison is strict: at c = 1000 the 800 Hz row still applies, giving 75 / 58 = 1.29. At 5
// Hz or below no row matches and the weight is 0.
double compensationWeight(double c) {
  double w = 0;
  for (const auto& row : loudnessReferenceTable())
    if (row.hz < c) w = 75.0 / std::fabs(row.db);
  return w;
}

EqSuggestion::EqSuggestion(ControlModel& model, Status& status, SuggestionInputs& inputs, Slots& slots,
                           BandLayout& layout, SuggestionEnvelopes& envelopes, LevelStatistics& levels)
    : model_(model),
      status_(status),
      inputs_(inputs),
      slots_(slots),
      layout_(layout),
      env_(envelopes),
      levels_(levels),
      autoDeviation_(model.checkBox(
          {"AutoDeviation", "Loading - Adjust Source to Reference", pages::kSuggestionOptions, "Loading"}, true)),
      autoDeviation1_(model.checkBox(
          {"AutoDeviation1", "Adjust Reference to Source (Not Recommended)", pages::kSuggestionOptions, "Loading"})),
      trueMono_(model.checkBox({"Truemono", "True Mono Mode  (No Balancing)", pages::kSuggestionOptions, "Mono"})),
      autoQ_(model.checkBox(
          {"EQpresethide1", "Parametric EQ - Automatic Q-factor", pages::kSuggestionOptions, "Parametric EQ"}, true)),
      autoQMirror_(model.checkBox({"EQpresethide11", "Automatic Q-Factor", pages::kEqOptions, "Parametric EQ"}, true)),
      isoLoudness_(model.checkBox(
          {"QELMEloudness", "QELM EQ Fletcher Munson ISO-226-187", pages::kSuggestionOptions, "Fletcher Munson"},
          true)),
      isoSpectrum_(model.checkBox({"EQisoSpectrumCheckBox1", "ISO226 Fletcher EQ Spectrum (else Linear EQ)",
                                   pages::kSuggestionOptions, "Fletcher Munson"},
                                  true)),
      qEdit_(model.edit({"eqqfactor", "Q-Factor", pages::kSuggestionOptions, "Parametric EQ"}, "None")),
      qBar_(model.trackBar({"QfactorBarPAR", "Q-Factor", pages::kSuggestionOptions, "Parametric EQ"}, 1, 250, 15)),
      adjuster_(model.trackBar({"EQadjuster", "EQ Adjuster", pages::kEqOptions, "EQ Adjuster"}, -120, 120, 0)),
      adjusterText_(model.label({"EQadjustertxt", "", pages::kEqOptions, "EQ Adjuster"}, "0.0 dB")),
      cut30_(model.checkBox(
          {"DSPEQlowcutoff30", "Appy Low Cutoff Filter (< 30 Hz, -12dB)", pages::kEqOptions, "Low Cutoff"})),
      cut25_(model.checkBox(
          {"DSPEQlowcutoff25", "Appy Low Cutoff Filter (< 20 Hz, -12 dB)", pages::kEqOptions, "Low Cutoff"})),
      cut20_(model.checkBox(
          {"DSPEQlowcutoff20", "Appy Low Cutoff Filter (< 10 Hz, -12 dB)", pages::kEqOptions, "Low Cutoff"})),
      cut15_(model.checkBox(
          {"DSPEQlowcutoff15", "Appy QELM Standard Low Cutoff Filter (<20Hz)", pages::kEqOptions, "Low Cutoff"}, true)),
      corrections_(model.checkBox(
          {"EQcorrections", "Bias Suggestions correct to zero Frequency Domain (lows to highs and reduces gain)",
           pages::kSuggestionOptions, "Bias Suggestions"},
          true)),
      correctionsFactor_(
          model.checkBox({"EQcorrectionsFactor", "Bias Suggestions correct to QELM Loudness ISO226 Fletcher Factor",
                          pages::kSuggestionOptions, "Bias Suggestions"},
                         true)),
      correctionsRatio_(
          model.checkBox({"EQcorrectionsRatio", "Bias Suggestions correct to QELM Loudness ISO226 Fletcher Ratio",
                          pages::kSuggestionOptions, "Bias Suggestions"},
                         true)),
      weightingChart_(model.chart({"WeightingChart", "ISO226 Fletcher Munson Weighting", pages::kWeighting, ""}, 5)) {
  meanDifferenceLabel_ =
      &model.label({"eqcorrectionlevel1", "Mean Difference", pages::kMeasurements, "EQ Corrections"});
  int i = 0;
  for (const char* n : {"eqcorrectionlevelL", "eqcorrectionlevelR", "eqcorrectionlevelM"})
    compensationLabels_[0][std::size_t(i++)] = &model.label({n, "", pages::kMeasurements, "EQ Corrections"});
  i = 0;
  for (const char* n : {"EQcorrectionsLc", "EQcorrectionsRc", "EQcorrectionsMc", "EQcorrectionsLca", "EQcorrectionsRca",
                        "EQcorrectionsMca", "EQcorrectionsLcb", "EQcorrectionsRcb", "EQcorrectionsMcb"}) {
    // Three names fill one row, starting at row 1: the sixth name has i = 5, so it lands in row 2,
    // column 2, the mean.
    compensationLabels_[std::size_t(1 + i / 3)][std::size_t(i % 3)] =
        &model.label({n, "", pages::kEqOptions, "Bias Corrections"});
    ++i;
  }

  weightingChart_.setSeriesStyle(0, "Weighting Spectrum", true, colours::black());
  weightingChart_.setSeriesStyle(1, "Loudness Weighting Left", true, colours::blue());
  weightingChart_.setSeriesStyle(2, "Loudness Weighting Right", true, colours::red());
  weightingChart_.setSeriesStyle(3, "Parametric Left", true, colours::navy());
  weightingChart_.setSeriesStyle(4, "Parametric Right", true, colours::maroon());
  weightingChart_.setAxisY({true, 0, 1, false, "dB"});

  // The automatic-Q boxes mirror each other and act at the next recalculation.
  autoQ_.setReaction([this] { autoQMirror_.setChecked(autoQ_.isChecked(), Notify::Silent); });
  // Both directions update silently, so that one box does not set off the other's reaction in
  // turn.
  autoQMirror_.setReaction([this] { autoQ_.setChecked(autoQMirror_.isChecked(), Notify::Silent); });
  // The slider's position is written as integer text into the edit, where determineQ() takes the
  // manual Q from. The text follows even while settings load; only the change report is held back.
  qBar_.setReaction([this] {
    qEdit_.setText(QString::number(qBar_.position()), Notify::Silent);
    if (!status_.settingsLoading) inputs_.changed();
  });
  adjuster_.setReaction([this] {
    if (!status_.settingsLoading) inputs_.changed();
    adjusterText_.setText(fmt("%2.1f", adjuster_.position() / 10.0) + " dB");
  });
}

void EqSuggestion::clearBandValues() {
  gains = {};
  unlimited = {};
}

// Covers the whole row, not just the bands in use. Steps 12 and 14 can move gains past the limit
// of step 11, so a caller that needs the range guaranteed calls this after them.
void EqSuggestion::limitGains() {
  for (int k = 0; k <= kMaxBands + 1; ++k) {
    gains.left[k] = std::clamp(gains.left[k], -12.0f, 12.0f);
    gains.right[k] = std::clamp(gains.right[k], -12.0f, 12.0f);
  }
}

// Works on the stored spectra themselves: a shift made here is seen by all later readers of the
// slots, and a further call measures the gap that is left.
void EqSuggestion::alignLevels() {
  const Spectrum& src = slots_.source.spectrum;
  const Spectrum& ref = slots_.reference.spectrum;
  Curve d;
  for (int i = 0; i <= kPoints; ++i) {
    d.left[i] = ref.left[i] - src.left[i];
    d.right[i] = ref.right[i] - src.right[i];
    d.frequency[i] = src.frequency[i];
  }
  lowEndFill(d.left);
  lowEndFill(d.right);
  double sumL = 0, sumR = 0;
  for (int i = 1; i <= kPoints; ++i) {
    sumL += d.left[i];
    sumR += d.right[i];
  }
  // Positive when the Reference is louder: sums of 4000 and 2000 give (4 + 2) / 2 = 3 dB.
  meanDifference = float((sumL / 1000 + sumR / 1000) / 2);
  meanDifferenceLabel_->setText(fmt("%2.1f", meanDifference) + " dB");
  // One value moves both channels, which keeps the left/right balance of the shifted spectrum.
  const float shift = meanDifference;
  if (autoDeviation_.isChecked()) {
    for (int i = 1; i <= kPoints; ++i) {
      slots_.source.spectrum.left[i] += shift;
      slots_.source.spectrum.right[i] += shift;
    }
    // Accumulates over calls, so it holds the total shift and not just the latest one.
    slots_.sourceLevelShift += shift;
  }
  if (autoDeviation1_.isChecked()) {
    // The Reference moves toward the Source.
    for (int i = 1; i <= kPoints; ++i) {
      slots_.reference.spectrum.left[i] -= shift;
      slots_.reference.spectrum.right[i] -= shift;
    }
    slots_.referenceLevelShift -= shift;
  }
  // This is the gap before the shift. Step 2 rebuilds the levels from the moved spectra, but in
  // true mono mode it leaves the frequency row as set here.
  difference = d;
  levels_.computeLevelOffset();
}

double EqSuggestion::determineQ() { return automaticOrManualQ(autoQ_, qEdit_, layout_.bandCount); }

void EqSuggestion::differenceToBandGains() {
  const Spectrum& src = slots_.source.spectrum;
  const Spectrum& ref = slots_.reference.spectrum;
  // Step 2: the final difference spectrum.
  for (int i = 0; i <= kPoints; ++i) {
    if (trueMono_.isChecked()) {
      // Both channels get the average gap: +4 left and +2 right become +3 on each.
      const float m = ((ref.left[i] - src.left[i]) + (ref.right[i] + 0.00001f - src.right[i])) / 2;
      difference.left[i] = difference.right[i] = m;
    } else {
      difference.left[i] = ref.left[i] - src.left[i];
      difference.right[i] = ref.right[i] - src.right[i];
      difference.frequency[i] = src.frequency[i];
    }
  }
  lowEndFill(difference.left);
  lowEndFill(difference.right);
  parametric = difference;

  // Step 3: analyzer envelopes.
  std::array<double, kPoints + 1> envL{}, envR{};
  for (int k = 1; k <= kPoints; ++k) {
    // Kept in arrays because the envelopes enter twice, before smoothing here and on the smoothed
    // curve in step 5. If smoothing leaves a flat curve flat, a 2 dB gap with a 1 dB envelope ends
    // at 4 dB in parametric and at 3 dB in check.
    envL[k] = env_.analyzerLeft(k);
    envR[k] = env_.analyzerRight(k);
    difference.left[k] += float(envL[k]);
    difference.right[k] += float(envR[k]);
  }
  setGuards(difference);

  // Steps 4 and 5: the parametric curve, with the envelopes once more.
  parametricQ = determineQ();
  parametric = RangeSmooth(difference, parametricQ);
  for (int k = 1; k <= kPoints; ++k) {
    parametric.left[k] += float(envL[k]);
    parametric.right[k] += float(envR[k]);
  }

  // Step 6: the check curve.
  setGuards(difference);
  check = RangeSmooth(difference, determineQ());

  // Step 7: clipped, weighted and loudness weighting curves.
  for (int i = 0; i <= kPoints; ++i) {
    // The left row is enough, since the weighting spectrum is mono.
    const float w = weighting.left[i];
    for (int c = 0; c < 4; ++c) {
      const float lim = float(kClipLimits[c]);
      // A parametric value of 4.5 dB clips to 1, 3, 4.5 and 4.5; divided by the limits that is 1,
      // 1, 0.75 and 0.5, each times w. The loudness value below is half their mean, about 0.406 w,
      // and reaches about 0.5 w when all four limits clip.
      clippedLeft[c][i] = std::clamp(parametric.left[i], -lim, lim);
      clippedRight[c][i] = std::clamp(parametric.right[i], -lim, lim);
      weightedLeft[c][i] = std::fabs((clippedLeft[c][i] + 0.00001f) / lim) * w;
      weightedRight[c][i] = std::fabs((clippedRight[c][i] + 0.00001f) / lim) * w;
    }
    if (isoLoudness_.isChecked()) {
      loudnessLeft[i] =
          (weightedLeft[0][i] + 0.00001f + weightedLeft[1][i] + weightedLeft[2][i] + weightedLeft[3][i]) / 4 * 0.5f;
      loudnessRight[i] =
          (weightedRight[0][i] + 0.00001f + weightedRight[1][i] + weightedRight[2][i] + weightedRight[3][i]) / 4 * 0.5f;
    } else {
      // Zeroing matters because step 8 and the chart read these rows whether the option is on or
      // off.
      loudnessLeft[i] = loudnessRight[i] = 0;
    }
  }

  // Step 8: suggested band gains.
  const FrequencyGrid grid;
  int s = 0, e = 0;
  const bool iso = isoLoudness_.isChecked(), isoSpectrum = isoSpectrum_.isChecked();
  for (int k = 0; k <= layout_.bandCount; ++k) {
    // Edges are held to 5..20000 Hz, so a band partly outside that range is averaged over its
    // inner part.
    double lo = std::max(std::min(layout_.lowerEdge(k), 20000.0), 5.0);
    double hi = std::max(std::min(layout_.upperEdge(k), 20000.0), 5.0);
    BandPointRange(grid, lo, hi, s, e);
    const int n = e - s + 1;
    // A band narrower than the point spacing may hold no point; it gets 0 dB instead of a division
    // by zero.
    if (n <= 0) {
      gains.left[k] = gains.right[k] = 0;
      continue;
    }
    double aL = 0, aR = 0, bL = 0, bR = 0;
    for (int j = s; j <= e; ++j) {
      // This branch averages the raw spectra, so the Q-factor reaches the gains only through the
      // loudness curves. With means of -40 for the Reference, 1 for the envelope, 0.5 for loudness
      // and -44 for the Source, the gain is -38.5 + 44 = 5.5 dB.
      if (iso) {
        double rl = ref.left[j] + env_.analyzerLeft(j), rr = ref.right[j] + env_.analyzerRight(j);
        if (isoSpectrum) {
          rl += loudnessLeft[j];
          rr += loudnessRight[j];
        }
        aL += rl;
        aR += rr;
        bL += src.left[j];
        bR += src.right[j];
      } else {
        // parametric is already a difference, so bL and bR stay 0 and the gain is the plain band
        // mean. The loudness rows were zeroed in step 7 for this case and add nothing.
        aL += parametric.left[j] + (isoSpectrum ? loudnessLeft[j] : 0.0f);
        aR += parametric.right[j] + (isoSpectrum ? loudnessRight[j] : 0.0f);
      }
    }
    gains.left[k] = float(aL / n - bL / n);
    gains.right[k] = float(aR / n - bR / n);
    if (iso && trueMono_.isChecked()) {
      // True mono: one gain for both channels here too, as the parametric curve has.
      gains.left[k] = gains.right[k] = (gains.left[k] + gains.right[k]) / 2;
    }
  }

  // The weighting chart.
  QVector<ChartPoint> pts[5];
  for (int i = 1; i <= kPoints; ++i) {
    const QString label = fmt("%3.0f", weighting.frequency[i]) + " Hz";
    pts[0].append({double(i), (weighting.left[i] + weighting.right[i]) / 2.0, label});
    pts[1].append({double(i), loudnessLeft[i], label});
    pts[2].append({double(i), loudnessRight[i], label});
    pts[3].append({double(i), parametric.left[i], label});
    pts[4].append({double(i), parametric.right[i], label});
  }
  // The series order must match the styles set in the constructor.
  for (int s2 = 0; s2 < 5; ++s2) weightingChart_.setPoints(s2, std::move(pts[s2]));
}

// Changes the gains in place and so expects fresh ones from differenceToBandGains().
void EqSuggestion::adjustCutAndLimit() {
  const int n = layout_.bandCount;
  // Step 9: adjuster.
  const float offset = adjuster_.position() / 10.0f;
  for (int k = 0; k <= n; ++k) {
    gains.left[k] += offset;
    gains.right[k] += offset;
  }
  adjusterText_.setText(fmt("%2.1f", offset) + " dB");
  // Copied at this point because all that follows alters gains, while unlimited must keep the
  // values before cut and limit.
  unlimited = gains;

  // Step 10: low cut by the band's centre frequency.
  for (int k = 0; k <= n; ++k) {
    const double c = layout_.table[k];
    // The ticked filters add up: a 20 Hz band with the first two on loses 24 dB, a 10 Hz band with
    // the first three loses 36 dB.
    float cut = 0;
    if (cut30_.isChecked() && c < 30) cut += 12;
    if (cut25_.isChecked() && c < 25) cut += 12;
    if (cut20_.isChecked() && c < 15) cut += 12;
    // A graded cut on top of the others: a 25 Hz band loses 0.707 dB, a 20 Hz band 6.707 dB and a
    // 10 Hz band 11.707 dB.
    if (cut15_.isChecked()) {
      if (c > 24.9999 && c < 30) cut += 0.707f;
      if (c > 14.9999 && c < 25) cut += 6.707f;
      if (c < 15) cut += 11.707f;
    }
    gains.left[k] -= cut;
    gains.right[k] -= cut;
  }

  // Step 11: limit.
  for (int k = 0; k <= n; ++k) {
    // Limiting comes after the cut, so +3 dB with a 24 dB cut stops at -12 dB. The envelopes of
    // step 12 come later and can exceed the range again.
    gains.left[k] = std::clamp(gains.left[k], -12.0f, 12.0f);
    gains.right[k] = std::clamp(gains.right[k], -12.0f, 12.0f);
  }

  // Step 12: DSP-EQ envelopes, their mean over the band's share of positions 1..1000.
  if (n <= 0) return;
  // The return above also keeps a band count of 0 out of the divisions by n.
  const EnvelopeSet& d = env_.dspEq;
  for (int k = 0; k <= n; ++k) {
    // With n = 10, band 3 covers positions 300 to 400. Both ends are included, so position 400
    // also opens band 4. Position 0 is replaced by 1.
    int a = int(std::trunc(1000.0 / n * k));
    if (a == 0) a = 1;
    const int b = int(std::trunc(1000.0 / n + a));
    double c = 0, l = 0, r = 0;
    int count = 0;
    for (int x = a; x <= b; ++x, ++count) {
      // Envelope values are hundredths of a dB: 150 adds 1.5 dB.
      c += d.centre->valueAt(x) / 100.0;
      l += d.left->valueAt(x) / 100.0;
      r += d.right->valueAt(x) / 100.0;
    }
    if (count == 0) continue;
    // The centre envelope moves both channels and adds to the left and right ones when these are
    // on too.
    if (d.centreOn->isChecked()) {
      gains.left[k] += float(c / count);
      gains.right[k] += float(c / count);
    }
    if (d.leftOn->isChecked()) gains.left[k] += float(l / count);
    if (d.rightOn->isChecked()) gains.right[k] += float(r / count);
  }
}

// The last ticked box wins, not the highest frequency: the first and third together give 14, and
// the fourth gives 29 whatever else is ticked. compensate() uses the result to leave the lowest
// bands out of its means.
double EqSuggestion::lowCutoffFrequency() const {
  double cutoff = 5;
  if (cut30_.isChecked()) cutoff = 29;
  if (cut25_.isChecked()) cutoff = 24;
  if (cut20_.isChecked()) cutoff = 14;
  if (cut15_.isChecked()) cutoff = 29;
  return cutoff;
}

// Returns a quarter of the weighted mean gain and changes nothing: gains of 4 and 2 dB with weight
// 1 average 3 and yield 0.75 dB. The divisor is the number of bands above the cutoff, not the sum
// of the weights, so a band of weight 0 still pulls the result toward 0.
Compensation EqSuggestion::compensate(const std::function<double(int k, double c)>& weight) const {
  const double cutoff = lowCutoffFrequency();
  double sl = 0, sr = 0;
  int n = 0;
  for (int k = 0; k <= layout_.bandCount; ++k) {
    const double c = layout_.table[k];
    // Skipped bands do not reach the weight function, which matters for weights that remember
    // earlier calls.
    if (c <= cutoff) continue;
    const double w = weight(k, c);
    sl += gains.left[k] * w;
    sr += gains.right[k] * w;
    ++n;
  }
  Compensation out;
  // With no band above the cutoff the result is all zeros, and subtracting it has no effect.
  if (n == 0) return out;
  out.left = float(sl / n * 0.25);
  out.right = float(sr / n * 0.25);
  out.mean = (out.left + out.right) / 2;
  return out;
}

void EqSuggestion::compensation1() {
  compensation[0] = compensate([](int, double c) { return compensationWeight(c); });
  // The display covers all three values, so the second and third still show their previous state
  // until compensations2And3() runs.
  showCompensations();
}

// compressorBands must be filled before this call; with a count of 0 the third compensation is 0.
// The lookup reads edges[m + 1] from ten entries, so the count may be at most 8.
void EqSuggestion::compensations2And3() {
  // Together with the quarter in compensate() this is a sixteenth of the mean gain: 4 dB gives
  // 0.25 dB.
  compensation[1] = compensate([](int, double) { return 0.25; });
  int band = 0;  // the band found for an earlier entry stays in use
  // Relies on compensate() visiting bands in table order. A centre exactly on an edge or above the
  // last one matches no range and reuses the band found before; until a first match the weight is
  // 0.
  compensation[2] = compensate([this, &band](int, double c) {
    for (int m = 1; m <= compressorBands.count; ++m)
      if (compressorBands.edges[m] < c && c < compressorBands.edges[m + 1]) {
        band = m;
        break;
      }
    return band > 0 ? 1.25 * compressorBands.isoRatio[band - 1] : 0.0;
  });
  showCompensations();
}

void EqSuggestion::showCompensations() {
  auto show = [](const std::array<Label*, 3>& labels, const Compensation& c) {
    const float values[3] = {c.left, c.right, c.mean};
    for (std::size_t k = 0; k < 3; ++k) labels[k]->setText(fmt("%2.2f", values[k]) + " dB");
  };
  show(compensationLabels_[0], compensation[0]);
  // The first compensation appears twice, on the measurements page and on the EQ options page.
  show(compensationLabels_[1], compensation[0]);
  show(compensationLabels_[2], compensation[1]);
  show(compensationLabels_[3], compensation[2]);
}

// Only the mean is subtracted, equally from both channels, so their balance stays. Bands below the
// cutoff are shifted too, although they did not count in the mean. No limit follows here.
void EqSuggestion::subtractCompensations() {
  const bool use[3] = {corrections_.isChecked(), correctionsFactor_.isChecked(), correctionsRatio_.isChecked()};
  for (int c = 0; c < 3; ++c) {
    if (!use[c]) continue;
    for (int k = 0; k <= layout_.bandCount; ++k) {
      gains.left[k] -= compensation[c].mean;
      gains.right[k] -= compensation[c].mean;
    }
  }
}

// All compensations are computed before the first is subtracted, since each is averaged from the
// gains that subtraction changes.
void EqSuggestion::ComputeEqSuggestion() {
  alignLevels();
  differenceToBandGains();
  adjustCutAndLimit();
  compensation1();
  compensations2And3();
  subtractCompensations();
}

// The horizontal position is the band number, so bands are evenly spaced whatever their
// frequencies.
void drawSuggestedBandGains(Chart& chart, const BandLayout& layout, const BandGainPair& gains) {
  QVector<ChartPoint> left, right, zero;
  for (int k = 0; k <= layout.bandCount; ++k) {
    const QString label = fmt("%3.0f", layout.table[k]) + " Hz";
    left.append({double(k), gains.left[k], label});
    right.append({double(k), gains.right[k], label});
    zero.append({double(k), 0, label});
  }
  chart.setPoints(0, std::move(left));
  chart.setPoints(1, std::move(right));
  chart.setPoints(2, std::move(zero));
}

}  // namespace qelm
