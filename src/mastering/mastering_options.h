#pragma once
// Stored options of automatic mastering, declared ahead of the sequencer that acts on them.

#include "core/control_model.h"

namespace qelm {

void declareMasteringOptions(ControlModel& model);

}  // namespace qelm
