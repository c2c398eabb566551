#pragma once
// What the program is processing, in one object the composition root owns: each processor's render
// pass, automatic sequence and files, the EQ chain's mode, the mastering stages (their allowed moves
// are one table, in mastering_stages.cpp), and whether the slots hold a Source and a Reference.
// Behaviour decides on these typed values; labels only show them.

#include <QObject>
#include <QString>
#include <array>
#include <atomic>

#include "core/mastering_stages.h"

namespace qelm {

enum class Processor { Eq = 0, Compressor = 1, Loudness = 2 };

// The pass a processor's chain is rendering now.
enum class RenderPass { None, Hunting, Recording, Balance, Gain };

// Where a processor's automatic sequence (hunting then recording, balance then gain) stands.
enum class AutoSequence {
  Off,
  FirstPass,           // the first pass runs; its return starts the second
  SecondPassStarting,  // the second pass is being started
  SecondPass,          // the second pass runs; its return ends the sequence
};

// What the EQ chain renders; its control step reads it where the chain is pulled.
enum class EqMode { Idle, Hunting, Recording };

struct ProcessorRenderState {
  QString loadedFile;  // the chain's current input
  bool loadedByCommand = false;
  bool loadedOnce = false;  // stays set until the program ends
  QString huntingSource;
  RenderPass pass = RenderPass::None;
  bool running() const { return pass != RenderPass::None; }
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
  MasteringStages stages;

  EqMode eqMode() const { return eqMode_.load(std::memory_order_relaxed); }
  void setEqMode(EqMode mode);

  bool sourceLoaded() const { return sourceLoaded_; }
  bool referenceLoaded() const { return referenceLoaded_; }
  void setSourceLoaded(bool loaded) { sourceLoaded_ = loaded; }
  void setReferenceLoaded(bool loaded) { referenceLoaded_ = loaded; }

 Q_SIGNALS:
  void eqModeChanged(qelm::EqMode mode);

 private:
  std::atomic<EqMode> eqMode_{EqMode::Idle};
  bool sourceLoaded_ = false, referenceLoaded_ = false;
};

}  // namespace qelm
