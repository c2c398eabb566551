#include "analysis/analysis_options.h"

#include "core/page_paths.h"

namespace qelm {

void declareAnalysisOptions(ControlModel& model) {
  const char* options = pages::kSuggestionOptions;
  model.checkBox({"CorrectVoid", "Correct Left and Right Voids", options, "Analyzer"}, true);
}

}  // namespace qelm
