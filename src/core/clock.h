#pragma once
// One clock for every fixed pause and timer interval. Scale 1 is real time (the window); scale 0
// (headless default) keeps the order of steps but costs no wall time.

#include <QTimer>

#include <atomic>
#include <cstdint>

namespace qelm {

class Clock {
 public:
  explicit Clock(double scale = 1.0) : scale_(scale) {}
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale < 0 ? 0 : scale; }
  int interval(int ms) const;  // scaled timer interval
  // Waits ms (scaled) while the event loop keeps running; at scale 0 it only processes pending events.
  void wait(int ms) const;
  // Starts a periodic display timer (gauges, seek panels). Scaled like any interval, but never
  // below kDisplayFloorMs: at scale 0 a zero-interval timer would spin the event loop and take a
  // core from the renders while refreshing displays nobody can see at that rate.
  void startTimer(QTimer& timer, int ms) const;
  static constexpr int kDisplayFloorMs = 50;

  // Monotonic milliseconds for rate limits (display refreshes); safe from any thread. A test sets
  // the time by hand with setNow, after which only setNow and advance move it.
  std::int64_t nowMs() const;
  void setNow(std::int64_t ms) {
    manual_ = true;
    manualMs_ = ms;
  }
  void advance(std::int64_t ms) { manualMs_ += ms; }

 private:
  double scale_;
  std::atomic<bool> manual_{false};
  std::atomic<std::int64_t> manualMs_{0};
};

// Lets the window repaint and buttons work during long work on the main thread.
void processPendingEvents();

}  // namespace qelm
