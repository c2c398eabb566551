#pragma once
// The processors' renders: each processor's render buttons and finishing boxes, its automatic
// two-pass sequence (hunting then recording, balance then gain), and what a pass asks of it before
// and after it runs. The render runner below runs the passes; a run above may name their inputs.

#include <QObject>
#include <array>

#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/processing_state.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "processors/eq/eq_processor.h"
#include "processors/render/file_conversions.h"
#include "processors/render/pass_inputs.h"
#include "processors/render/render_preparation.h"
#include "processors/render/render_runner.h"
#include "processors/transport.h"

namespace qelm {

class Renders final : public QObject, public RenderClient {
  Q_OBJECT

 public:
  Renders(ControlModel& model, Status& status, Messenger& messenger, Transport& transport, EqProcessor& eq,
          FileConversions& conversions, ProcessingState& processing, RenderPreparation& preparation, PassInputs& inputs,
          std::function<ProgramFolder()> folder);

  static QString outputName(const QString& source, RenderKind kind) { return RenderRunner::outputName(source, kind); }

  // Starts a pass; false when it did not start (its message was shown).
  bool start(RenderKind kind);
  void autoEq();
  void autoCompressor();
  void autoLoudness();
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
  // One loudness pass forced by its own button, until that pass returns.
  bool balanceForce = false, gainForce = false;

  RenderFiles& files;
  RenderRunner runner;

  // What the runner asks.
  QString prepare(RenderKind kind) override;
  bool normaliseBefore(RenderKind kind) const override;
  void workingCopyMade(RenderKind kind, const QString& played) override;
  RenderFinishing finishing(RenderKind kind) const override;
  void returned(RenderKind kind) override;
  void recorderStopped() override;

 Q_SIGNALS:
  // A sequence's first pass has returned and its second starts.
  void secondPassStarting(qelm::RenderKind firstPass);

 private:
  // A processor's finishing boxes.
  struct Boxes {
    CheckBox &mp3, &wav16, &wav32, &normaliseAfter;
    CheckBox* normaliseBefore;  // none: the box that normalises after
  };
  const Boxes& boxesOf(RenderKind kind) const;
  // The second pass of a sequence whose first returned, or its end.
  void continueAutomatically();

  Status& status_;
  Transport& transport_;
  EqProcessor& eq_;
  ProcessingState& processing_;  // the passes
  RenderPreparation& preparation_;
  PassInputs& inputs_;
  Boxes eqBoxes_, compressorBoxes_, balanceBoxes_, gainBoxes_;
};

}  // namespace qelm
