/*
 * Ties one atomic flag to a list of LEDs, reusing those the model already has; addReaction reaches
 * only LEDs bound before it, so bind comes first.
 */
#include "dsp/indicator.h"

namespace qelm {

void Indicator::bind(ControlModel& model, const QStringList& names, const QString& page, const QString& group) {
  for (const QString& n : names) {
    Led* led = model.findAs<Led>(n);
    if (!led) led = &model.led({n, "", page, group}, true, colours::lime());
    leds_ << led;
  }
}

void Indicator::set(bool red) {
  if (red_.exchange(red) == red) return;
  for (Led* l : leds_) l->set(true, red ? colours::red() : colours::lime());
}

void Indicator::addReaction(std::function<void()> fn) {
  for (Led* l : leds_) l->setReaction(fn);
}

}  // namespace qelm
