#pragma once
// The transport of one processing chain: load, play, pause, stop, seek, the ring-buffer hook that
// schedules the control and display steps, and the chain's meters and overflow indicators.
//
// Threads: the control model belongs to the main thread. The hook and the steps run where the
// chain is pulled (the render worker, the sound card's pull); they keep their state in atomics and
// the processors' own records, and what they measured reaches the controls at the main thread's
// next refresh(), which requestRefresh() queues.

#include <QTimer>
#include <array>
#include <atomic>
#include <functional>

#include "core/clock.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/main_thread.h"
#include "core/processing_state.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "processors/chains.h"
#include "processors/connector_displays.h"
#include "processors/indicator.h"
#include "processors/output_path.h"
#include "processors/render/file_conversions.h"

namespace qelm {

// What differs between the three chains: pages, texts and component names.
struct ChainConfig {
  Processor processor = Processor::Eq;
  QString key;   // prefix of the component names this module chooses ("EQ", "C", "L")
  QString page;  // the player page
  QString optionsPage;
  QString prefix;  // "DSP-EQ : "
  QString loadCommandText, loadingText, processingText;
  QString menuLoadText;                                        // the processor menu's "Load Audio File", if it has one
  QString menu;                                                // that menu, under "QELM Menu"
  QString playFirstText, playLoadingText, playProcessingText;  // play with nothing loaded
  QString clearText;
  QStringList sliders;
  QString seekTimer;
  std::array<QStringList, 2> current, latched, displayCurrent, displayLatched, run;  // left, right
  QStringList maxPeakLabels;
  int peakLimit = 0;  // 0: the connector hook sets no indicator
  int displayFrames = 11025;
  int renderFactor = 4;
  bool endStopsAllChains = true;  // the loudness file's end stops only its own reader
  QString normaliseName;
  QString normaliseCaption = "Normalize Before Playing.";
  QString defaultIdleLabel;  // the processor's status label, if any
  ConnectorDisplayNames displays;
};

// What a chain asks of the transport that holds all three.
class ChainStops {
 public:
  virtual void stopAllChains() = 0;

 protected:
  ~ChainStops() = default;
};

class ChainTransport : public QObject {
  Q_OBJECT

 public:
  // `showFileName` is the transport's `ShowAudioFilename1`: a loaded file names the window.
  ChainTransport(ChainConfig config, Chain& chain, OutputPath& output, ControlModel& model, Status& status,
                 ProcessingState& processing, Messenger& messenger, const Clock& clock, FileConversions& conversions,
                 ChainStops& stops, std::function<ProgramFolder()> folder, const CheckBox& showFileName);

  const ChainConfig& config() const { return config_; }
  Chain& chain() { return chain_; }

  // The working copy in the temp folder for a chosen file, with its status text; empty for an
  // extension that is not an audio format.
  static QString workingCopyName(const QString& tempFolder, const QString& chosen, QString* statusText = nullptr);
  // The status text that names a file's audio format by its extension; empty when none matches.
  static QString formatText(const QString& path);

  // Load command: the dialog, then the conversion to the working copy. False when cancelled or failed.
  bool load();
  // Loads a named file without the dialog (renders, scripts).
  bool loadFile(const QString& path, const QString& loadingText, const QString& processingText);
  // Play and Pause act on listening; a chain a render pulls neither plays nor pauses.
  void play();
  void pauseToggle();
  // Stops the chain (step of every stop, render start and return).
  void stop();
  void userStopCommand();
  void clearOverflow();
  // Every indicator of the chain back to green, without a status text.
  void resetIndicators();
  const QVector<Label*>& maxPeakLabels() const { return maxPeakLabels_; }
  // The seek position 0..1000 moves every reader there (per mille of the length, rounded).
  void seekTo(int perMille, bool truncate = false);
  void seekTick();
  // Latches the current indicators, then clears them (the control steps' common part).
  void latchIndicators(bool runIndicators);
  // Connects the chain's ring buffer to the output path for a render and marks it rendering.
  void prepareRender();
  // The render that pulled the chain has ended (its file is closed); a listening chain stays as it is.
  void renderEnded();
  // Unloads the chain's file.
  void closeFile();
  // After its readers, sound output and recorder were stopped elsewhere: nothing loaded, stopped.
  void forget();
  // Pulling thread, when a render's input has run dry: the control step sees the last partial
  // second too. True when it rewound the input, so the render reads on.
  bool inputEnded();
  // Measures the latest block for the meters (listening: the output hook; rendering: the recorder).
  void triggerConnector();
  // Pulling thread: queues one refresh() on the main thread, unless one waits already. On the main
  // thread it refreshes at once.
  void requestRefresh();
  // Main thread: shows what the pulling thread measured since the last refresh (indicators,
  // position, max peak, progress, meters) and runs the refresh steps.
  void refresh();
  // A main-thread step of every refresh (a processor shows what its control step changed).
  void addRefreshStep(std::function<void()> step) { refreshSteps_.push_back(std::move(step)); }
  // Pulling thread: the progress bars' per cent, and the mastering ones' when `mastering`.
  void showProgress(int percent, bool mastering);
  // Pulling thread: every reader to a position in per mille of the length (the control steps'
  // rewinds); the sliders follow at the refresh.
  void seekFromStep(int perMille, bool truncate);
  // Pulling thread: back to four fifths of the position, where a hunting retries an overflow.
  void rewindForOverflow();
  static int overflowRewindPosition(int perMille);
  // The progress bars to 0.
  void resetProgressBars();
  // Main thread: the progress bar's per cent, and the mastering ones' when `mastering`.
  void showProgressNow(int percent, bool mastering) { status_.showProgress(percent, mastering); }

  // The duration label text for a length in ms.
  static QString durationText(std::int64_t ms);

  // State of the chain; what it does is kept in the processing state (any thread may ask).
  Processor processor() const { return config_.processor; }
  ChainActivity activity() const { return processing_.activity(config_.processor); }
  bool playing() const { return activity() == ChainActivity::Playing; }
  bool paused() const { return activity() == ChainActivity::Paused; }
  bool rendering() const { return activity() == ChainActivity::Rendering; }
  bool pulled() const { return activity() != ChainActivity::Stopped; }
  bool loaded() const { return processing_.chainLoaded(config_.processor); }
  QString chosenFile, workingCopy;
  bool userStop = false;
  std::atomic<int> seekPosition{0};
  int seekDirection = 0;
  std::atomic<int> controlCounter{0}, displayCounter{0};

  // Steps of the processor that owns the chain; run on the pulling thread.
  std::function<void()> controlStep;
  std::function<void()> displayStep;
  // Compressor: every block that passes the ring buffer, before the control schedule.
  std::function<void()> eachBlock;
  // Automatic mastering runs (any thread may ask).
  bool automaticMastering() const { return status_.run.mastering(); }

 Q_SIGNALS:
  // A working copy is about to open (the loudness processor scans it).
  void opening(const QString& workingCopy);
  // A working copy is open (the compressor starts its gain control afresh).
  void opened();
  // A load by the chain's own command: its working copy is the processor's input.
  void fileLoaded(const QString& workingCopy);
  // Play or stop: the level records start again.
  void levelRecordsRestart();
  // The file played or rendered to its end (a render's last step did not rewind it).
  void fileEnded();
  // Play started or resumed the chain.
  void playStarted();
  // After Clear Overflow or a click on an indicator: indicators the processor owns go dark too.
  void indicatorsCleared();
  // The user stopped this chain (its page's Stop).
  void stoppedByUser();

 public:
  Indicator current[2], latched[2], displayCurrent[2], displayLatched[2], run[2];
  Label& fileLabel;
  Label& durationLabel;
  std::array<Label*, 4> timePanels{};
  QVector<TrackBar*> sliders;
  CheckBox& normaliseBox;
  ConnectorDisplays displays;

 private:
  void ringHook(int bytes);
  void connectorTrigger();
  // Every reader to a position, clamped to 0..1000 per mille.
  void moveReaders(int perMille, bool truncate);
  // Any thread: takes the position for the time panels and sliders (shown at the next refresh).
  void showPosition();
  void showPositionNow();
  // Main thread: drops what the pulling thread measured and no refresh showed yet.
  void dropMeasurements();
  void endOfFileReached();
  void setActivity(ChainActivity activity);

  ChainConfig config_;
  Chain& chain_;
  OutputPath& output_;
  ControlModel& model_;
  const CheckBox& showFileName_;
  Status& status_;
  ProcessingState& processing_;
  Messenger& messenger_;
  const Clock& clock_;
  FileConversions& conversions_;
  ChainStops& stops_;
  std::function<ProgramFolder()> folder_;
  QTimer seekTimer_;
  QVector<Label*> maxPeakLabels_;
  int triggers_ = 0;
  QString lastFolder_;

  // Measured on the pulling thread, shown by the next refresh.
  std::atomic<bool> positionDue_{false}, masterProgress_{false};
  std::atomic<std::int64_t> positionMs_{0};
  std::atomic<int> peakDue_{-1}, progressDue_{-1};  // -1: nothing new
  std::vector<std::function<void()>> refreshSteps_;
  MainThreadCall refreshCall_{[this] { refresh(); }};
};

}  // namespace qelm
