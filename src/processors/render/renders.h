#pragma once
// The six renders (EQ hunting and recording, compressor hunting and recording, loudness balance
// and gain): their start, their return when the recorder stops, the finishing conversions of the
// recordings, the automatic hunt-then-record sequences and the mastering stage moves.

#include <array>
#include <functional>

#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/mastering_stages.h"
#include "core/processing_state.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "processors/eq/eq_processor.h"
#include "processors/render/file_conversions.h"
#include "processors/render/render_preparation.h"
#include "processors/render/render_stage_display.h"
#include "processors/transport.h"

namespace qelm {

class Renders {
 public:
  Renders(ControlModel& model, Status& status, Messenger& messenger, Transport& transport, EqProcessor& eq,
          FileConversions& conversions, ProcessingState& processing, RenderStageDisplay& stageDisplay,
          RenderPreparation& preparation, std::function<ProgramFolder()> folder);

  // Output name: the render source without its last four characters, then the suffix.
  static QString outputName(const QString& source, RenderKind kind);
  static QString suffix(RenderKind kind);

  // Starts a render; false when it did not start (its message was shown).
  bool start(RenderKind kind);
  // The recorder's stop event: the return of whichever render ran.
  void RecorderStopped();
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
  // The sequencer's stages; the renders move them while automatic mastering runs.
  MasteringStages& stages;

  // The file the sequencer hands the EQ stage (set by the mastering stages).
  std::function<QString()> sequencerFile;

 private:
  struct Finishing {
    CheckBox *mp3, *wav16, *wav32, *normaliseAfter;
    bool forced;
    bool setLoudnessFile;
  };
  static Processor processorOf(RenderKind kind);
  static RenderPass passOf(RenderKind kind);
  ChainTransport& transportOf(Processor p);
  bool mastering() const { return status_.run.mastering(); }
  void finish(const QString& file, const Finishing& f, ProcessorRenderState& s);
  void copyToOutputFolder(const QString& file, const QString& folder);
  void releaseWriter();
  // The title, file label and time panels of a chain whose render returned.
  void clearPlayer(ChainTransport& t);
  void moveStage(RenderKind kind, bool atStart);
  void returnEqHunting();
  void returnEqRecording();
  void returnCompressorHunting();
  void returnCompressorRecording();
  void returnLoudness(bool balance);
  void continueAutomatically();
  bool userStopped_ = false;  // set by a user Stop, cleared by the next render start

  ControlModel& model_;
  Status& status_;
  Messenger& messenger_;
  Transport& transport_;
  EqProcessor& eq_;
  FileConversions& conversions_;
  ProcessingState& processing_;  // the passes
  RenderStageDisplay& stageDisplay_;
  RenderPreparation& preparation_;
  std::function<ProgramFolder()> folder_;
  CheckBox &eqMp3_, &eq16_, &eq32_, &eqNormAfter_, &eqNormBefore_;
  CheckBox &cMp3_, &c16_, &c32_, &cNormAfter_, &cNormBefore_;
  CheckBox &bMp3_, &b16_, &b32_, &bNorm_;
  CheckBox &gMp3_, &g16_, &g32_, &gNorm_;
  CheckBox& showFileName_;
};

}  // namespace qelm
