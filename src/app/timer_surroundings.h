#pragma once
// The session's answers to what the periodic timer follows of the parts built above the core: the
// suggestions' recalculation indicator and the analyser's step label. The session builds these
// parts after the timer and starts the timer only once they stand.

#include "analysis/analyser.h"
#include "core/always_timer.h"
#include "suggest/recalculation.h"

namespace qelm {

class SessionTimerSurroundings final : public TimerSurroundings {
 public:
  SessionTimerSurroundings(const Recalculation& recalculation, Analyser& analyser)
      : recalculation_(recalculation), analyser_(analyser) {}

  bool recalculationIndicated() const override { return recalculation_.indicated(); }
  Label& analysisCounter() override { return analyser_.counterLabel(); }

 private:
  const Recalculation& recalculation_;
  Analyser& analyser_;
};

}  // namespace qelm
