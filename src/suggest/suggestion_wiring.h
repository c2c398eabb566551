#pragma once
// The links between suggestion modules that construction order cannot give. The composition root
// and the suggestion tests both wire through here, so the tests run the engine as the program does.

#include "analysis/band_layout.h"
#include "suggest/eq_suggestion.h"
#include "suggest/loudness_curves.h"
#include "suggest/recalculation.h"
#include "suggest/slot_charts.h"
#include "suggest/suggestion_grids.h"
#include "suggest/suggestion_texts.h"

namespace qelm {

struct SuggestionModules {
  BandLayout& layout;
  EqSuggestion& eq;
  LoudnessCurves& curves;
  Recalculation& recalculation;
  SuggestionGrids& grids;
  SlotCharts& charts;
  SuggestionTexts& texts;
};

void wireSuggestions(const SuggestionModules& m);

}  // namespace qelm
