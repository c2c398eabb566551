#pragma once
// "Buffers to Charts and Graphs": the smoothed Source and the Adjusted Reference, the deviation
// figures between Source and Reference, and every chart of the slots with its selectors.

#include <array>
#include <functional>

#include "analysis/band_layout.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "suggest/compressor_layout.h"
#include "suggest/compressor_suggestion.h"
#include "suggest/eq_suggestion.h"
#include "suggest/suggestion_envelopes.h"

namespace qelm {

// Smooths one spectrum over [f - f/Q, f + f/Q] (Q limited to 0.1..20000); point 0 takes point 1
// and points 1..5 take point 6.
void smoothSpectrum(const Spectrum& in, double q, Spectrum& out);

struct DeviationFigures {
  double meanLeft = 0, meanRight = 0;  // mean |Source - Reference|
  double maxLeft = 0, maxRight = 0;
  double relativeLeft = 0, relativeRight = 0;  // % of the mean |Reference|
};
DeviationFigures deviationFigures(const Spectrum& source, const Spectrum& reference);

class SlotCharts {
 public:
  SlotCharts(ControlModel& model, Status& status, SuggestionInputs& inputs, Slots& slots, BandLayout& layout,
             EqSuggestion& eq, SuggestionEnvelopes& envelopes, CompressorLayout& compressorLayout,
             CompressorSuggestion& compressor);

  // Run by the suggestion recalculation. Throws std::runtime_error when the manual Q is not an integer.
  void BuffersToChartsAndGraphs();

  double spectrumQ = 0;    // Qc of the last run
  double chartOffset = 0;  // M of the last run
  DeviationFigures figures;

  // The spectrum, EQ suggestion and compression charts and the Source's and the Reference's
  // loudness, in the order a printed set shows them.
  std::array<const Chart*, 5> printedCharts() const {
    return {&spectrumChart_, &eqChart_, &perBandChart_, &sourceLoudnessChart_, &referenceLoudnessChart_};
  }
  // "Show Logarithmic Scales in Charts", which the weighting chart follows too.
  const CheckBox& logScalesBox() const { return logScales_; }
  // The manual spectrum Q-factor `SpectrumQfactorx`, which start-up resets.
  Edit& qFactorEdit() { return qEdit_; }

 private:
  double determineSpectrumQ();
  void applySelectors();
  void showFigures(bool both);
  void drawSpectrum(bool source, bool reference);
  void drawEq(bool both);
  void drawBands();
  void drawSignals();
  void drawLoudness(Chart& chart, const Signals& signals, bool loaded);
  void drawPerBand();
  void recalc() {
    if (!status_.settingsLoading) inputs_.changed();
  }

  ControlModel& model_;
  Status& status_;
  SuggestionInputs& inputs_;
  Slots& slots_;
  BandLayout& layout_;
  EqSuggestion& eq_;
  SuggestionEnvelopes& env_;
  CompressorLayout& compressorLayout_;
  CompressorSuggestion& compressor_;
  CheckBox& logScales_;
  CheckBox& autoQ_;
  Edit& qEdit_;
  ComboBox &spectrumView_, &spectrumSource_, &spectrumReference_, &spectrumEqCurve_, &spectrumChannels_;
  ComboBox &eqChartView_, &eqChartSuggestion_, &eqChartFinal_, &eqChartChannels_, &eqChartCompressor_;
  ComboBox& graphicEqView_;
  ComboBox& signalsView_;
  std::array<Label*, 6> figureLabels_{};
  Chart &spectrumChart_, &eqChart_, &bandChart_, &signalsChart_, &perBandChart_;
  Chart &sourceLoudnessChart_, &referenceLoudnessChart_;  // `Chart3`, `Chart24`
  QVector<QString> pointLabels_;
};

}  // namespace qelm
