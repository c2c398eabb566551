#pragma once
// What the suggestions are computed from changed. Modules whose controls or data feed the
// suggestions call changed(); the suggestion engine subscribes once. Changes raised while a
// batch is held, or while the recalculation itself runs, are folded into one run at the end,
// on the same call stack, so results are there when the outermost call returns.

#include <functional>

namespace qelm {

class SuggestionInputs {
 public:
  // Holds recalculations back while a module changes several inputs; the outermost one to end
  // runs the recalculation once if anything changed.
  class Batch {
   public:
    explicit Batch(SuggestionInputs& inputs);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SuggestionInputs& inputs_;
  };

  // The one recalculation; a later subscription replaces an earlier one.
  void subscribe(std::function<void()> recalculate);
  // Recalculates now, or once when the outermost batch or the running recalculation ends.
  void changed();
  // Recalculations run so far.
  int runs() const { return runs_; }

 private:
  void run();
  std::function<void()> recalculate_;
  int held_ = 0;  // open batches, the running recalculation counts as one
  bool pending_ = false;
  bool running_ = false;
  int runs_ = 0;
};

}  // namespace qelm
