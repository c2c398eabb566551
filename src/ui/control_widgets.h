#pragma once
// One widget per control, bound both ways: the widget shows the control's value and a user
// change goes to the control with Notify::React, so its reaction runs as in the window.

#include "core/control.h"

class QLabel;
class QWidget;

namespace qelm {

struct ControlWidget {
  QWidget* widget = nullptr;  // the control itself
  QLabel* caption = nullptr;  // caption shown beside or above it; nullptr when the widget shows it
  bool wide = false;          // charts, grids, memos and envelopes take the whole width of their box
};

// Builds the widget of any control kind but page controls (those are the page tabs).
// The widget's object name is the component name, so it can be found by it.
ControlWidget buildControlWidget(Control& control);

}  // namespace qelm
