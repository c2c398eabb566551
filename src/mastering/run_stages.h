#pragma once
// The stages of a mastering run and their one writer. The sequencer moves a run from stage to stage
// (the EQ started, the hand-overs, the finishing, the end); the passes the processors render move a
// stage through its passes, as the render runner announces them. While a run is on it also names the
// file each pass takes (each stage takes the recording of the one before) and keeps the compressor
// and the loudness processor as their sequences end, and it shows the passes on the master display.
//
// Threads: the main thread only, as the stages' readers.

#include <QObject>

#include "core/mastering_stages.h"
#include "core/processing_state.h"
#include "core/status.h"
#include "mastering/render_stage_display.h"
#include "processors/render/pass_inputs.h"
#include "processors/render/renders.h"

namespace qelm {

class RunStages final : public QObject, public PassInputs {
  Q_OBJECT

 public:
  // Listens to the renders' passes; `renders` need not stand yet (the session builds it after).
  RunStages(ProcessingState& processing, const Status& status, RenderStageDisplay& display);
  void listenTo(Renders& renders);

  const MasteringStages& stages() const { return stages_; }

  // Where the run is: the latest pass it has begun, 1..7 (EQ hunting and recording, compressor
  // hunting and recording, loudness balance and gain, the finishing) with its name; 0 before the
  // first. A pass counts from the preparation of its input (working copy, scans).
  struct Position {
    int pass = 0;
    QString name;
  };
  Position where() const;
  static constexpr int kPasses = 7;
  // The processor whose stage stands between its passes ("DSP-EQ", "DSP-Compressor",
  // "DSP-Loudness"); empty when none does. With nothing running, that stage has failed.
  QString between() const;

  // The sequencer's moves.
  void startEq(const QString& input);  // the EQ stage hunts on the run's working copy
  void toCompressor();                 // the EQ stage finished, the compressor's started
  void toLoudness();                   // the compressor stage finished, the loudness stage's started
  void toFinishing();
  void toEnd();
  void reset();

  std::optional<QString> inputFor(RenderKind kind) const override;
  bool holdsProcessors() const override;

 private:
  bool mastering() const { return status_.run.mastering(); }
  // A pass's start or return moves its stage; true when it moved.
  bool movePass(RenderKind kind, bool atStart);
  void passStarted(RenderKind kind, const QString& output, bool finishing);
  void passRecorded(RenderKind kind);
  void showPass(RenderKind kind, bool atStart);

  MasteringStages& stages_;
  const RenderFiles& files_;
  const Status& status_;
  RenderStageDisplay& display_;
  QString eqInput_;
};

}  // namespace qelm
