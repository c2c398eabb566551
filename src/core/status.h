#pragma once
// The status line and its history, the processing and activity indicators, and the busy state
// that the mastering sequencer waits on.

#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "core/clock.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/run_state.h"

namespace qelm {

class Status {
 public:
  static constexpr int kHistoryLimit = 1000;

  Status(ControlModel& model, Messenger& messenger, const Clock& clock);

  // The status line `process`. Callers put a text there, then call ReportStatus to record it.
  void setText(const QString& text);
  QString text() const;
  // The status line's control, whose changed() comes with every new status text.
  const Label& line() const { return process_; }
  void ReportStatus();
  void report(const QString& text) {
    setText(text);
    ReportStatus();
  }
  // A failure the user must see: reported on the status line and in the history, and shown.
  void reportFailure(const QString& text);

  // A command that first reports `text` on the status line, then runs `fn`.
  std::function<void()> reporting(const QString& text, std::function<void()> fn) {
    return [this, text, fn = std::move(fn)] {
      report(text);
      fn();
    };
  }

  void processingOn();
  void processingOff();
  void activityOn();
  void activityOff();

  void SetBusy();
  void EndProcessing();
  void SetIdle();

  void repaint() const { processPendingEvents(); }

  // Warns about characters in an audio file's path that break the external tools.
  void CheckFileNameCharacters(const QString& path);

  // What runs: busy, mastering, a sequence between its steps, start-up (any thread).
  RunState run;
  std::atomic<bool> stop{false};
  std::atomic<bool> analysisReading{false};
  // Set while settings are restored so that change handlers start no work.
  std::atomic<bool> settingsLoading{false};
  bool menuMirroring = false;

  // Long work registers what it is doing so that a script can wait until nothing runs.
  void addActivity(const QString& name, std::function<bool()> active);
  // The names of the activities running now, plus "busy" and "mastering" when those flags are set.
  QStringList runningActivities() const;

  int messageCounter() const { return messageCounter_; }
  // Every ReportStatus of the run, never reset.
  std::uint64_t reportCount() const { return reportCount_; }
  static QString startupOkText() { return "QELM Status : QELM Sonvarra - Startup OK."; }
  void resetMessageCounter();
  QStringList history() const { return history_.lines(); }

  // The progress bars: the processing bar, and the two mastering bars unless `onMasteringBars` is false.
  void showProgress(int percent, bool onMasteringBars = true);
  // The two mastering bars alone.
  void showMasteringProgress(int percent);

  // `ProcessMainStatus`, which the analyser's progress writes too.
  Label& mainStatusLabel() { return mainStatus_; }
  // The processor status labels (their texts follow the processing state).
  Label& compressorStatusLabel() { return compressorLed_; }
  Label& loudnessStatusLabel() { return loudnessLed_; }

  // The status bar's spinners, which the periodic timer runs while their indicators are on.
  ProgressBar& reportSpinner() { return reportSpinner_; }
  ProgressBar& activitySpinner() { return activitySpinner_; }
  bool processingIndicated() const { return processingBit_.isChecked(); }
  bool activityIndicated() const { return activityBit_.isChecked(); }

  // The system's idle texts of the two processor LED labels.
  static QString compressorIdleText() { return "Idle.       "; }
  static QString loudnessIdleText() { return "Idle.     "; }

 private:
  void stateButton(const QString& text, const Colour& colour);
  void ledLabelsIdle();

  QVector<std::pair<QString, std::function<bool()>>> activities_;
  ControlModel& model_;
  Messenger& messenger_;
  const Clock& clock_;
  int messageCounter_ = 0;
  std::uint64_t reportCount_ = 0;

  Label& process_;
  Label& mainStatus_;
  Label& counter_;
  Memo& history_;
  RadioButton& processingBit_;
  Led& processingLed_;
  RadioButton& activityBit_;
  Led& activityLed_;
  Button& stateButton_;
  CheckBox& quiet_;
  ProgressBar& analyzerProgress_;
  ProgressBar& masterProgress_;
  ProgressBar& masterProgress2_;
  Label& compressorLed_;
  Label& loudnessLed_;
  ProgressBar& reportSpinner_;
  ProgressBar& activitySpinner_;
  MenuItem& menuRoot_;
};

// Holds the settings-loading flag for a scope. A load inside a longer one (start-up's) leaves the
// flag to the outer holder, which puts the restored settings in force when it ends.
class SettingsLoading {
 public:
  explicit SettingsLoading(Status& status) : status_(status), outermost_(!status.settingsLoading.exchange(true)) {}
  ~SettingsLoading() {
    if (outermost_) status_.settingsLoading = false;
  }
  SettingsLoading(const SettingsLoading&) = delete;
  SettingsLoading& operator=(const SettingsLoading&) = delete;

 private:
  Status& status_;
  bool outermost_;
};

}  // namespace qelm
