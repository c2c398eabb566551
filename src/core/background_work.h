#pragma once
// Work that must not hold up the window: it runs on a worker thread while the calling (main)
// thread keeps processing its events, so the window repaints, the progress moves and Stop works.
// The work itself touches no control and no status; `tick` (on the calling thread) shows progress.

#include <chrono>
#include <functional>
#include <future>
#include <utility>

#include "core/clock.h"

namespace qelm {

template <class Work>
auto whileEventsRun(Work&& work, const std::function<void()>& tick = {}) {
  auto future = std::async(std::launch::async, std::forward<Work>(work));
  while (future.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    if (tick) tick();
    processPendingEvents();
  }
  return future.get();
}

}  // namespace qelm
