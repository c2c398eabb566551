#pragma once
// One clock for every fixed pause and timer interval. Scale 1 is real time (the window); scale 0
// (headless default) keeps the order of steps but costs no wall time.

#include <QTimer>

namespace qelm {

class Clock {
 public:
  explicit Clock(double scale = 1.0) : scale_(scale) {}
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale < 0 ? 0 : scale; }
  int interval(int ms) const;  // scaled timer interval
  // Waits ms (scaled) while the event loop keeps running; at scale 0 it only processes pending events.
  void wait(int ms) const;
  void startTimer(QTimer& timer, int ms) const;

 private:
  double scale_;
};

// Lets the window repaint and buttons work during long work on the main thread.
void processPendingEvents();

}  // namespace qelm
