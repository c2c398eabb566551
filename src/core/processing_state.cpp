#include "core/processing_state.h"

namespace qelm {

void ProcessingState::setEqMode(EqMode mode) {
  eqMode_.store(mode, std::memory_order_relaxed);
  Q_EMIT eqModeChanged(mode);
}

}  // namespace qelm
