#pragma once
// An overflow indicator: green when clear, red when set. The state is an atomic so the pulling
// thread may set it; the LEDs showing it are refreshed only when it changes.

#include <QStringList>
#include <atomic>

#include "core/control_model.h"

namespace qelm {

class Indicator {
 public:
  // Declares the LEDs of `names` that do not exist yet on `page`.
  void bind(ControlModel& model, const QStringList& names, const QString& page, const QString& group);
  bool isRed() const { return red_.load(); }
  void set(bool red);
  void addReaction(std::function<void()> fn);

 private:
  std::atomic<bool> red_{false};
  QVector<Led*> leds_;
};

}  // namespace qelm
