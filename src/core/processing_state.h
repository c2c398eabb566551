#pragma once
// What the program is processing, in one object the composition root owns: each processor's render
// pass, automatic sequence and files, what each processor's chain does, the mastering stages (their
// allowed moves are one table, in mastering_stages.cpp), and whether the slots hold a Source and a
// Reference. Behaviour decides on these typed values; labels only show them (they observe the
// signals).
//
// Threads: everything changes on the main thread, where the observers show it (the tests that count
// control changes off the main thread catch a move made elsewhere). The pass and the chain activity
// are atomics because the pulling thread reads them (the EQ hunting step, a chain's ring hook).

#include <QObject>
#include <QString>
#include <array>
#include <atomic>

#include "core/mastering_stages.h"

namespace qelm {

enum class Processor { Eq = 0, Compressor = 1, Loudness = 2 };

// The pass a processor's chain is rendering now.
enum class RenderPass { None, Hunting, Recording, Balance, Gain };

// The six renders: each processor's two passes.
enum class RenderKind { EqHunting, EqRecording, CompressorHunting, CompressorRecording, LoudnessBalance, LoudnessGain };

constexpr Processor processorOf(RenderKind kind) {
  return kind == RenderKind::EqHunting || kind == RenderKind::EqRecording                   ? Processor::Eq
         : kind == RenderKind::CompressorHunting || kind == RenderKind::CompressorRecording ? Processor::Compressor
                                                                                            : Processor::Loudness;
}
constexpr RenderPass passOf(RenderKind kind) {
  return kind == RenderKind::EqHunting || kind == RenderKind::CompressorHunting       ? RenderPass::Hunting
         : kind == RenderKind::EqRecording || kind == RenderKind::CompressorRecording ? RenderPass::Recording
         : kind == RenderKind::LoudnessBalance                                        ? RenderPass::Balance
                                                                                      : RenderPass::Gain;
}
// A hunting pass measures and writes no audio.
constexpr bool isHunting(RenderKind kind) { return passOf(kind) == RenderPass::Hunting; }
// A processor's automatic sequence: its first pass (hunting, balance), then its second (recording, gain).
constexpr RenderKind firstPassOf(Processor p) {
  return p == Processor::Eq           ? RenderKind::EqHunting
         : p == Processor::Compressor ? RenderKind::CompressorHunting
                                      : RenderKind::LoudnessBalance;
}
constexpr RenderKind secondPassOf(Processor p) {
  return p == Processor::Eq           ? RenderKind::EqRecording
         : p == Processor::Compressor ? RenderKind::CompressorRecording
                                      : RenderKind::LoudnessGain;
}
constexpr bool isSecondPass(RenderKind kind) { return kind == secondPassOf(processorOf(kind)); }

// Where a processor's automatic sequence (hunting then recording, balance then gain) stands.
enum class AutoSequence {
  Off,
  FirstPass,           // the first pass runs; its return starts the second
  SecondPassStarting,  // the second pass is being started
  SecondPass,          // the second pass runs; its return ends the sequence
};

// What a processor's chain does: nothing, listening through the sound card (or paused there), or
// being pulled by a render.
enum class ChainActivity { Stopped, Playing, Paused, Rendering };

struct ProcessorRenderState {
  QString loadedFile;  // the chain's current input
  bool loadedByCommand = false;
  QString huntingSource;
  // The finishing conversions are made whatever their boxes say; until the processor's last pass
  // returns (EQ and compressor recording, loudness gain).
  bool force = false;
  AutoSequence sequence = AutoSequence::Off;
  QString outputFolder;  // the folder of the file the user chose
};

// The files of the render that runs, or ran last.
struct RenderFiles {
  QString currentFile, workingCopy, renderSource, renderOutput, huntingOutput, previousFile;
  QString eqRecordingOutput, compressorRecordingOutput, balanceOutput, gainOutput;
};

class ProcessingState : public QObject {
  Q_OBJECT
 public:
  std::array<ProcessorRenderState, 3> renders;
  ProcessorRenderState& of(Processor p) { return renders[std::size_t(p)]; }
  const ProcessorRenderState& of(Processor p) const { return renders[std::size_t(p)]; }
  RenderFiles files;
  // The mastering stages; a mastering run's MasteringRun is their one writer.
  const MasteringStages& stages() const { return stages_; }

  // The pass a processor's chain renders; a change is signalled.
  RenderPass pass(Processor p) const { return passes_[std::size_t(p)].load(std::memory_order_relaxed); }
  bool running(Processor p) const { return pass(p) != RenderPass::None; }
  bool anyRunning() const;
  void setPass(Processor p, RenderPass pass);

  // What a processor's chain does. Every set is signalled, also one that changes nothing: a stop
  // of a stopped chain still puts the status labels back to idle.
  ChainActivity activity(Processor p) const { return activities_[std::size_t(p)].load(std::memory_order_relaxed); }
  void setActivity(Processor p, ChainActivity activity);
  // A working copy is open in the chain for listening.
  bool chainLoaded(Processor p) const { return chainLoaded_[std::size_t(p)]; }
  void setChainLoaded(Processor p, bool loaded) { chainLoaded_[std::size_t(p)] = loaded; }

  bool sourceLoaded() const { return sourceLoaded_; }
  bool referenceLoaded() const { return referenceLoaded_; }
  void setSourceLoaded(bool loaded) { sourceLoaded_ = loaded; }
  void setReferenceLoaded(bool loaded) { referenceLoaded_ = loaded; }

 Q_SIGNALS:
  void passChanged(qelm::Processor p, qelm::RenderPass pass);
  void activitySet(qelm::Processor p, qelm::ChainActivity activity);

 private:
  friend class MasteringRun;
  MasteringStages stages_;
  std::array<std::atomic<RenderPass>, 3> passes_{RenderPass::None, RenderPass::None, RenderPass::None};
  std::array<std::atomic<ChainActivity>, 3> activities_{ChainActivity::Stopped, ChainActivity::Stopped,
                                                        ChainActivity::Stopped};
  std::array<bool, 3> chainLoaded_{};
  bool sourceLoaded_ = false, referenceLoaded_ = false;
};

}  // namespace qelm
