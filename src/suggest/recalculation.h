#pragma once
// The single entry point of the suggestion engine: recomputes every suggestion from the current
// Source and Reference in a fixed order and refreshes what shows them.

#include <array>
#include <functional>

#include "analysis/band_layout.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "suggest/deviation_scores.h"
#include "suggest/eq_copy.h"
#include "suggest/eq_suggestion.h"
#include "suggest/level_statistics.h"
#include "suggest/loudness_curves.h"

namespace qelm {

// Steps that belong to other parts of the system; an empty hook is a part not built.
struct RecalculationHooks {
  std::function<void()> readSelectorFactors;               // compressor suggestion, step 0
  std::function<void()> compressorStatistics;              // compressor suggestion, steps 1..6
  std::function<void()> suggestCompressorSettings;         // compressor settings from the thresholds
  std::function<void()> compressorGridEdges;               // band edges into the compressor grid
  std::function<void()> compressorThresholds;              // compressor suggestion, steps 7 and 8
  std::function<std::array<float, 3>()> compressorEffect;  // "L Eff" of compressor bands 1..3
  std::function<void()> refreshGrids;                      // the suggestion grids
  std::function<void()> refreshCharts;                     // the spectrum charts of the slots
  std::function<void()> startAgcFromSuggestion;
  std::function<void()> writeSuggestionTexts;  // the texts; without it the equalisers are still rebuilt
  std::function<void()> refillSignTable;       // the analyser's reference sign table
  std::function<bool()> compressorHuntingMode;
  std::function<bool()> leftEqualiserEnabled;
  std::function<bool()> rightEqualiserEnabled;
  std::function<bool()> masteringStarting;  // a mastering run is being started
};

class Recalculation {
 public:
  // Subscribes to `inputs`: every change of the suggestion inputs runs RecalculateSuggestions.
  Recalculation(ControlModel& model, Status& status, SuggestionInputs& inputs, Slots& slots, BandLayout& layout,
                LevelStatistics& levels, EqSuggestion& eq, LoudnessCurves& curves, EqCopy& copy);

  RecalculationHooks hooks;
  DeviationTable deviation;

  // Runs every step, at once or, inside a batch of input changes, when the batch ends; an error
  // in a step ends the run with a status message and clears the indicators.
  void RecalculateSuggestions() { inputs_.changed(); }
  // Limits the suggested band gains and rebuilds both equalisers' items from them (unscaled).
  void applySuggestionToEqualisers();

 private:
  void recalculate();
  void runSteps();
  void indicatorsOff();
  ControlModel& model_;
  Status& status_;
  SuggestionInputs& inputs_;
  Slots& slots_;
  BandLayout& layout_;
  LevelStatistics& levels_;
  EqSuggestion& eq_;
  LoudnessCurves& curves_;
  EqCopy& copy_;
  RadioButton& busy_;
  Led& busyLed_;
  Led &eqLeftLed_, &eqRightLed_;
  Label& masteringStatus_;
  std::array<CheckBox*, 5> faderResets_{};
};

}  // namespace qelm
