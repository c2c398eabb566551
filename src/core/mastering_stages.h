#pragma once
// The mastering stages of the three processors: typed values, and the moves between them in one
// table. A mastering run's MasteringRun moves them (on the sequencer's steps and the passes' starts and
// returns); labels only show them. A move the table does not allow is a programming error: debug
// builds stop on it, release builds refuse it and say so.

#include <functional>

namespace qelm {

enum class EqStage { Idle = 0, Hunting = 1, Hunted = 2, Recording = 3, Recorded = 4, Finished = 5 };
enum class CompStage { Idle = 0, Started = 1, Hunting = 2, Hunted = 3, Recording = 4, Recorded = 5, Finished = 6 };
enum class LoudStage {
  Idle = 0,
  Started = 1,
  Balancing = 2,
  Balanced = 3,
  GainRecording = 4,
  Recorded = 5,
  Finishing = 6,
  Ended = 7
};

enum class StageKind { Eq, Compressor, Loudness };

class MasteringStages {
 public:
  EqStage eq() const { return eq_; }
  CompStage compressor() const { return compressor_; }
  LoudStage loudness() const { return loudness_; }

  // Unconditional moves; false (and the illegal-move handler) when the table forbids them.
  bool move(EqStage to);
  bool move(CompStage to);
  bool move(LoudStage to);
  // Moves only when the stage stands at `from`; true when it moved.
  bool advance(EqStage from, EqStage to);
  bool advance(CompStage from, CompStage to);
  bool advance(LoudStage from, LoudStage to);
  // Every stage back to Idle (always allowed).
  void reset();
  bool allIdle() const {
    return eq_ == EqStage::Idle && compressor_ == CompStage::Idle && loudness_ == LoudStage::Idle;
  }

  // The transition table; any stage may always go back to Idle.
  static bool allowed(StageKind kind, int from, int to);

  // Called on an illegal move with the stage, from and to. Tests install their own.
  static void setIllegalMoveHandler(std::function<void(StageKind, int, int)> handler);

 private:
  EqStage eq_ = EqStage::Idle;
  CompStage compressor_ = CompStage::Idle;
  LoudStage loudness_ = LoudStage::Idle;
};

}  // namespace qelm
