#pragma once
// The controls of one page, laid out: one group box per group caption, in the order the groups
// first appear; small boxes in up to three columns (fewer when the page is narrow), boxes holding
// charts, grids, memos or envelopes across the whole width. The content scrolls when the page is
// too small for it.

#include "core/control_model.h"

class QWidget;

namespace qelm {

// nullptr when the page holds no controls of its own.
QWidget* buildPageContent(const ControlModel& model, const QString& pagePath);

}  // namespace qelm
