#pragma once
// The single entry point of the suggestion engine: recomputes every suggestion from the current
// Source and Reference in a fixed order and refreshes what shows them.

#include <array>
#include <vector>

#include "analysis/band_layout.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "suggest/compressor_suggestion.h"
#include "suggest/deviation_scores.h"
#include "suggest/eq_copy.h"
#include "suggest/eq_suggestion.h"
#include "suggest/level_statistics.h"
#include "suggest/loudness_curves.h"

namespace qelm {

class SlotCharts;
class SuggestionGrids;
class SuggestionTexts;

// What shows a run's results. They are built after the recalculation (the grids show its
// deviation table), so they are bound afterwards; one not bound is a view not built.
struct SuggestionViews {
  SuggestionGrids* grids = nullptr;
  SlotCharts* charts = nullptr;      // without them the suggested gains are only limited
  SuggestionTexts* texts = nullptr;  // without them the equalisers are still rebuilt
};

// What the recalculation's indicators show of the parts built above the suggestion engine: the
// compressor, the equalisers and the mastering start. The composition root answers from them;
// `nothingBuilt()` answers for a suggestion engine on its own.
class ProcessingIndications {
 public:
  virtual bool compressorHunting() const = 0;  // the compressor's hunting mode is on
  virtual bool leftEqualiserEnabled() const = 0;
  virtual bool rightEqualiserEnabled() const = 0;
  virtual bool masteringStarting() const = 0;  // a mastering run is being started
  // The processors' and mastering's fader-reset and RMS-peak boxes, which every recalculation
  // ticks again; their owners give them their meaning.
  virtual std::vector<CheckBox*> tickedAgain() const = 0;
  static const ProcessingIndications& nothingBuilt();

 protected:
  ~ProcessingIndications() = default;
};

class Recalculation {
 public:
  // Subscribes to `inputs`: every change of the suggestion inputs runs RecalculateSuggestions.
  Recalculation(ControlModel& model, Status& status, SuggestionInputs& inputs, Slots& slots, BandLayout& layout,
                LevelStatistics& levels, EqSuggestion& eq, LoudnessCurves& curves, EqCopy& copy,
                CompressorSuggestion& compressor, const ProcessingIndications& indications);
  void bind(const SuggestionViews& views) { views_ = views; }

  DeviationTable deviation;

  // Runs every step, at once or, inside a batch of input changes, when the batch ends; an error
  // in a step ends the run with a status message and clears the indicators.
  void RecalculateSuggestions() { inputs_.changed(); }
  // Limits the suggested band gains and rebuilds both equalisers' items from them (unscaled).
  void applySuggestionToEqualisers();
  // `Masteringsuggestionsstatusx`, which a mastering run's analysis sets as well.
  Label& masteringStatusLabel() { return masteringStatus_; }
  // `CalcSuggestion`, ticked while a recalculation runs.
  bool indicated() const { return busy_.isChecked(); }

 private:
  void recalculate();
  void runSteps();
  void indicatorsOff();
  Status& status_;
  SuggestionInputs& inputs_;
  Slots& slots_;
  BandLayout& layout_;
  LevelStatistics& levels_;
  EqSuggestion& eq_;
  LoudnessCurves& curves_;
  EqCopy& copy_;
  CompressorSuggestion& compressor_;
  const ProcessingIndications& indications_;
  SuggestionViews views_;
  RadioButton& busy_;
  Led& busyLed_;
  Led &eqLeftLed_, &eqRightLed_;
  Label& masteringStatus_;
};

}  // namespace qelm
