/*
 * Recomputes the suggestions in one fixed sequence whenever the suggestion inputs change. The
 * buttons, the command and the menu item do not run the steps themselves: they call
 * RecalculateSuggestions(), which signals `inputs_`, and the subscription made in the constructor
 * leads back to recalculate(). That wraps runSteps() in a catch, so a failing step becomes a
 * status message. The steps pass their results on through the shared slots and the level,
 * equaliser and compressor objects, so each works on what the earlier ones left there.
 */
#include "suggest/recalculation.h"

#include <exception>

#include "core/page_paths.h"
#include "suggest/slot_charts.h"
#include "suggest/suggestion_grids.h"
#include "suggest/suggestion_texts.h"

namespace qelm {

Recalculation::Recalculation(ControlModel& model, Status& status, SuggestionInputs& inputs, Slots& slots,
                             BandLayout& layout, LevelStatistics& levels, EqSuggestion& eq, LoudnessCurves& curves,
                             EqCopy& copy, CompressorSuggestion& compressor, const ProcessingIndications& indications)
    : status_(status),
      inputs_(inputs),
      slots_(slots),
      layout_(layout),
      levels_(levels),
      eq_(eq),
      curves_(curves),
      copy_(copy),
      compressor_(compressor),
      indications_(indications),
      busy_(model.radio({"CalcSuggestion", "Suggestion", "", ""})),
      busyLed_(model.led({"CalcSuggestion1", "", "", ""})),
      eqLeftLed_(model.led({"EQstatusL", "EQ Left", pages::kEqPlayer, "Equalizer"}, false, colours::black())),
      eqRightLed_(model.led({"EQstatusR", "EQ Right", pages::kEqPlayer, "Equalizer"}, false, colours::black())),
      masteringStatus_(model.label({"Masteringsuggestionsstatusx", "Suggestions", pages::kMasterSingle, "Status"})) {
  // The callback keeps `this`, so the object has to stay alive and at its address for as long as
  // `inputs` can notify.
  inputs.subscribe([this] { recalculate(); });

  // The two buttons do nothing while the settings are being loaded.
  auto recalc = [this] {
    if (!status_.settingsLoading) RecalculateSuggestions();
  };
  for (const char* page : {pages::kSuggestionOptions, pages::kEqOptions})
    model.button({"", "Do Calculate Suggestion", page, "Suggestion"}).setReaction(recalc);
  model.command({"", "Do", pages::kSuggestionOptions, "Parametric EQ"},
                status_.reporting("QELM Status :  Parametric EQ Suggestions - Do Q-Factor.",
                                  [this] { RecalculateSuggestions(); }));
  model.menuItem({"", "Refresh", "QELM Menu/Suggestions", ""}).setReaction([this] {
    status_.report("QELM Status : Suggestions Refresh.");
    status_.showProgress(0);
    RecalculateSuggestions();
  });
}

const ProcessingIndications& ProcessingIndications::nothingBuilt() {
  struct None final : ProcessingIndications {
    bool compressorHunting() const override { return false; }
    bool leftEqualiserEnabled() const override { return false; }
    bool rightEqualiserEnabled() const override { return false; }
    bool masteringStarting() const override { return false; }
    std::vector<CheckBox*> tickedAgain() const override { return {}; }
  };
  // One shared instance with static lifetime, because Recalculation stores the result as a
  // reference.
  static const None none;
  return none;
}

void Recalculation::indicatorsOff() {
  busy_.setChecked(false);
  busyLed_.set(false, colours::navy());
}

// The gains are limited first because the two lambdas read `eq_.gains` while the filters are being
// rebuilt.
void Recalculation::applySuggestionToEqualisers() {
  eq_.limitGains();
  layout_.RebuildEqBandFilters([this](int k) { return double(eq_.gains.left[k]); },
                               [this](int k) { return double(eq_.gains.right[k]); });
}

// A std::exception ends the run at the step that threw it, for example automaticOrManualQ() when
// the Q edit holds no integer. What the earlier steps wrote stays in place; nothing is rolled
// back.
void Recalculation::recalculate() {
  try {
    runSteps();
  } catch (const std::exception& e) {
    status_.report(QString("QELM Analyzer : Suggestions stopped - %1").arg(e.what()));
    indicatorsOff();
  }
}

void Recalculation::runSteps() {
  // 1. Indicators and the boxes that every run ticks again.
  for (CheckBox* box : indications_.tickedAgain()) box->setChecked(true, Notify::Silent);
  busy_.setChecked(true);
  busyLed_.set(true, colours::red());

  // 2. Curves and selector factors.
  curves_.BuildLoudnessCurves();
  compressor_.ReadSelectorFactors();

  // 3. Mode label, equaliser LEDs, status.
  status_.compressorStatusLabel().setText(indications_.compressorHunting() ? "Hunting Mode" : "Record Mode.");
  const bool leftOn = indications_.leftEqualiserEnabled();
  const bool rightOn = indications_.rightEqualiserEnabled();
  eqLeftLed_.set(leftOn, leftOn ? colours::lime() : colours::black());
  eqRightLed_.set(rightOn, rightOn ? colours::lime() : colours::black());
  status_.report("QELM Analyzer : Suggestions Recalculated.");
  if (status_.run.mastering()) masteringStatus_.setText("Busy");

  // 4. Level statistics of each loaded slot.
  levels_.ComputeLevelStatistics();

  // 5..17. Everything that needs both slots.
  if (slots_.sourceLoaded() && slots_.referenceLoaded()) {
    // With only one slot loaded this whole block is skipped, and the run leaves `deviation` as it
    // found it.
    eq_.alignLevels();
    levels_.refreshLowHigh();
    eq_.differenceToBandGains();
    // (No sign table is refilled here: each analysis builds its own at its start.)
    eq_.adjustCutAndLimit();
    compressor_.ComputeCompressorStatistics();
    eq_.compensation1();
    // Called here so that the later compensations follow a fresh compressor suggestion, and again
    // after the block: twice in a run with both slots loaded, once otherwise.
    compressor_.SuggestCompressorSettings();
    if (views_.grids) views_.grids->showCompressorBandEdges();
    eq_.compensations2And3();
    eq_.subtractCompensations();
    compressor_.ComputeBandTableAndThresholds();
    // The initialisers are positional and mostly pointers into live engine data, so the scores see
    // the gains after the compensations were subtracted.
    DeviationInputs in{&eq_.difference,
                       &eq_.parametric,
                       &eq_.check,
                       &slots_.source.spectrum.left,
                       &slots_.source.spectrum.right,
                       &slots_.reference.spectrum.left,
                       &slots_.reference.spectrum.right,
                       compressor_.effect()};
    computeDeviationScores(in, deviation);
  }

  // 18..22.
  compressor_.SuggestCompressorSettings();
  if (views_.grids) views_.grids->RefreshSuggestionGrids();
  // Both branches limit the gains, since BuffersToChartsAndGraphs() does so first;
  // CopyEqSuggestion() below therefore follows the limiting either way.
  if (views_.charts)
    views_.charts->BuffersToChartsAndGraphs();
  else
    eq_.limitGains();
  if (copy_.copyAfterSuggestion()) copy_.CopyEqSuggestion();
  if (indications_.masteringStarting()) masteringStatus_.setText("Ok");
  compressor_.StartAgcFromSuggestion();

  // 23. Done.
  status_.report("QELM Analyzer : Suggestions Done.");
  // Cleared before the texts are written, so indicated() is already false during that last step.
  indicatorsOff();

  // 24. Texts and equaliser items.
  if (views_.texts)
    views_.texts->WriteSuggestionTexts();
  else
    applySuggestionToEqualisers();
  status_.repaint();
}

}  // namespace qelm
