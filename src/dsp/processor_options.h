#pragma once
// Stored options of the compressor's automatic gain control, of hunting and of the loudness
// processor, declared ahead of the processors that act on them.

#include "core/control_model.h"

namespace qelm {

void declareProcessorOptions(ControlModel& model);

}  // namespace qelm
