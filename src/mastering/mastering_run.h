#pragma once
// A mastering run: what it masters (its plan), its stages, and how it ended. It is the stages' one
// writer: the sequencer, its timer driver, moves it from stage to stage (the EQ started, the
// hand-overs, the finishing, the end); the passes the processors render move a stage through its
// passes, as the render runner announces them. While it is on it names the file each pass takes
// (the working copy, then each stage the recording of the one before), keeps the compressor and the
// loudness processor as their sequences end, and shows the passes on the master display.
//
// Threads: the main thread only, as the stages' readers.

#include <QObject>
#include <QStringList>
#include <QVector>
#include <limits>

#include "core/mastering_stages.h"
#include "core/processing_state.h"
#include "core/status.h"
#include "mastering/master_finishing.h"
#include "mastering/render_stage_display.h"
#include "processors/render/pass_inputs.h"
#include "processors/render/renders.h"

namespace qelm {

// What a run masters, as its start found it.
struct RunPlan {
  QString workingCopy;  // <temp>/<base>_Source.wav
  QString outputFolder;
  QString referenceFile;  // the loaded Reference's file name
  QString sourceAudio;    // the file the user chose
  bool mono = false;      // its channels are one (a master with identical channels)
  bool silent = false;    // it peaks below -80 dBFS: mastered as it is, without gain
  QStringList summary;    // "label : value" lines for the document's summary of the run
  // The master's integrated loudness, where it is to match the Reference's (NaN: as the loudness
  // stage left it), and where that figure comes from.
  double loudnessTarget = std::numeric_limits<double>::quiet_NaN();
  QString loudnessTargetOrigin;
};

// How the last run ended.
enum class RunOutcome { None, Running, Completed, Failed, Stopped };

class MasteringRun final : public QObject, public PassInputs {
  Q_OBJECT

 public:
  // Listens to the renders' passes; `renders` need not stand yet (the session builds it after).
  MasteringRun(ProcessingState& processing, const Status& status, RenderStageDisplay& display);
  void listenTo(Renders& renders);

  const MasteringStages& stages() const { return stages_; }

  // The start of a run: its plan, and the analyzer file its start wrote for the Source (taken
  // back should the run fail: it would be reused).
  void begin(const RunPlan& plan, const QString& madeAnalysis);
  const RunPlan& plan() const { return plan_; }
  // What the finishing made and could not make.
  void finished(const QVector<Deliverable>& deliverables, const QStringList& missing);
  // A failed run: why, and the Source's new analyzer file taken back.
  void fail(const QString& why);
  void end(RunOutcome how) { outcome_ = how; }

  RunOutcome outcome() const { return outcome_; }
  const QString& failure() const { return failure_; }                    // why a failed run ended
  const QStringList& missingOutputs() const { return missingOutputs_; }  // deliverables it could not make
  const QVector<Deliverable>& deliverables() const { return deliverables_; }
  const QString& documentFile() const { return documentFile_; }  // in the output folder, empty when none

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
  void startEq();       // the EQ stage hunts on the run's working copy
  void toCompressor();  // the EQ stage finished, the compressor's started
  void toLoudness();    // the compressor stage finished, the loudness stage's started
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
  RunPlan plan_;
  QString madeAnalysis_;
  RunOutcome outcome_ = RunOutcome::None;
  QString failure_;
  QStringList missingOutputs_;
  QVector<Deliverable> deliverables_;
  QString documentFile_;
};

}  // namespace qelm
