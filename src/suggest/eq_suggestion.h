#pragma once
// The EQ suggestion: per point and per band, how far each channel of the Source must move to
// match the Reference.

#include <array>
#include <functional>

#include "analysis/band_layout.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "suggest/level_statistics.h"
#include "suggest/range_smooth.h"
#include "suggest/suggestion_envelopes.h"

namespace qelm {

using BandRow = std::array<float, kMaxBands + 2>;  // entries 0..101

struct BandGainPair {
  BandRow left{};
  BandRow right{};
};

struct Compensation {
  float left = 0, right = 0, mean = 0;
};

// What the compressor suggestion tells the EQ's third compensation: its bands' edges and iso ratios.
struct CompressorBandsView {
  int count = 0;                    // bands 1..count
  std::array<double, 10> edges{};   // edge(m), m = 1..count+1
  std::array<float, 9> isoRatio{};  // per band 1..count
};

// The fixed loudness reference table of the level compensations and its row weights.
struct LoudnessReferenceRow {
  double hz;
  double db;
};
const std::array<LoudnessReferenceRow, 20>& loudnessReferenceTable();
// The weight of the highest row whose frequency lies below c (75 / |row level|).
double compensationWeight(double c);

class EqSuggestion {
 public:
  EqSuggestion(ControlModel& model, Status& status, SuggestionInputs& inputs, Slots& slots, BandLayout& layout,
               SuggestionEnvelopes& envelopes, LevelStatistics& levels);

  // Inputs filled by other parts of the engine.
  Curve weighting;  // weighting spectrum: frequency and mono level (left = right)
  CompressorBandsView compressorBands;

  // Outputs.
  Curve difference;  // Reference - Source (+ analyzer envelopes)
  Curve parametric;
  Curve check;
  std::array<Row, 4> clippedLeft{}, clippedRight{}, weightedLeft{}, weightedRight{};  // limits 1, 3, 6, 9
  Row loudnessLeft{}, loudnessRight{};
  BandGainPair gains;      // suggested band gains, dB
  BandGainPair unlimited;  // after the adjuster, before low cut and limit
  std::array<Compensation, 3> compensation{};
  float meanDifference = 0;
  double parametricQ = 0;

  // The steps, in the order the recalculation interleaves them.
  void alignLevels();            // step 1
  void differenceToBandGains();  // steps 2..8
  void adjustCutAndLimit();      // steps 9..12
  void compensation1();          // step 13, first value
  void compensations2And3();     // step 13, other values
  void subtractCompensations();  // step 14
  // All steps in a row (when nothing else runs between them).
  void ComputeEqSuggestion();

  // Clears the per-band values (a layout change).
  void clearBandValues();
  // Limits every suggested band gain to -12..+12 dB.
  void limitGains();

  // Step 4; throws std::runtime_error when the manual Q is not an integer.
  double determineQ();

  // "True Mono Mode": the EQ copy, the compressor suggestion and the loudness scan follow it too.
  CheckBox& trueMono() { return trueMono_; }
  // `WeightingChart`, which the loudness curves draw the weighting spectrum into.
  Chart& weightingChart() { return weightingChart_; }
  // The manual Q-factor `eqqfactor`, which start-up resets.
  Edit& qFactorEdit() { return qEdit_; }

 private:
  double lowCutoffFrequency() const;
  Compensation compensate(const std::function<double(int k, double c)>& weight) const;
  void showCompensations();
  ControlModel& model_;
  Status& status_;
  SuggestionInputs& inputs_;
  Slots& slots_;
  BandLayout& layout_;
  SuggestionEnvelopes& env_;
  LevelStatistics& levels_;
  CheckBox &autoDeviation_, &autoDeviation1_, &trueMono_, &autoQ_, &autoQMirror_, &isoLoudness_, &isoSpectrum_;
  Edit& qEdit_;
  TrackBar& qBar_;
  TrackBar& adjuster_;
  Label& adjusterText_;
  CheckBox &cut30_, &cut25_, &cut20_, &cut15_;
  CheckBox &corrections_, &correctionsFactor_, &correctionsRatio_;
  Chart& weightingChart_;
  Label* meanDifferenceLabel_ = nullptr;                       // eqcorrectionlevel1
  std::array<std::array<Label*, 3>, 4> compensationLabels_{};  // levels, c, ca, cb: left, right, mean
};

// The suggested band gains into series 0 (left), 1 (right) and 2 (0 dB) of a chart, one point a
// band labelled with its frequency.
void drawSuggestedBandGains(Chart& chart, const BandLayout& layout, const BandGainPair& gains);

}  // namespace qelm
