#pragma once
// Waiting for another thread's next step when it comes within a few hundred microseconds (a
// render's hand-overs between two threads): spinning first, since waking a sleeping thread costs
// more than that on a virtual machine; then asleep, so a paused or slow partner leaves the core free.

#include <immintrin.h>

#include <atomic>

namespace qelm {

// Returns once `value` differs from `old`.
template <class T>
void waitForChange(const std::atomic<T>& value, T old) {
  for (int i = 0; i < 16000; ++i) {
    if (value.load(std::memory_order_acquire) != old) return;
    _mm_pause();
  }
  value.wait(old, std::memory_order_acquire);
}

}  // namespace qelm
