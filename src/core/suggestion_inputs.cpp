#include "core/suggestion_inputs.h"

#include <utility>

namespace qelm {

SuggestionInputs::Batch::Batch(SuggestionInputs& inputs) : inputs_(inputs) { ++inputs_.held_; }

SuggestionInputs::Batch::~Batch() {
  if (--inputs_.held_ == 0 && inputs_.pending_ && !inputs_.running_) inputs_.run();
}

void SuggestionInputs::subscribe(std::function<void()> recalculate) { recalculate_ = std::move(recalculate); }

void SuggestionInputs::changed() {
  if (held_ > 0) {
    pending_ = true;
    return;
  }
  run();
}

void SuggestionInputs::run() {
  struct Running {  // also when a recalculation throws
    SuggestionInputs& in;
    explicit Running(SuggestionInputs& i) : in(i) {
      in.running_ = true;
      ++in.held_;
    }
    ~Running() {
      --in.held_;
      in.pending_ = false;
      in.running_ = false;
    }
  } running(*this);
  // A change the recalculation raises itself gets one more run; one raised by that run is
  // dropped, so a step that always changes an input cannot loop.
  for (int pass = 0; pass < 2; ++pass) {
    pending_ = false;
    ++runs_;
    if (recalculate_) recalculate_();
    if (!pending_) break;
  }
}

}  // namespace qelm
