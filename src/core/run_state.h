#pragma once
// What the program is running, as the sequencer, the analyser, the renders and the window see it:
// one word of named flags, read and set from any thread.

#include <atomic>

namespace qelm {

class RunState {
 public:
  // A piece of work has set the busy state (the status line's "Busy"), not yet ended.
  bool busy() const { return has(kBusy); }
  // A mastering run (single or batch) is under way.
  bool mastering() const { return has(kMastering); }
  // A mastering sequence holds the program between its steps (analysis, hand-overs).
  bool sequenceRunning() const { return has(kSequence); }
  // Start-up is under way: the next idle state reports it as done.
  bool starting() const { return has(kStarting); }

  void setBusy(bool on) { set(kBusy, on); }
  void setMastering(bool on) { set(kMastering, on); }
  void setSequenceRunning(bool on) { set(kSequence, on); }
  void setStarting(bool on) { set(kStarting, on); }

 private:
  enum Flag : unsigned { kBusy = 1, kMastering = 2, kSequence = 4, kStarting = 8 };
  bool has(Flag f) const { return (bits_.load() & f) != 0; }
  void set(Flag f, bool on) {
    if (on)
      bits_.fetch_or(f);
    else
      bits_.fetch_and(~unsigned(f));
  }
  std::atomic<unsigned> bits_{0};
};

}  // namespace qelm
