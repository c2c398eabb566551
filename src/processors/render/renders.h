#pragma once
// The processors' renders: the passes the render runner runs, each processor's automatic two-pass
// sequence (hunting then recording, balance then gain), and the flags that force a recording's
// finishing conversions. What a pass asks of its processor goes to that processor's passes
// (eq_passes, compressor_passes, loudness_passes); a run above may name the inputs (PassInputs).

#include <QObject>
#include <array>

#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/processing_state.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "processors/render/file_conversions.h"
#include "processors/render/pass_inputs.h"
#include "processors/render/processor_passes.h"
#include "processors/render/render_runner.h"
#include "processors/transport.h"

namespace qelm {

class Renders final : public QObject, public RenderClient {
  Q_OBJECT

 public:
  // The processors' passes need not stand yet: they are asked once a render starts.
  Renders(ControlModel& model, Status& status, Messenger& messenger, Transport& transport, FileConversions& conversions,
          ProcessingState& processing, PassInputs& inputs, ProcessorPasses& eq, ProcessorPasses& compressor,
          ProcessorPasses& loudness, std::function<ProgramFolder()> folder);

  // Starts a pass; false when it did not start (its message was shown).
  bool start(RenderKind kind);
  // A processor's automatic sequence: its first pass, whose return starts the second.
  void runSequence(Processor p);
  // The processor's recordings get every finishing conversion until its last pass returns.
  void forceFinishing(Processor p) { processing_.of(p).force = true; }
  // One loudness pass gets every finishing conversion.
  void forcePass(RenderKind kind) { (kind == RenderKind::LoudnessBalance ? balanceForce_ : gainForce_) = true; }
  bool active() const { return transport_.renderRunning() || anyRun(); }
  bool anyRun() const;
  // Ends every automatic sequence: the return of a stopped pass starts no further pass.
  void endSequences();
  // Clears every running pass and loaded-by-command flag (stop all).
  void clearFlags();
  // A user Stop: no automatic sequence goes on to its next pass, and the render that was stopped
  // makes no finishing outputs.
  void endAutomaticSequences();

  // The processors' sequences and files, kept in the processing state.
  std::array<ProcessorRenderState, 3>& state;
  ProcessorRenderState& eqState() { return state[0]; }
  ProcessorRenderState& compressorState() { return state[1]; }
  ProcessorRenderState& loudnessState() { return state[2]; }

  RenderFiles& files;
  RenderRunner runner;

  // What the runner asks.
  QString prepare(RenderKind kind) override;
  bool normaliseBefore(RenderKind kind) const override { return passesOf(kind).normaliseBefore(kind); }
  void workingCopyMade(RenderKind kind, const QString& played) override {
    passesOf(kind).workingCopyMade(kind, played);
  }
  RenderFinishing finishing(RenderKind kind) const override;
  void returned(RenderKind kind) override;
  void recorderStopped() override { continueAutomatically(); }

 Q_SIGNALS:
  // A sequence's first pass has returned and its second starts.
  void secondPassStarting(qelm::RenderKind firstPass);

 private:
  ProcessorPasses& passesOf(RenderKind kind) const { return *passes_[std::size_t(processorOf(kind))]; }
  // The second pass of a sequence whose first returned, or its end.
  void continueAutomatically();

  Status& status_;
  Transport& transport_;
  ProcessingState& processing_;
  PassInputs& inputs_;
  std::array<ProcessorPasses*, 3> passes_;
  // One loudness pass forced by its own button, until that pass returns.
  bool balanceForce_ = false, gainForce_ = false;
};

}  // namespace qelm
