/*
 * Fills the status bar from the controls with an empty page path. Progress bars become spinners or
 * gauges, and the other controls get their widget from buildControlWidget. The first label
 * stretches on the left, while the rest are added as permanent widgets on the right, in model
 * order.
 */
#include "ui/status_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "ui/control_binding.h"
#include "ui/control_widgets.h"
#include "ui/spinner_widget.h"

namespace qelm {

namespace {

// The circular progress controls only say whether something runs: enabled or not.
bool isSpinner(const Control& c) { return c.name().startsWith("AdvCircularProgress"); }

QWidget* gauge(ProgressBar& c) {
  auto* w = new QProgressBar;
  w->setObjectName(c.name());
  w->setFixedWidth(70);
  w->setMaximumHeight(18);
  w->setTextVisible(true);
  w->setFormat("%p%");
  w->setToolTip("Load");
  new ControlBinding(c, w, [w, &c] {
    // The range is set before the value, because QProgressBar ignores a value outside its current
    // range. A negative maximum is treated as 0, which also keeps the bounds of the clamp below in
    // order.
    if (w->maximum() != c.maximum()) w->setRange(0, std::max(0, c.maximum()));
    w->setValue(std::clamp(c.position(), 0, std::max(0, c.maximum())));
  });
  return w;
}

}  // namespace

void buildStatusArea(QStatusBar* bar, const ControlModel& model) {
  bar->setSizeGripEnabled(true);
  bool lineTaken = false;
  QHBoxLayout* pair = nullptr;  // an indicator and its lamp sit together
  for (Control* c : model.onPage(QString())) {
    // Menu items without a page are the menus of the menu bar.
    if (c->kind() == ControlKind::MenuItem) continue;
    if (c->kind() == ControlKind::ProgressBar) {
      auto& p = static_cast<ProgressBar&>(*c);
      if (isSpinner(p)) {
        auto* s = new SpinnerWidget;
        s->setObjectName(p.name());
        // A spinner shows no value, so there is nothing for a callback to copy.
        new ControlBinding(p, s, nullptr);
        bar->addPermanentWidget(s);
      } else {
        bar->addPermanentWidget(gauge(p));
      }
      continue;
    }
    ControlWidget w = buildControlWidget(*c);
    if (!w.widget) continue;
    if (c->kind() == ControlKind::Label && !lineTaken) {
      // The first label is the status line and takes the room that is left.
      lineTaken = true;
      w.widget->setMinimumWidth(200);
      bar->addWidget(w.widget, 1);
      continue;
    }
    if (c->kind() == ControlKind::RadioButton) {
      auto* pairBox = new QWidget;
      pair = new QHBoxLayout(pairBox);
      pair->setContentsMargins(4, 0, 4, 0);
      pair->setSpacing(4);
      pair->addWidget(w.widget);
      bar->addPermanentWidget(pairBox);
      continue;
    }
    if (c->kind() == ControlKind::Led && pair) {
      pair->addWidget(w.widget);
      pair = nullptr;
      continue;
    }
    // Reaching this point ends the pairing, so a later lamp stands alone. Progress bars and the
    // first label continue earlier and leave a waiting indicator open for its lamp.
    pair = nullptr;
    if (auto* button = qobject_cast<QPushButton*>(w.widget)) button->setMinimumWidth(130);
    if (w.caption) bar->addPermanentWidget(w.caption);
    bar->addPermanentWidget(w.widget);
  }
}

}  // namespace qelm
