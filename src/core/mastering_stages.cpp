/*
 * Guards the progress of three mastering stages, each a separate state that changes only along a
 * fixed table of steps. A move looks up its current and target values in that table and either
 * stores the target or reports the refusal and leaves the state alone. Resetting skips the table
 * and the report.
 */
#include "core/mastering_stages.h"

#include <QtGlobal>

namespace qelm {

namespace {

// The values are plain ints so that one table can hold all three enums. The same number can occur
// in each of them, so kind has to be compared as well.
struct Transition {
  StageKind kind;
  int from, to;
};

template <class E>
constexpr Transition step(StageKind kind, E from, E to) {
  return {kind, int(from), int(to)};
}
// These overloads take the kind from the enum type, so a table entry cannot mix stages of two
// enums.
constexpr Transition step(EqStage from, EqStage to) { return step(StageKind::Eq, from, to); }
constexpr Transition step(CompStage from, CompStage to) { return step(StageKind::Compressor, from, to); }
constexpr Transition step(LoudStage from, LoudStage to) { return step(StageKind::Loudness, from, to); }

// Who makes each move: the sequencer's steps (each stage's first, EQ Recorded -> Finished,
// compressor Recorded -> Finished, loudness Recorded -> Finishing -> Ended) and the renders as their
// passes start and end.
using E = EqStage;
using C = CompStage;
using L = LoudStage;
constexpr Transition kTransitions[] = {
    step(E::Idle, E::Hunting),          step(E::Hunting, E::Hunted),        step(E::Hunted, E::Recording),
    step(E::Recording, E::Recorded),    step(E::Recorded, E::Finished),     step(C::Idle, C::Started),
    step(C::Started, C::Hunting),       step(C::Hunting, C::Hunted),        step(C::Hunted, C::Recording),
    step(C::Recording, C::Recorded),    step(C::Recorded, C::Finished),     step(L::Idle, L::Started),
    step(L::Started, L::Balancing),     step(L::Balancing, L::Balanced),    step(L::Balanced, L::GainRecording),
    step(L::GainRecording, L::Recorded), step(L::Recorded, L::Finishing),  step(L::Finishing, L::Ended),
};

const char* kindName(StageKind k) {
  switch (k) {
    case StageKind::Eq:
      return "EqStage";
    case StageKind::Compressor:
      return "CompStage";
    default:
      return "LoudStage";
  }
}

// One handler serves all instances. Setting an empty function brings back the log and assertion in
// moveEnum.
std::function<void(StageKind, int, int)>& handler() {
  static std::function<void(StageKind, int, int)> h;
  return h;
}

// E is the template parameter here and hides the EqStage alias above. The handler runs before the
// return and sees the stage unchanged.
template <class E>
bool moveEnum(StageKind kind, E& stage, E to) {
  const int from = int(stage);
  if (!MasteringStages::allowed(kind, from, int(to))) {
    if (handler()) {
      handler()(kind, from, int(to));
    } else {
      qCritical("Illegal mastering stage move: %s %d -> %d", kindName(kind), from, int(to));
      Q_ASSERT_X(false, "MasteringStages", "illegal stage move");
    }
    return false;
  }
  stage = to;
  return true;
}

}  // namespace

bool MasteringStages::allowed(StageKind kind, int from, int to) {
  // A move to value 0 is accepted from any stage, which is why the table has no entries for it.
  // Other moves need an exact entry: EQ Hunting to Recording is refused because Hunted lies
  // between, and so is repeating Recording.
  if (to == 0) return true;
  for (const Transition& t : kTransitions)
    if (t.kind == kind && t.from == from && t.to == to) return true;
  return false;
}

void MasteringStages::setIllegalMoveHandler(std::function<void(StageKind, int, int)> h) { handler() = std::move(h); }

bool MasteringStages::move(EqStage to) { return moveEnum(StageKind::Eq, eq_, to); }
bool MasteringStages::move(CompStage to) { return moveEnum(StageKind::Compressor, compressor_, to); }
bool MasteringStages::move(LoudStage to) { return moveEnum(StageKind::Loudness, loudness_, to); }

// Being in a different stage than from is no illegal move here: the result is false and the
// handler is not called. Only a mismatch between from and to in the table reaches it.
bool MasteringStages::advance(EqStage from, EqStage to) { return eq_ == from && move(to); }
bool MasteringStages::advance(CompStage from, CompStage to) { return compressor_ == from && move(to); }
bool MasteringStages::advance(LoudStage from, LoudStage to) { return loudness_ == from && move(to); }

void MasteringStages::reset() {
  eq_ = EqStage::Idle;
  compressor_ = CompStage::Idle;
  loudness_ = LoudStage::Idle;
}

}  // namespace qelm
