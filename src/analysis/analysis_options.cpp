#include "analysis/analysis_options.h"

#include "core/page_paths.h"

namespace qelm {

void declareAnalysisOptions(ControlModel& model) {
  const char* options = pages::kSuggestionOptions;
  model.sharedCheckBox({"CorrectVoid", "Correct Left and Right Voids", options, "Analyzer"}, true);
  model.sharedCheckBox({"Databasesound", "Source / Reference - Play Preview Audio Files", options, "Loading"}, false);
  model.sharedCheckBox({"BalanceReference1", "Loading - Balance Reference", options, "Loading"}, false);
  model.sharedCheckBox({"EQpresethide2", "Spectrum Automatic Q-factor", options, "Spectrum"}, true);
}

}  // namespace qelm
