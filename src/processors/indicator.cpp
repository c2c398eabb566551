/*
 * Holds a red or lime state that may be set off the main thread; the LEDs are then repainted by a
 * later show.
 */
#include "processors/indicator.h"

#include "core/main_thread.h"

namespace qelm {

void Indicator::bind(ControlModel& model, const QStringList& names, const QString& page, const QString& group) {
  for (const QString& n : names) leds_ << &model.led({n, "", page, group}, true, colours::lime());
}

bool Indicator::set(bool red) {
  const bool changed = red_.exchange(red) != red;
  if (isMainThread()) show();
  return changed;
}

void Indicator::show() {
  const bool red = red_.load();
  // Skips the repaint when the LEDs already show this state, so frequent calls cost little.
  if (red == shown_) return;
  shown_ = red;
  for (Led* l : leds_) l->set(true, red ? colours::red() : colours::lime());
}

void Indicator::addReaction(std::function<void()> fn) {
  for (Led* l : leds_) l->setReaction(fn);
}

}  // namespace qelm
