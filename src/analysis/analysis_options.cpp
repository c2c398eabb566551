/*
 * Gets the CorrectVoid check box from the control model and keeps only a reference to it.
 */
#include "analysis/analysis_options.h"

#include "core/page_paths.h"

namespace qelm {

AnalysisOptions::AnalysisOptions(ControlModel& model)
    : correctVoid(model.checkBox({"CorrectVoid", "Correct Left and Right Voids", pages::kSuggestionOptions, "Analyzer"},
                                 true)) {}

}  // namespace qelm
