/*
 * Scales nominal milliseconds into pauses and timer intervals and reads a monotonic or hand-set
 * time. wait() and startTimer() both go through interval(). Qt events are processed only on the
 * application's thread, so a wait elsewhere just sleeps.
 */
#include "core/clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qelm {

std::int64_t Clock::nowMs() const {
  if (manual_.load()) return manualMs_.load();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int Clock::interval(int ms) const { return int(std::lround(ms * scale_)); }

void Clock::wait(int ms) const {
  const int scaled = interval(ms);
  if (scaled <= 0) {
    processPendingEvents();
    return;
  }
  QDeadlineTimer deadline(scaled);
  while (!deadline.hasExpired()) {
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, int(std::max<qint64>(1, deadline.remainingTime())));
    }
    QThread::msleep(std::min<qint64>(5, std::max<qint64>(0, deadline.remainingTime())));
  }
}

void Clock::startTimer(QTimer& timer, int ms) const {
  // At scale 0 a 200 ms timer gets max(0, 50) = 50, while a 20 ms one stays at 20, since the floor
  // never exceeds ms.
  timer.start(std::max(interval(ms), std::min(ms, kDisplayFloorMs)));
}

void processPendingEvents() {
  auto* app = QCoreApplication::instance();
  if (app && QThread::currentThread() == app->thread()) QCoreApplication::processEvents();
}

}  // namespace qelm
