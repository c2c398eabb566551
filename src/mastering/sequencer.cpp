/*
 * Drives a mastering run from two timers. begin() stores the plan and starts stepTimer; after
 * enough idle ticks MasterTimerTimer() calls step(), which reads the stages held in run_ and
 * starts what follows from them. A run closes through endRun(), failRun() or StopMastering(). In a
 * batch the first two also reach nextRow(), which restarts batchTimer so that MasterXTimerTimer()
 * can start the row after. A Stop can arrive during calls into the document or the processors, so
 * stopRequested_ is read again after them.
 */
#include "mastering/sequencer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace qelm {

namespace {
enum Page { QuickStart = 0, AudioMaster = 1, EqPage = 5, CompressorPage = 6, LoudnessPage = 7 };
}  // namespace

MasteringSequencer::MasteringSequencer(ControlModel& model, Status& status, Messenger& messenger, const Clock& clock,
                                       MasteringRun& run, MasteringProcessors& processors, MasteringDocument& document,
                                       MasterFinishing& finishing, const MasteringOptions& options,
                                       MasterDisplay& display, BatchRows& rows, BatchRowStart& rowStart,
                                       std::function<ProgramFolder()> folder)
    : model_(model),
      status_(status),
      messenger_(messenger),
      clock_(clock),
      run_(run),
      processors_(processors),
      document_(document),
      finishing_(finishing),
      options_(options),
      display_(display),
      rows_(rows),
      rowStart_(rowStart),
      folder_(std::move(folder)) {
  QObject::connect(&stepTimer, &QTimer::timeout, [this] { MasterTimerTimer(); });
  QObject::connect(&batchTimer, &QTimer::timeout, [this] { MasterXTimerTimer(); });
  // busy() leaves out both of these names by their exact text. If one were renamed here alone, a
  // batch could count itself as foreign work and hold up its own steps.
  status_.addActivity("mastering step", [this] { return inStep_; });
  status_.addActivity("mastering batch", [this] { return batchRunning(); });
  // A batch runs unattended: what would open a message box goes to the history, beside its row.
  messenger_.setUnattended([this] { return BatchIndex > 0 && BatchIndex <= BatchCount && !stopRequested_; },
                           [this](const QString& text) {
                             status_.report("QELM Master Timer : Batch Item " + QString::number(BatchIndex) + " : " +
                                            QString(text).replace('\n', ' '));
                           });
}

// The messenger is held by reference and may outlive this object, so the callbacks that capture
// `this` are taken back.
MasteringSequencer::~MasteringSequencer() { messenger_.setUnattended({}, {}); }

// Clears the stop flag and the idle count, so that an earlier Stop cannot end this run and its
// first step waits for five fresh idle ticks. batchTimer stays off until nextRow().
void MasteringSequencer::begin(const RunPlan& plan, const QString& madeAnalysis) {
  run_.begin(plan, madeAnalysis);
  stopRequested_ = false;
  NextStepCount = 0;
  status_.run.setMastering(true);
  document_.startTime = QDateTime::currentDateTime();
  batchTimer.stop();
  // At time scale 0 the timer still yields to the event loop between ticks.
  stepTimer.start(std::max(1, clock_.interval(kStepTimerMs)));
}

bool MasteringSequencer::busy() const {
  // Besides the busy flag, any conversion, scan or render under way keeps the sequencer waiting:
  // their ends clear the flag while they still run.
  for (const QString& a : status_.runningActivities())
    if (a != "mastering" && a != "mastering step" && a != "mastering batch") return true;
  return false;
}

// Works only with the mastering flag up, so finishRun() and endRun() change pages before they
// lower the flag.
void MasteringSequencer::page(int index) {
  if (options_.followTabs.isChecked() && status_.run.mastering()) model_.mainTab().setIndex(index);
}

void MasteringSequencer::caption(const QString& title) {
  if (options_.showFileName.isChecked()) model_.mainTab().setWindowTitle(title);
}

// Five idle ticks of 2500 ms make a step due after about 12.5 seconds when the interval is not
// scaled. Three idle ticks, a long conversion and two more idle ticks lead to a step as well.
void MasteringSequencer::MasterTimerTimer() {
  // A tick that comes while a step converts or copies files does nothing.
  if (inStep_) return;
  // 1.
  static const char* kRunning[] = {"Running", "Running.", "Running..", "Running..."};
  display_.activity.setText(kRunning[activityCounter]);
  activityCounter = (activityCounter + 1) % 4;
  // 2.
  const bool isBusy = busy();
  display_.timerState.setText(isBusy ? "On Busy" : "On Wait");
  // 3. Busy ticks neither raise nor reset the count.
  if (status_.run.mastering() && !isBusy) {
    ++NextStepCount;
    static const char* kNext[] = {"Next Step.", "Next Step..", "Next Step...", "Next Start."};
    if (NextStepCount >= 1 && NextStepCount <= 4) display_.activity.setText(kNext[NextStepCount - 1]);
  }
  // 4.
  if (status_.run.mastering() && !isBusy && NextStepCount > 4) {
    NextStepCount = 0;
    step();
  }
  // 5.
  processPendingEvents();
}

// The stage tests are separate ifs, so one call can go on to the next stage when a start leaves
// its own already recorded. inStep_ covers the whole call: it turns away ticks that arrive
// meanwhile and keeps running() true. Each return must lower it, or later ticks would do nothing.
void MasteringSequencer::step() {
  inStep_ = true;
  // 1.
  if (BatchIndex > 0) {
    rows_.setState(BatchIndex, "Processing");
    rows_.redraw();
    batchTimer.stop();
    status_.report("QELM Status : Master Timer - Auto Mastering Started.");
    display_.counter.setText("Starting.");
    page(AudioMaster);
  }
  // Nothing runs (the step waited for idle ticks): a stage between its passes has failed.
  const QString stalled = run_.between();
  if (!stalled.isEmpty()) {
    failRun("The " + stalled + " stage stopped before it finished its recording.");
    inStep_ = false;
    return;
  }
  // 2. to 6., each seeing what the ones before changed.
  if (run_.stages().eq() == EqStage::Idle) startEqStage();
  // failRun() lowers the mastering flag, so a stage that could not start does not lead into the
  // following one.
  if (!stopRequested_ && status_.run.mastering() && run_.stages().eq() == EqStage::Recorded) startCompressorStage();
  if (!stopRequested_ && status_.run.mastering() && run_.stages().compressor() == CompStage::Recorded)
    startLoudnessStage();
  if (!stopRequested_ && run_.stages().loudness() == LoudStage::Recorded) finishRun();
  if (!stopRequested_ && run_.stages().loudness() == LoudStage::Ended) endRun();
  inStep_ = false;
}

void MasteringSequencer::startEqStage() {
  document_.AppendOpeningSection();
  if (stopRequested_) return;
  status_.report("QELM Status : Master Timer - Mastering DSP-EQ.");
  display_.stage.setText("DSP-EQ");
  run_.startEq();
  display_.counter.setText("DSP-EQ.");
  page(EqPage);
  const bool started = processors_.startEq();
  // A Stop that came while startEq() ran may have stopped the processors before they were fully
  // under way, so they are stopped once more.
  if (stopRequested_) return processors_.stop();
  if (!started) failRun("The DSP-EQ hunting pass could not start on " + run_.plan().workingCopy + ".");
}

// Takes the run from a recorded stage to the next. The stages move only after the Stop check,
// because moving them after a Stop would undo its reset. finishedLabels is the first of a pair: 0
// marks labels 0 and 1 on the way to the compressor, 2 marks 2 and 3 on the way to loudness, and
// finishRun() marks 4 and 5.
void MasteringSequencer::handOver(void (MasteringDocument::*section)(), const QString& name, int finishedLabels,
                                  const std::function<void()>& moveStages, int pageIndex,
                                  const std::function<bool()>& start, const QString& failure) {
  (document_.*section)();
  // The document repaints the window; a Stop clicked meanwhile has put the stages back already.
  if (stopRequested_) return;
  status_.report("QELM Status : Master Timer - Mastering " + name + ".");
  moveStages();
  display_.stageLabels(finishedLabels, finishedLabels + 1, "Finished");
  status_.EndProcessing();
  display_.stage.setText(name);
  display_.counter.setText(name + ".");
  page(pageIndex);
  const bool started = start();
  // Tested before the result, so that a start broken off by Stop is not reported as a failure.
  if (stopRequested_) return processors_.stop();
  if (!started) failRun(failure);
}

void MasteringSequencer::startCompressorStage() {
  handOver(
      &MasteringDocument::AppendEqResults, "DSP-Compressor", 0, [this] { run_.toCompressor(); }, CompressorPage,
      [this] { return processors_.startCompressor(); }, "The DSP-Compressor hunting pass could not start.");
}

void MasteringSequencer::startLoudnessStage() {
  handOver(
      &MasteringDocument::AppendCompressorResults, "DSP-Loudness", 2, [this] { run_.toLoudness(); }, LoudnessPage,
      [this] { return processors_.startLoudness(); }, "The DSP-Loudness balance pass could not start.");
}

// Writes the deliverables with the mastering flag down and stepTimer stopped, so that no tick
// takes a step meanwhile; running() stays true through inStep_. Afterwards both come back, because
// endRun() needs the flag for its page changes.
void MasteringSequencer::finishRun() {
  // 1.
  document_.AppendLoudnessResults();
  display_.counter.setText("Mastering End.");
  display_.counter.setText("DSP Ended.");
  page(AudioMaster);
  status_.report("QELM Status : Master Timer - Finish Master.");
  status_.SetBusy();
  if (stopRequested_) return;
  // 2.
  run_.toFinishing();
  status_.run.setMastering(false);
  display_.stageLabels(4, 5, "Finished");
  display_.stage.setText("Finished");
  stepTimer.stop();
  processors_.endProcessing();
  // 3. to 16.
  finishing_.writeDeliverables({processors_.recordedFile(), run_.plan().workingCopy, run_.plan().referenceFile,
                                run_.plan().outputFolder, run_.plan().sourceAudio, run_.plan().mono,
                                run_.plan().summary, run_.plan().loudnessTarget, run_.plan().silent});
  run_.finished(finishing_.deliverables, finishing_.missing());
  if (stopRequested_) return;
  // 17.
  processors_.clearWorkingValues();
  display_.process.setText("QELM is Idle.");
  display_.stage.setText("Idle.");
  display_.activity.setText("Stopped");
  stepTimer.stop();
  status_.run.setMastering(true);
  run_.toEnd();
  stepTimer.start(std::max(1, clock_.interval(kStepTimerMs)));
  caption("QELM Sonvarra");
  status_.EndProcessing();
}

// Closes a completed run and, in a batch, moves on to the next row. The deliverables, the missing
// outputs and the plan are read after run_.reset(), so this relies on reset() leaving them alone.
void MasteringSequencer::endRun() {
  // 1.
  page(AudioMaster);
  page(QuickStart);
  status_.processingOn();
  display_.output.setText("Done");
  display_.counter.setText("QELM Idle.");
  display_.process.setText("QELM is Idle.");
  status_.report("QELM Status : Mastering Single Track is Done.");
  if (!run_.missingOutputs().isEmpty()) {
    status_.report("QELM Status : Mastering Single Track is Done - not written : " + run_.missingOutputs().join("; "));
    // An unattended batch does not wait for a click: the history, the document and the row say it.
    if (BatchIndex == 0)
      messenger_.message("QELM Mastering - These files could not be made:\n" + run_.missingOutputs().join("\n"));
  }
  // 2.
  status_.run.setMastering(false);
  status_.SetBusy();
  stepTimer.stop();
  // 3.
  processors_.closeFiles();
  // 4.
  run_.reset();
  display_.allNone();
  showWhatWasMade();
  processors_.restartLoudnessChart();
  // 5. The master WAV, the recordings and the intermediate files go; the copies in the output folder stay.
  const ProgramFolder f = folder_();
  if (!f.root.isEmpty()) {
    ResetWorkFolder(f.temp(), clock_);
    ResetWorkFolder(f.convert(), clock_);
  }
  // 6.
  const int row = BatchIndex;
  // nextRow() raises BatchIndex, so `row` keeps the number that rowEnded() has to report.
  if (BatchIndex > 0) {
    display_.output.setText("Done!");
    display_.process.setText("Done!");
    if (run_.missingOutputs().isEmpty()) {
      rows_.setState(BatchIndex, "Finished");
    } else {
      // A row without all its deliverables is not done.
      status_.report("QELM Master Timer : Batch Item " + QString::number(row) +
                     " Error! not written : " + run_.missingOutputs().join("; "));
      rows_.setError(BatchIndex);
    }
    status_.report("QELM Master Timer : Mastering is Finished.");
    nextRow();
  }
  // 7.
  status_.run.setSequenceRunning(false);
  status_.EndProcessing();
  status_.SetIdle();
  status_.processingOff();
  ended(RunOutcome::Completed);
  if (row > 0) Q_EMIT rowEnded(row, QString());
}

// Takes the first WAV and the first MP3 that were made. Without a WAV the MP3 also stands in as
// the master, so "a.mp3" alone is shown twice. With neither, the page is still filled if the run
// has a document file.
void MasteringSequencer::showWhatWasMade() {
  QString master, mp3;
  for (const Deliverable& d : run_.deliverables()) {
    if (!d.made) continue;
    const QString name = QFileInfo(d.file).fileName();
    if (name.endsWith(".mp3", Qt::CaseInsensitive) && mp3.isEmpty()) mp3 = name;
    if (name.endsWith(".wav", Qt::CaseInsensitive) && master.isEmpty()) master = name;
  }
  if (master.isEmpty()) master = mp3;
  if (master.isEmpty() && mp3.isEmpty() && run_.documentFile().isEmpty()) return;
  display_.showResult(QDir::toNativeSeparators(run_.plan().outputFolder), master, mp3);
}

// Starts batchTimer first and stops it again when the list is used up. With BatchCount 3, the call
// after row 2 leaves BatchIndex at 3 and the timer running; the call after row 3 makes it 4, which
// also ends the unattended state.
void MasteringSequencer::nextRow() {
  rows_.redraw();
  batchTimer.start(std::max(1, clock_.interval(kBatchTimerMs)));
  ++BatchIndex;
  display_.counter.setText("Master List.");
  if (BatchIndex > BatchCount) {
    display_.timerState.setText("Off.");
    batchTimer.stop();
    rows_.markAllDone();
  }
}

void MasteringSequencer::rowFailed(const QString& why) {
  const int row = BatchIndex;
  status_.report("QELM Master Timer : Batch Item " + QString::number(row) + " Error! " + why);
  rows_.setError(row);
  nextRow();
  Q_EMIT rowEnded(row, why);
}

bool MasteringSequencer::StartBatch() {
  status_.processingOn();
  status_.SetIdle();
  const bool start = BatchCount >= 1 && BatchCount <= 500;
  if (start) {
    status_.SetBusy();
    processors_.stop();
    processors_.closeFiles();
    processors_.endProcessing();
    run_.reset();
    // A flag left from an earlier Stop would keep MasterXTimerTimer() from passing a refused first
    // row to rowFailed(), and with batchTimer stopped there the batch would stand still.
    stopRequested_ = false;
    BatchIndex = 1;
    batchTickCounter = 0;
    batchTimer.start(std::max(1, clock_.interval(kBatchTimerMs)));
    status_.run.setSequenceRunning(true);
    status_.SetIdle();
  }
  status_.processingOff();
  return start;
}

// Is reached from within step(), so running() still reads true through inStep_ when runEnded and
// rowEnded go out. A batch continues with the next row; a single run shows a message instead.
void MasteringSequencer::failRun(const QString& why) {
  // An analyzer file beside a Source that was not mastered would be reused next time.
  run_.fail(why);
  status_.report("QELM Status : Master Timer - Mastering Failed : " + why);
  processors_.stop();
  status_.run.setMastering(false);
  status_.run.setSequenceRunning(false);
  stepTimer.stop();
  run_.reset();
  display_.stage.setText("Failed.");
  display_.activity.setText("Stopped");
  display_.process.setText("QELM is Idle.");
  caption("QELM Sonvarra");
  status_.EndProcessing();
  status_.SetIdle();
  // An unattended batch does not wait for a message box: the reason goes to the history and the
  // row is marked.
  if (BatchIndex > 0) {
    ended(RunOutcome::Failed);
    rowFailed(why);
    return;
  }
  messenger_.message("QELM Mastering - " + why + " The mastering run has ended; no master files were written.");
  ended(RunOutcome::Failed);
}

// The outcome is stored before the signal, so a slot that asks run_ sees it. StopMastering() reads
// it to avoid ending a run twice.
void MasteringSequencer::ended(RunOutcome how) {
  run_.end(how);
  Q_EMIT runEnded();
}

void MasteringSequencer::MasterXTimerTimer() {
  // 1.
  batchTickCounter = (batchTickCounter + 1) % 5;
  display_.batchTimer.setText(QString::number(batchTickCounter));
  // 2.
  if (BatchIndex > BatchCount) BatchIndex = 0;
  if (BatchIndex == 0) {
    display_.timerState.setText("Off");
    batchTimer.stop();
    return;
  }
  // 3. The next row, once no run is active.
  if (running() || stepTimer.isActive()) return;
  display_.allNone();
  display_.timerState.setText("Off");
  display_.activity.setText("Stopped.");
  display_.process.setText("QELM is Idle.");
  // Off before the start: a row that starts leaves it off until nextRow(), and a refused row gets
  // it back through rowFailed().
  batchTimer.stop();
  rows_.redraw();
  display_.timerState.setText("On");
  activityCounter = 0;
  run_.reset();
  // Lowered so that the test after startBatchRow() can tell from the flag alone whether that call
  // began a run.
  status_.run.setMastering(false);
  Q_EMIT rowStarting(BatchIndex);
  const QString refused = rowStart_.startBatchRow(rows_.row(BatchIndex));
  // A row that cannot be started would otherwise be tried again on every tick.
  if (!status_.run.mastering() && !stopRequested_ && BatchIndex > 0)
    rowFailed(refused.isEmpty() ? QString("the mastering run did not start") : refused);
}

// wasRunning is taken first, because the lines below clear what it is read from. A Stop may arrive
// in the middle of a step; that step finds stopRequested_ set once control returns to it and
// leaves the reset stages alone.
void MasteringSequencer::StopMastering() {
  const bool wasRunning = running() || !run_.stages().allIdle();
  stopRequested_ = true;
  processors_.stop();
  status_.run.setMastering(false);
  status_.stop = true;
  stepTimer.stop();
  status_.EndProcessing();
  run_.reset();
  batchTimer.stop();
  status_.run.setSequenceRunning(false);
  display_.activity.setText("Stopped");
  display_.timerState.setText("Off");
  status_.ReportStatus();
  if (wasRunning && run_.outcome() == RunOutcome::Running) ended(RunOutcome::Stopped);
}

}  // namespace qelm
