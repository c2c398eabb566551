#include "ui/control_binding.h"

#include <QAction>
#include <QWidget>

#include "core/main_thread.h"

namespace qelm {

ControlBinding::ControlBinding(Control& control, QObject* view, std::function<void()> refresh)
    : QObject(view), control_(control), view_(view), refresh_(std::move(refresh)) {
  // Direct: only marks the refresh due and posts it; the refresh itself comes from the event loop.
  connect(
      &control, &Control::changed, this, [this] { schedule(); }, Qt::DirectConnection);
  refreshNow();
}

void ControlBinding::schedule() {
  // Changes queued behind this one are covered by the refresh, which reads the latest value.
  if (pending_) return;
  pending_ = true;
  postTo(this, [this] { refreshNow(); });
}

void ControlBinding::refreshNow() {
  // Cleared before the control is read: a change from now on schedules another refresh.
  pending_ = false;
  updating_ = true;
  const bool enabled = control_.isEnabled();
  const QString hint = control_.hint();
  if (auto* w = qobject_cast<QWidget*>(view_)) {
    if (w->isEnabled() != enabled) w->setEnabled(enabled);
    if (w->toolTip() != hint) w->setToolTip(hint);
  } else if (auto* a = qobject_cast<QAction*>(view_)) {
    if (a->isEnabled() != enabled) a->setEnabled(enabled);
    if (a->toolTip() != hint) a->setToolTip(hint);
  }
  if (refresh_) refresh_();
  updating_ = false;
}

}  // namespace qelm
