/*
 * Keeps three stage values and lets them change only along listed steps. Each typed move() hands
 * its field to one template, which compares plain integers with the table and writes the field
 * only on a match; advance() adds a test of the current stage in front. Refusals go to one handler
 * shared by all objects.
 */
#include "core/mastering_stages.h"

#include <QtGlobal>

namespace qelm {

namespace {

// Stages are stored as integers so that one table serves three enum types; the kind keeps equal
// numbers apart.
struct Transition {
  StageKind kind;
  int from, to;
};

// Who makes each move: the sequencer's steps (0->1 of every stage, EQ 4->5, compressor 5->6,
// loudness 5->6->7) and the renders as their passes start and end.
constexpr Transition kTransitions[] = {
    {StageKind::Eq, 0, 1},         {StageKind::Eq, 1, 2},         {StageKind::Eq, 2, 3},
    {StageKind::Eq, 3, 4},         {StageKind::Eq, 4, 5},         {StageKind::Compressor, 0, 1},
    {StageKind::Compressor, 1, 2}, {StageKind::Compressor, 2, 3}, {StageKind::Compressor, 3, 4},
    {StageKind::Compressor, 4, 5}, {StageKind::Compressor, 5, 6}, {StageKind::Loudness, 0, 1},
    {StageKind::Loudness, 1, 2},   {StageKind::Loudness, 2, 3},   {StageKind::Loudness, 3, 4},
    {StageKind::Loudness, 4, 5},   {StageKind::Loudness, 5, 6},   {StageKind::Loudness, 6, 7},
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

// A static inside the function exists from the first call on, whichever code asks first.
std::function<void(StageKind, int, int)>& handler() {
  static std::function<void(StageKind, int, int)> h;
  return h;
}

// On a refusal the stage keeps its value. An installed handler replaces both the message and the
// assertion, so an illegal move can be provoked without stopping a debug build.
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
  // Going back to 0 passes from anywhere, 0 included. Other moves to the same stage, such as 2 to
  // 2, have no row and are refused.
  if (to == 0) return true;
  for (const Transition& t : kTransitions)
    if (t.kind == kind && t.from == from && t.to == to) return true;
  return false;
}

void MasteringStages::setIllegalMoveHandler(std::function<void(StageKind, int, int)> h) { handler() = std::move(h); }

bool MasteringStages::move(EqStage to) { return moveEnum(StageKind::Eq, eq_, to); }
bool MasteringStages::move(CompStage to) { return moveEnum(StageKind::Compressor, compressor_, to); }
bool MasteringStages::move(LoudStage to) { return moveEnum(StageKind::Loudness, loudness_, to); }

// A stage standing elsewhere gives a quiet false: move() is not reached, so the handler hears
// nothing.
bool MasteringStages::advance(EqStage from, EqStage to) { return eq_ == from && move(to); }
bool MasteringStages::advance(CompStage from, CompStage to) { return compressor_ == from && move(to); }
bool MasteringStages::advance(LoudStage from, LoudStage to) { return loudness_ == from && move(to); }

void MasteringStages::reset() {
  eq_ = EqStage::Idle;
  compressor_ = CompStage::Idle;
  loudness_ = LoudStage::Idle;
}

}  // namespace qelm
