#pragma once
// An overflow indicator: green when clear, red when set. Any thread may set the state (the pulling
// thread does); the LEDs showing it belong to the main thread, which brings them in line at once
// when it sets the state itself, else at its next show().

#include <QStringList>
#include <atomic>

#include "core/control_model.h"

namespace qelm {

class Indicator {
 public:
  // Declares the LEDs of `names` that do not exist yet on `page`.
  void bind(ControlModel& model, const QStringList& names, const QString& page, const QString& group);
  bool isRed() const { return red_.load(); }
  // True when the state changed.
  bool set(bool red);
  // Main thread: the LEDs to the state.
  void show();
  void addReaction(std::function<void()> fn);

 private:
  std::atomic<bool> red_{false};
  bool shown_ = false;  // what the LEDs show; main thread
  QVector<Led*> leds_;
};

}  // namespace qelm
