#pragma once
// The mastering sequencer, the timer driver of the mastering run: after five idle ticks it takes the
// run's next step (EQ, compressor and loudness stages, then the finishing); the batch driver's
// timer; the user stop.

#include <QDateTime>
#include <QTimer>
#include <functional>
#include <limits>

#include "core/clock.h"
#include "core/control_model.h"
#include "core/mastering_stages.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "mastering/master_display.h"
#include "mastering/master_finishing.h"
#include "mastering/mastering_document.h"
#include "mastering/mastering_options.h"
#include "mastering/mastering_processors.h"
#include "mastering/mastering_run.h"

namespace qelm {

// What the batch list offers the driver; the batch page fills it.
struct BatchRow {
  QString audio;      // shown as the audio file
  QString source;     // the file mastered: an audio file, or an analyzer file beside its audio file
  QString reference;  // the Reference analyzer file
};
// The batch list as the driver asks it: its rows, 1-based, and their state columns.
class BatchRows {
 public:
  virtual BatchRow row(int row) const = 0;
  virtual void setState(int row, const QString& state) = 0;  // "Processing", "Finished"
  virtual void setError(int row) = 0;                        // both state columns "Error!"
  virtual void markAllDone() = 0;                            // both state columns "Done."
  virtual void redraw() = 0;

 protected:
  ~BatchRows() = default;
};
// The start of a batch row (the mastering start, without dialogs).
class BatchRowStart {
 public:
  // Returns why the start was abandoned, empty when the run started.
  virtual QString startBatchRow(const BatchRow& row) = 0;

 protected:
  ~BatchRowStart() = default;
};

class MasteringSequencer : public QObject, public RunStopQuery {
  Q_OBJECT

 public:
  static constexpr int kStepTimerMs = 2500;
  static constexpr int kBatchTimerMs = 3000;

  MasteringSequencer(ControlModel& model, Status& status, Messenger& messenger, const Clock& clock, MasteringRun& run,
                     MasteringProcessors& processors, MasteringDocument& document, MasterFinishing& finishing,
                     const MasteringOptions& options, MasterDisplay& display, BatchRows& rows, BatchRowStart& rowStart,
                     std::function<ProgramFolder()> folder);
  ~MasteringSequencer();

  // The tick of `stepTimer`.
  void MasterTimerTimer();
  // The tick of `batchTimer`, the batch driver.
  void MasterXTimerTimer();
  // The user stop ("Stop" button, "Stop Processing").
  void StopMastering();
  // The start of a batch over rows 1..BatchCount: processors stopped and their files closed, the
  // stages back to 0, BatchIndex 1, batchTimer started. False when the list is empty or too long.
  bool StartBatch();
  // A batch runs: a row is mastered or the driver waits to start the next.
  bool batchRunning() const { return BatchIndex > 0 && (batchTimer.isActive() || running()); }

  // Begins the run the start has prepared and starts the step timer. `madeAnalysis`: the analyzer
  // file the start wrote for the Source, removed should the run fail (it would be reused).
  void begin(const RunPlan& plan, const QString& madeAnalysis = {});
  bool running() const { return status_.run.mastering() || inStep_; }
  // A user stop came during the run (the finishing asks).
  bool stopRequested() const override { return stopRequested_; }

  int NextStepCount = 0;
  int activityCounter = 0;
  int batchTickCounter = 0;
  int BatchIndex = 0;
  int BatchCount = 0;
  // The batch list the driver masters.
  const BatchRows& rows() const { return rows_; }

 Q_SIGNALS:
  // The driver starts batch row `row` (1-based).
  void rowStarting(int row);
  // A batch row has ended; `failure` says why it was not mastered (empty when it was).
  void rowEnded(int row, const QString& failure);
  // A run has ended, whichever way.
  void runEnded();

 public:
  // Steps the run (component name MasterTimer) and starts the next batch row (MasterXTimer).
  QTimer stepTimer;
  QTimer batchTimer;

 private:
  bool busy() const;
  void step();
  void page(int index);
  void caption(const QString& title);
  void startEqStage();
  // From one stage to the next: the document section, the texts, the stage moves, the next stage's start.
  void handOver(void (MasteringDocument::*section)(), const QString& name, int finishedLabels,
                const std::function<void()>& moveStages, int pageIndex, const std::function<bool()>& start,
                const QString& failure);
  void startCompressorStage();
  void startLoudnessStage();
  void finishRun();
  void endRun();
  void failRun(const QString& why);
  // A batch row that cannot be mastered: "Error!", the reason in the history, on to the next row.
  void rowFailed(const QString& why);
  // The batch moves on: batchTimer again, the next row, or the end of the batch.
  // The Audio Master page after a run: the output folder, the master file and the MP3.
  void showWhatWasMade();
  void nextRow();
  void ended(RunOutcome outcome);

  ControlModel& model_;
  Status& status_;
  Messenger& messenger_;
  const Clock& clock_;
  MasteringRun& run_;
  MasteringProcessors& processors_;
  MasteringDocument& document_;
  MasterFinishing& finishing_;
  const MasteringOptions& options_;
  MasterDisplay& display_;
  BatchRows& rows_;
  BatchRowStart& rowStart_;
  std::function<ProgramFolder()> folder_;
  bool inStep_ = false;
  bool stopRequested_ = false;
};

}  // namespace qelm
