#pragma once
// Stored options of the analysis and slot pages that no other part of the analysis declares.

#include "core/control_model.h"

namespace qelm {

struct AnalysisOptions {
  explicit AnalysisOptions(ControlModel& model);
  CheckBox& correctVoid;  // CorrectVoid: the loudness scan fills a near-silent channel from the other
};

}  // namespace qelm
