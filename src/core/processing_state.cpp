/*
 * Changes the atomic pass and activity values and signals them to observers.
 */
#include "core/processing_state.h"

namespace qelm {

bool ProcessingState::anyRunning() const {
  return running(Processor::Eq) || running(Processor::Compressor) || running(Processor::Loudness);
}

void ProcessingState::setPass(Processor p, RenderPass pass) {
  // exchange() returns the old value while storing the new one, so setting the same pass again
  // emits nothing.
  if (passes_[std::size_t(p)].exchange(pass, std::memory_order_relaxed) != pass) Q_EMIT passChanged(p, pass);
}

void ProcessingState::setActivity(Processor p, ChainActivity activity) {
  activities_[std::size_t(p)].store(activity, std::memory_order_relaxed);
  Q_EMIT activitySet(p, activity);
}

}  // namespace qelm
