#pragma once
// Hands the latest value of a structure from one writer thread to one reader thread without locks:
// three copies, each owned by one side at a time, swapped through an atomic index. The reader
// always gets a whole value written by the writer, never a mix, and the writer never waits.

#include <array>
#include <atomic>

namespace qelm {

template <class T>
class TripleBuffer {
 public:
  // Writer: fill the back copy, then publish it.
  T& back() { return slots_[back_]; }
  void publish() { back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & kIndex; }

  // Reader: takes the newest published copy, if any; front() is the last one taken.
  bool update() {
    if (!(middle_.load(std::memory_order_relaxed) & kFresh)) return false;
    front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kIndex;
    return true;
  }
  const T& front() const { return slots_[front_]; }

 private:
  static constexpr unsigned kIndex = 3, kFresh = 4;
  std::array<T, 3> slots_{};
  unsigned back_ = 0, front_ = 1;
  std::atomic<unsigned> middle_{2};
};

}  // namespace qelm
