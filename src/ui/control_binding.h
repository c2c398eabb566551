#pragma once
// Keeps one widget in step with one control. Controls change on the main thread (the audio side
// hands what it measures over through MainThreadCall); the widget is refreshed from the event loop,
// once per burst of changes, so a step that sets a chart a thousand times costs one repaint.

#include <QObject>
#include <functional>

#include "core/control.h"

namespace qelm {

class ControlBinding : public QObject {
  Q_OBJECT
 public:
  // `refresh` reads the control and writes the widget; it runs at once and after every change.
  // Enabled state and hint (tool tip) are kept in step here. The binding is a child of `view`
  // (a widget or an action) and ends with it.
  ControlBinding(Control& control, QObject* view, std::function<void()> refresh);

  // True while refresh() writes into the widget: widget signals seen then are echoes, not user input.
  bool updating() const { return updating_; }
  Control& control() const { return control_; }
  void refreshNow();

 private Q_SLOTS:
  void schedule();

 private:
  Control& control_;
  QObject* view_;
  std::function<void()> refresh_;
  // A refresh is posted; cleared before it reads the control.
  bool pending_ = false;
  bool updating_ = false;
};

}  // namespace qelm
