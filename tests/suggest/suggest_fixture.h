/*
 * Builds the complete suggestion engine around one control model and gives tests short helpers to
 * load slots and set options. The constructor wires the parts together and applies fixed band and
 * compressor layouts, so each test starts from the same state. Helpers change controls silently,
 * which means nothing is recalculated until the test asks for it. Slots, inputs and gains are
 * shared by reference between the parts, so what one of them writes is seen by the others.
 */
#pragma once
// The suggestion engine wired as the program wires it (through the same function), with Source
// and Reference set directly.

#include <gtest/gtest.h>

#include "analysis/band_layout.h"
#include "suggest/compressor_suggestion.h"
#include "suggest/recalculation.h"
#include "suggest/suggestion_wiring.h"
#include "support/test_support.h"

namespace qelm::test {

struct SuggestFixture : ::testing::Test {
  SuggestFixture() {
    ensureApplication();
    wireSuggestions({layout, eq, curves, recalculation, grids, charts, texts});
    compressorLayout.apply(7);
    grid.copyTo(slots.buffer.spectrum);
    // The selector is set silently and the layout applied by a separate call, which keeps the two
    // in step without relying on the selector's reaction.
    layout.selector().setIndex(6, Notify::Silent);
    layout.ApplyBandLayout(6);
  }

  // Fills a slot with a flat spectrum (plus a per-point function) and marks it loaded.
  void fill(
      AnalysisRecord& slot, bool reference, float left, float right,
      const std::function<float(int)>& shape = [](int) { return 0.0f; }) {
    grid.copyTo(slot.spectrum);
    // Levels are written for points 1 to kPoints, and shape receives that same 1-based index.
    // Entry 0 is not touched.
    for (int i = 1; i <= kPoints; ++i) {
      slot.spectrum.left[i] = left + shape(i);
      slot.spectrum.right[i] = right + shape(i);
    }
    // Setting a name is what marks the slot as loaded, so it comes after the data is in place. The
    // bool parameter hides the member function of the same name inside this function.
    reference ? slots.setReferenceName("loaded.qlz") : slots.setSourceName("loaded.qlz");
  }
  void source(
      float left, float right, const std::function<float(int)>& shape = [](int) { return 0.0f; }) {
    fill(slots.source, false, left, right, shape);
  }
  void reference(
      float left, float right, const std::function<float(int)>& shape = [](int) { return 0.0f; }) {
    fill(slots.reference, true, left, right, shape);
  }
  // The name must belong to a check box in the model, because the result is dereferenced at once.
  CheckBox& box(const char* name) { return *model.findAs<CheckBox>(name); }
  // Clears the listed boxes and no others: AutoDeviation1 and Truemono, for example, keep their
  // state. Call it before enabling the option under test, or that option is cleared again.
  void allBiasOff() {
    for (const char* n : {"EQcorrections", "EQcorrectionsFactor", "EQcorrectionsRatio", "AutoDeviation",
                          "DSPEQlowcutoff15", "CopytoDSPEQ"})
      box(n).setChecked(false, Notify::Silent);
  }
  // Unchecks the preset box so that the typed Q is used in place of the automatic one. It takes
  // text rather than a number so that invalid input can be tested too.
  void manualQ(const QString& q) {
    box("EQpresethide1").setChecked(false, Notify::Silent);
    model.findAs<Edit>("eqqfactor")->setText(q, Notify::Silent);
  }

  // Declaration order matters from here on. Members are constructed from top to bottom and many
  // receive references to earlier ones, so moving one above something it uses would hand it an
  // object that does not exist yet.
  ControlModel model;
  ScriptedDialogs dialogs;
  Messenger messenger{&dialogs};
  Clock clock{0};
  Status status{model, messenger, clock};
  FrequencyGrid grid;
  // The layout and the copy step both get this same object, so a copied gain is visible through
  // either of them.
  BandGains dspGains;
  SuggestionInputs inputs;
  BandLayout layout{model, status, inputs, grid, dspGains};
  ProcessingState processingState;
  Slots slots{model, processingState};
  SuggestionEnvelopes envelopes{model, inputs};
  LevelStatistics levels{model, status, inputs, slots};
  EqSuggestion eq{model, status, inputs, slots, layout, envelopes, levels};
  AnalyzerFile analyzerFile{model, status, messenger, slots};
  ProgramFolder folder;
  LoudnessCurves curves{model, status, inputs, messenger, slots, layout, eq, analyzerFile, folder};
  EqCopy copy{model, status, inputs, slots, layout, dspGains, eq};
  CompressorLayout compressorLayout{model, status, inputs};
  CompressorSuggestion compressor{model, status, inputs, slots, compressorLayout, eq, curves};
  const ProcessingIndications& processing = ProcessingIndications::nothingBuilt();
  Recalculation recalculation{model, status, inputs, slots, layout, levels, eq, curves, copy, compressor, processing};
  // Takes the deviation table that lives inside recalculation, so it has to be declared after it.
  SuggestionGrids grids{
      model, status, inputs, layout, eq, compressorLayout, compressor, levels, recalculation.deviation};
  SuggestionTexts texts{model, status, slots, layout, eq, levels, compressorLayout, compressor, grids};
  SlotCharts charts{model, status, inputs, slots, layout, eq, envelopes, compressorLayout, compressor};
};

}  // namespace qelm::test
