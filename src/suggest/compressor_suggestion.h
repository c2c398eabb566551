#pragma once
// The compressor suggestion: per compressor band, statistics of what the EQ cannot fix, a
// threshold per channel, and from it ratio, attack and release for the multiband compressor.

#include <QObject>
#include <array>
#include <functional>

#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "suggest/compressor_layout.h"
#include "suggest/eq_suggestion.h"
#include "suggest/loudness_curves.h"

namespace qelm {

// Column captions of the compressor band table, columns 1..20.
const std::array<const char*, 20>& compressorTableCaptions();
enum CompressorColumn {
  LEff = 1,
  REff,
  LAve,
  RAve,
  LMin,
  RMin,
  LRms,
  RRms,
  LRMax,
  RRMax,
  LMax,
  RMax,
  AMono,
  CMono,
  CLeft,
  CRight,
  ColX,
  ColY,
  Freq1,
  Freq2
};

// Settings the suggestion gives each band index 0..10, left [0] and right [1].
struct SuggestedBand {
  std::array<double, 2> threshold{32768, 32768};
  std::array<double, 2> ratio{2, 2};
  std::array<double, 2> attack{10, 10};
  std::array<double, 2> release{100, 100};
};

// Values the compressor's automatic gain control starts from.
struct AgcStartValues {
  std::array<std::array<double, 2>, 11> averageReduction{};  // dB, per band index 0..10
  bool fromSuggestion = false;
};

// Factor values of the 11-item AGC selectors and of the threshold-control list.
const std::array<double, 11>& agcFactorValues();
const std::array<double, 9>& agcThresholdControlValues();
// The sub-band factors s1..s8 of a compression setup item.
std::array<double, 8> compressionSetupFactors(int item);
// The band factors bf(1..n) from s1..s8 (index 0 unused).
std::array<double, 9> bandFactors(const std::array<double, 8>& s, int n);

class CompressorSuggestion : public QObject {
  Q_OBJECT

 public:
  CompressorSuggestion(ControlModel& model, Status& status, SuggestionInputs& inputs, Slots& slots,
                       CompressorLayout& layout, EqSuggestion& eq, LoudnessCurves& curves);

  // Selector factors.
  double thresholdFactor = 1, ratioFactor = 1, curveFactor = 1, thresholdControl = 1;
  std::array<double, 8> subBand{1, 1, 1, 1, 1, 1, 1, 1};
  std::array<double, 9> bandFactor{1, 1, 1, 1, 1, 1, 1, 1, 1};

  Curve compression;                    // compression data per point
  std::array<int, 11> first{}, last{};  // a(m), b(m)
  // Per-band statistics, bands 1..10.
  std::array<float, 11> isoMean{}, isoMin{}, isoMax{}, isoRange{}, isoSpread{}, isoRatio{}, isoFactor{};
  std::array<float, 11> dataMean{}, dataMin{}, dataMax{}, dataSpan{}, dataFactor{}, dataRatio{};
  std::array<int, 11> counts{};
  // Compressor band table: bands 1..8 (rows 0, 9 and 10 stay 0), columns 1..20.
  std::array<std::array<float, 21>, 11> table{};

  std::array<SuggestedBand, 11> suggested{};
  AgcStartValues agcStart;

  void ReadSelectorFactors();            // step 0
  void ComputeCompressorStatistics();    // steps 1..6
  void ComputeBandTableAndThresholds();  // steps 7, 8
  void SuggestCompressorSettings();      // step 9
  void StartAgcFromSuggestion();         // step 10
  std::array<float, 3> effect() const { return {table[1][LEff], table[2][LEff], table[3][LEff]}; }

  // The automatic-gain edits of bands 1..8 and their "Auto" boxes, which the band wheels write.
  struct AutoEdits {
    std::array<Edit*, 9> ratio{}, attack{}, decay{};
  };
  const AutoEdits& autoEdits() const { return autoEdits_; }
  CheckBox& autoRatioBox() { return autoRatio_; }
  CheckBox& autoAttackBox() { return autoAttack_; }
  CheckBox& autoDecayBox() { return autoDecay_; }

 Q_SIGNALS:
  // What the compressor's bands and processor take from a new suggestion: a band's state starts
  // again, the suggested settings, the AGC's start values.
  void bandStateReset(int band);
  void settingsSuggested(const std::array<qelm::SuggestedBand, 11>& settings);
  void agcStarted(const qelm::AgcStartValues& start);

 private:
  void computeBandRanges(bool singleBandRule);
  void showStatistics();
  double manual(const Edit* edit) const;
  Status& status_;
  SuggestionInputs& inputs_;
  Slots& slots_;
  CompressorLayout& layout_;
  EqSuggestion& eq_;
  LoudnessCurves& curves_;
  ComboBox &factor_, &ratio_, &curve_, &thControl_, &setup_;
  CheckBox &dataLow_, &dataHigh_, &factorLimit_, &mono_, &autoRatio_, &autoAttack_, &autoDecay_, &v2_, &agcStart_;
  CheckBox& trueMono_;
  AutoEdits autoEdits_;
  // Per band 1..8: the four band-point labels and the ISO and compression statistics.
  static constexpr std::array<const char*, 6> kStatistics = {"RMS", "Low", "High", "diff", "ratio", "factor"};
  std::array<std::array<Label*, 4>, 9> bandPoints_{};
  std::array<std::array<Label*, 6>, 9> isoStatistics_{}, compressionStatistics_{};
};

}  // namespace qelm
