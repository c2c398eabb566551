#pragma once
// The status bar below the pages: the controls that belong to no page (status line, processing
// and activity indicators, state button, spinners and load gauges), in declaration order.

#include "core/control_model.h"

class QStatusBar;

namespace qelm {

void buildStatusArea(QStatusBar* bar, const ControlModel& model);

}  // namespace qelm
