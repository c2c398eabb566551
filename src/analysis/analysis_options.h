#pragma once
// Stored options of the analysis and slot pages that no other part of the analysis declares.

#include "core/control_model.h"

namespace qelm {

void declareAnalysisOptions(ControlModel& model);

}  // namespace qelm
