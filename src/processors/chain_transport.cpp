/*
 * Loads an audio file into a processor chain as a WAV working copy, then plays, seeks, stops and
 * meters it. While the chain is pulled, the ring's hook counts frames, runs the control and
 * display steps and leaves new values in atomic "due" members. refresh() takes those values on the
 * window's side and draws them, so the hooks ask for a refresh and do not touch the labels and
 * sliders themselves. The end of the file is posted to the event loop, because handling it stops
 * the readers that report it.
 */
#include "processors/chain_transport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/control_names.h"
#include "core/main_thread.h"
#include "core/numbers.h"
#include "formats/analysis_record.h"

namespace qelm {

namespace {
// Lists the same ten extensions as kFormats; a new format has to go into both.
const char* kAudioFilter = "Audio Files|*.wav;*.mp3;*.mp2;*.flac;*.ogg;*.wv;*.aac;*.m4a;*.ape;*.wma;";

struct Format {
  const char* extension;
  const char* text;
};
const Format kFormats[] = {
    {".wav", "QELM Analyzer : Audio WAV Audio File Found."},
    {".mp3", "QELM Analyzer : Audio MP3 Audio File Found."},
    {".mp2", "QELM Analyzer : Audio MP2 Audio File Found."},
    {".flac", "QELM Analyzer : Audio FLAC Audio File Found."},
    {".ogg", "QELM Analyzer : Audio OGG Audio File Found."},
    {".wv", "QELM Analyzer : Audio WAVEPACK WV Audio File Found."},
    {".aac", "QELM Analyzer : Audio AAC Audio File Found."},
    {".m4a", "QELM Analyzer : Audio M4A Audio File Found."},
    {".ape", "QELM Analyzer : Audio APE Audio File Found."},
    {".wma", "QELM Analyzer : Audio WMA Audio File Found."},
};

void postQueued(std::function<void()> fn) {
  if (auto* app = QCoreApplication::instance()) postTo(app, std::move(fn));
}
}  // namespace

// Members are initialised in the order the class declares them, whatever the order here. Those
// that read `config` must stay declared ahead of config_, which moves its contents away; the body
// below therefore reads config_.
ChainTransport::ChainTransport(ChainConfig config, Chain& chain, OutputPath& output, ControlModel& model,
                               Status& status, ProcessingState& processing, Messenger& messenger, const Clock& clock,
                               FileConversions& conversions, ChainStops& stops, std::function<ProgramFolder()> folder,
                               const CheckBox& showFileName)
    : fileLabel(model.label({config.key + "filename", "File", config.page, "Player"})),
      durationLabel(model.label({config.key + "duration", "Duration", config.page, "Player"})),
      // "Normalize Before Playing." is off unless the user ticks it.
      normaliseBox(model.checkBox({config.normaliseName, config.normaliseCaption, config.optionsPage, ""}, false)),
      displays(model, config.displays, clock),
      config_(std::move(config)),
      chain_(chain),
      output_(output),
      model_(model),
      showFileName_(showFileName),
      status_(status),
      processing_(processing),
      messenger_(messenger),
      clock_(clock),
      conversions_(conversions),
      stops_(stops),
      folder_(std::move(folder)) {
  const QString& page = config_.page;
  const QStringList panelNames = {"hours", "minutes", "seconds", "milliseconds"};
  for (int i = 0; i < 4; ++i)
    timePanels[std::size_t(i)] = &model.label({config_.key + panelNames[i], panelNames[i], page, "Time"}, "00");
  for (const QString& name : config_.sliders) {
    TrackBar& s = model.trackBar({name, "Position", page, "Player"}, 0, 1000, 0);
    // seekTo() sets the sliders with Notify::Silent, so that its own update does not come back
    // here as another seek.
    s.setReaction([this, &s] { seekTo(s.position()); });
    sliders << &s;
  }
  for (int c = 0; c < 2; ++c) {
    current[c].bind(model, config_.current[c], page, "Overflow");
    latched[c].bind(model, config_.latched[c], page, "Overflow");
    displayCurrent[c].bind(model, config_.displayCurrent[c], page, "Overflow");
    displayLatched[c].bind(model, config_.displayLatched[c], page, "Overflow");
    run[c].bind(model, config_.run[c], page, "Overflow");
  }
  for (const QString& n : config_.maxPeakLabels) maxPeakLabels_ << &model.label({n, "Max Peak", page, "Overflow"});
  auto clear = [this] { clearOverflow(); };
  for (int c = 0; c < 2; ++c)
    for (Indicator* i : {&current[c], &latched[c], &displayCurrent[c], &displayLatched[c], &run[c]})
      i->addReaction(clear);
  // A click on a level bar or a scope does the same.
  for (int c = 0; c < 2; ++c)
    for (Control* d : std::initializer_list<Control*>{
             displays.levels[std::size_t(c)], displays.oscilloscopes[std::size_t(c)], displays.spectra[std::size_t(c)]})
      if (d) d->setReaction(clear);
  model.button({"", "Load Audio File", page, "Player"}).setReaction([this] {
    status_.report(config_.loadCommandText);
    load();
  });
  if (!config_.menuLoadText.isEmpty())
    model.menuItem({"", "Load Audio File", "QELM Menu/" + config_.menu, ""}).setReaction([this] {
      status_.report(config_.menuLoadText);
      load();
    });
  model.button({"", "Play", page, "Player"}).setReaction([this] { play(); });
  model.button({"", "Pause", page, "Player"}).setReaction([this] { pauseToggle(); });
  model.button({"", "Stop", page, "Player"}).setReaction([this] { userStopCommand(); });
  model.button({"", "Clear Overflow", page, "Overflow"}).setReaction(clear);
  // Rewind and Forward act while held: ticking is pressing, unticking releasing.
  auto& rewind = model.checkBox({config_.key + "rewind", "Rewind", page, "Player"});
  auto& forward = model.checkBox({config_.key + "forward", "Forward", page, "Player"});
  // While a box is held, seekTick() moves the position by one per mille every 200 ms, which is
  // five per mille a second with the clock unscaled.
  auto hold = [this](CheckBox& box, int direction) {
    if (box.isChecked()) {
      seekDirection = direction;
      clock_.startTimer(seekTimer_, 200);
    } else {
      seekDirection = 0;
      seekTimer_.stop();
    }
  };
  rewind.setReaction([&rewind, hold] { hold(rewind, -1); });
  forward.setReaction([&forward, hold] { hold(forward, +1); });
  seekTimer_.setObjectName(config_.seekTimer);
  QObject::connect(&seekTimer_, &QTimer::timeout, [this] { seekTick(); });

  chain_.ring.onBufferLoad = [this](int bytes) { ringHook(bytes); };
  // Both set() calls must run. The first stands in its own statement, because as the left side of
  // || it could keep the second from being called.
  chain_.connector->onPcmOverflow = [this](int c) {
    const bool changed = current[c].set(true);
    if (displayCurrent[c].set(true) || changed) requestRefresh();
  };
  chain_.connector->onTrigger = [this] { connectorTrigger(); };
  for (WaveReader* r : chain_.allReaders()) {
    // Only the first reader reports the end; with several readers the same end would otherwise be
    // handled several times.
    if (r != chain_.allReaders().front()) continue;
    r->onClose = [this] {
      // During a render the recorder ends the run when its input ends; the return stops the chains.
      if (rendering() && output_.recorder.isRunning()) return;
      // Queued and not called directly: endOfFileReached() stops the readers, and one of them is
      // still closing at this point.
      postQueued([this] { endOfFileReached(); });
    };
  }
}

QString ChainTransport::formatText(const QString& path) {
  const QString lower = path.toLower();
  for (const Format& f : kFormats)
    if (lower.endsWith(f.extension)) return f.text;
  return QString();
}

// An empty result means the extension is not in kFormats. Only the last extension is replaced:
// "song.v2.flac" becomes "song.v2.wav" in the temporary folder. Sources with the same base name
// share one copy, so loadFile() removes an old one before converting.
QString ChainTransport::workingCopyName(const QString& tempFolder, const QString& chosen, QString* statusText) {
  const QString text = formatText(chosen);
  if (text.isEmpty()) return QString();
  if (statusText) *statusText = text;
  return QDir(tempFolder).filePath(QFileInfo(chosen).completeBaseName() + ".wav");
}

// Hours are not split off: 3,725,000 ms gives "62 Minutes : 5 Seconds.".
QString ChainTransport::durationText(std::int64_t ms) {
  return QString("%1 Minutes : %2 Seconds.").arg(ms / 60000).arg((ms / 1000) % 60);
}

bool ChainTransport::load() {
  const QString start = !lastFolder_.isEmpty() ? lastFolder_ : folder_().sources();
  const QString path = messenger_.openFile("Select Audio File", kAudioFilter, start);
  if (path.isEmpty()) return false;
  return loadFile(path, config_.loadingText, config_.processingText);
}

bool ChainTransport::loadFile(const QString& path, const QString& loadingText, const QString& processingText) {
  chosenFile = path;
  lastFolder_ = QFileInfo(path).absolutePath();
  if (showFileName_.isChecked()) model_.mainTab().setWindowTitle("QELM Sonvarra -" + path);
  fileLabel.setText(QFileInfo(path).fileName());
  output_.soundOut.close();
  status_.report(loadingText);
  QString found;
  status_.processingOn();
  const QString copy = workingCopyName(folder_().temp(), path, &found);
  if (!copy.isEmpty()) status_.report(found);
  status_.processingOff();
  if (copy.isEmpty()) {
    messenger_.message(QString("%1 is not an audio file this program reads.").arg(path));
    return false;
  }
  status_.report(processingText);
  // The chain may still have the old working copy open, so it lets go before that file is removed
  // and written anew.
  chain_.unload();
  // A file chosen straight from the temporary folder can be its own working copy. Removing it
  // first would delete the source, so it is opened as it stands.
  if (QFileInfo(copy).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
    QFile::remove(copy);
    conversions_.convertToWav(path, copy, normaliseBox.isChecked(), 16, "." + QFileInfo(path).suffix().toLower());
  }
  // The old copy was removed before the conversion, so a file found here is one the conversion has
  // written.
  if (!QFileInfo::exists(copy)) {
    messenger_.message(QString("%1 could not be converted to a working copy.").arg(path));
    return false;
  }
  Q_EMIT opening(copy);
  if (!chain_.open(copy)) {
    messenger_.message(QString("%1 cannot be played: %2").arg(copy, chain_.error()));
    return false;
  }
  workingCopy = copy;
  processing_.setChainLoaded(config_.processor, true);
  durationLabel.setText(durationText(chain_.lengthMs()));
  seekPosition = 0;
  showPosition();
  requestRefresh();
  Q_EMIT opened();
  Q_EMIT fileLoaded(copy);
  return true;
}

// Starts playback, or resumes it when paused. With nothing loaded it asks for a file first, and a
// cancelled dialog or a failed load ends the call. The latched overflow lights survive a new
// start; the current ones are cleared.
void ChainTransport::play() {
  if (rendering()) return;
  if (!output_.soundOut.hasDevice()) messenger_.message("Cannot Play, No Soundcard Device Installed.", "QELM Error");
  Q_EMIT levelRecordsRestart();
  output_.connect(&chain_.ring);
  if (!loaded()) {
    if (!config_.playFirstText.isEmpty()) status_.report(config_.playFirstText);
    const QString start = !lastFolder_.isEmpty() ? lastFolder_ : folder_().sources();
    const QString path = messenger_.openFile("Select Audio File", kAudioFilter, start);
    if (path.isEmpty() || !loadFile(path, config_.playLoadingText, config_.playProcessingText)) return;
  }
  if (paused()) {
    pauseToggle();
    Q_EMIT playStarted();
    return;
  }
  if (output_.soundOut.isPlaying()) return;
  output_.toSoundCard();
  for (int c = 0; c < 2; ++c) {
    current[c].set(false);
    displayCurrent[c].set(false);
  }
  chain_.resetComponents();
  output_.soundOut.start();
  setActivity(ChainActivity::Playing);
  Q_EMIT playStarted();
}

void ChainTransport::pauseToggle() {
  if (rendering()) return;
  if (paused()) {
    output_.soundOut.restart();
    setActivity(ChainActivity::Playing);
  } else {
    output_.soundOut.pause();
    setActivity(ChainActivity::Paused);
  }
  status_.SetIdle();
}

// The sound output closes before the readers stop, so that it no longer pulls from the ring.
// Values still waiting for refresh() are dropped, or the next refresh would draw the old position
// and peak over the cleared display. The idle status is set only for a user stop; prepareRender()
// comes through here too.
void ChainTransport::stop() {
  status_.SetBusy();
  seekTimer_.stop();
  seekDirection = 0;
  output_.soundOut.close();
  chain_.stopReaders();
  output_.recorder.close();
  output_.recordingFile.stop();
  resetProgressBars();
  setActivity(ChainActivity::Stopped);
  controlCounter = 0;
  displayCounter = 0;
  dropMeasurements();
  displays.clear();
  Q_EMIT levelRecordsRestart();
  if (userStop) {
    status_.SetIdle();
    userStop = false;
  }
  status_.EndProcessing();
}

// Taking back the waiting percentage keeps the next refresh from drawing it over the 0.
void ChainTransport::resetProgressBars() {
  progressDue_ = -1;
  status_.showProgress(0);
}

void ChainTransport::userStopCommand() {
  Q_EMIT stoppedByUser();
  userStop = true;
  output_.soundOut.silence();
  stop();
}

void ChainTransport::clearOverflow() {
  resetIndicators();
  status_.report(config_.clearText);
}

void ChainTransport::resetIndicators() {
  for (int c = 0; c < 2; ++c)
    for (Indicator* i : {&current[c], &latched[c], &displayCurrent[c], &displayLatched[c], &run[c]}) i->set(false);
  Q_EMIT indicatorsCleared();
}

// Turns a per mille position into a frame, clamped to 0 to 1000. For 700 of a file of 1001 frames
// the target is 700.7: truncated it is frame 700, rounded it is 701.
void ChainTransport::moveReaders(int perMille, bool truncateIt) {
  seekPosition = std::clamp(perMille, 0, 1000);
  const double target = double(seekPosition) * double(chain_.lengthFrames()) / 1000.0;
  chain_.seekFrames(truncateIt ? truncate(target) : roundHalfEven(target));
}

void ChainTransport::seekTo(int perMille, bool truncateIt) {
  moveReaders(perMille, truncateIt);
  for (TrackBar* s : sliders) s->setPosition(seekPosition, Notify::Silent);
}

void ChainTransport::seekTick() { seekTo(seekPosition + seekDirection, true); }

// The seek for use from a control step: unlike seekTo() it leaves the sliders to refresh() and
// only marks the position as due.
void ChainTransport::seekFromStep(int perMille, bool truncateIt) {
  moveReaders(perMille, truncateIt);
  positionDue_ = true;
  requestRefresh();
}

// Goes back to 80 percent of the position reached: 500 gives 400, and 333 gives 266.4, rounded to
// 266.
int ChainTransport::overflowRewindPosition(int perMille) { return int(roundHalfEven(perMille / 100.0 * 80)); }

void ChainTransport::rewindForOverflow() { seekFromStep(overflowRewindPosition(seekPosition.load()), false); }

// Copies the red lights before clearing them, so that an overflow stays visible in the latched row
// while the current row starts afresh.
void ChainTransport::latchIndicators(bool runIndicators) {
  for (int c = 0; c < 2; ++c) {
    if (current[c].isRed()) latched[c].set(true);
    if (displayCurrent[c].isRed()) displayLatched[c].set(true);
    if (runIndicators && current[c].isRed()) run[c].set(true);
  }
  for (int c = 0; c < 2; ++c) {
    current[c].set(false);
    displayCurrent[c].set(false);
  }
}

// stop() sets the activity to Stopped, so Rendering can be set only after it.
void ChainTransport::prepareRender() {
  stop();
  // An overflow left from an earlier run must not count against this one.
  for (int c = 0; c < 2; ++c) {
    current[c].set(false);
    displayCurrent[c].set(false);
  }
  output_.connect(&chain_.ring);
  setActivity(ChainActivity::Rendering);
}

void ChainTransport::renderEnded() {
  if (rendering()) setActivity(ChainActivity::Stopped);
}

// Changes the recorded state and leaves the chain's file open; closeFile() is the one that unloads
// it.
void ChainTransport::forget() {
  processing_.setChainLoaded(config_.processor, false);
  setActivity(ChainActivity::Stopped);
}

void ChainTransport::closeFile() {
  chain_.unload();
  processing_.setChainLoaded(config_.processor, false);
}

// Returns true while frames remain. Frames counted since the last control step get a final step
// here: 20,000 left over would not reach the limit in ringHook(), and the end of the file would go
// without one.
bool ChainTransport::inputEnded() {
  if (controlCounter.exchange(0) > 0 && controlStep) {
    controlStep();
    requestRefresh();
  }
  const bool more = chain_.isOpen() && chain_.positionFrames() < chain_.lengthFrames();
  if (!more) postQueued([this] { Q_EMIT fileEnded(); });
  return more;
}

// fetch_add() returns the old count, so adding `frames` again gives the new total. With blocks of
// 4096 frames, ten make 40,960 and nothing happens; the eleventh makes 45,056, the control step
// runs and the count restarts at 0, dropping the excess. In a render the display interval is
// stretched by renderFactor. Both steps share one refresh.
void ChainTransport::ringHook(int bytes) {
  if (eachBlock) eachBlock();
  const int frames = bytes / kFrameBytes;
  bool refreshDue = false;
  if (controlCounter.fetch_add(frames) + frames > 44100) {
    controlCounter = 0;
    if (controlStep) controlStep();
    refreshDue = true;
  }
  const int k = rendering() ? config_.renderFactor : 1;
  if (displayCounter.fetch_add(frames) + frames > k * config_.displayFrames) {
    displayCounter = 0;
    showPosition();
    if (displayStep) displayStep();
    refreshDue = true;
  }
  if (refreshDue) requestRefresh();
}

// Stores the position for refresh() to draw. Frame 220,500 of 882,000 gives 250 per mille; an
// empty file keeps the old value, as the division needs a length.
void ChainTransport::showPosition() {
  const std::int64_t length = chain_.lengthFrames();
  const std::int64_t position = chain_.positionFrames();
  if (length > 0) seekPosition = int(position * 1000 / length);
  positionMs_ = chain_.positionMs();
  positionDue_ = true;
}

// 3,725,045 ms fills the panels with 01, 02, 05 and 045.
void ChainTransport::showPositionNow() {
  const std::int64_t ms = positionMs_.load();
  const std::int64_t parts[4] = {ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000};
  for (int i = 0; i < 4; ++i)
    timePanels[std::size_t(i)]->setText(QString::number(parts[i]).rightJustified(i == 3 ? 3 : 2, '0'));
  for (TrackBar* s : sliders) s->setPosition(seekPosition, Notify::Silent);
}

// The flag is stored before the percentage, because refresh() takes the percentage as the sign
// that both are ready.
void ChainTransport::showProgress(int percent, bool mastering) {
  masterProgress_ = mastering;
  progressDue_ = percent;
  requestRefresh();
}

void ChainTransport::requestRefresh() { refreshCall_.request(); }

void ChainTransport::setActivity(ChainActivity activity) {
  processing_.setActivity(config_.processor, activity);
  // While the chain is pulled, what its thread asks of the window is taken at a short poll.
  keepMainThreadCallsAwake(this, activity != ChainActivity::Stopped);
}

// exchange() takes a waiting value and marks it as taken in one step, so a newer one stored
// meanwhile is kept for the next refresh. -1 means nothing is due, since 0 is a valid peak and
// percentage. A silent block counts as peak 1, as zero has no finite level in dB.
void ChainTransport::refresh() {
  for (int c = 0; c < 2; ++c)
    for (Indicator* i : {&current[c], &latched[c], &displayCurrent[c], &displayLatched[c], &run[c]}) i->show();
  if (positionDue_.exchange(false)) showPositionNow();
  if (const int peak = peakDue_.exchange(-1); peak >= 0) {
    const QString text = fmt("%2.2f", LevelDb(std::max(peak, 1) / 32768.0)) + " dB";
    for (Label* l : maxPeakLabels_) l->setText(text);
  }
  if (const int percent = progressDue_.exchange(-1); percent >= 0)
    status_.showProgress(percent, masterProgress_.load());
  displays.show();
  for (const auto& step : refreshSteps_) step();
}

void ChainTransport::dropMeasurements() {
  positionDue_ = false;
  peakDue_ = -1;
  progressDue_ = -1;
}

// trigger() reaches connectorTrigger() through the hook, so the peak and overflow state are up to
// date before the displays capture the block.
void ChainTransport::triggerConnector() {
  chain_.connector->trigger();  // measures the block, then runs the connector hook
  if (displays.capture(*chain_.connector)) requestRefresh();
}

// A peakLimit of 0 switches the limit test off. The peak is a single value, so exceeding the limit
// turns both current lights red. The peak label is fed on every 26th trigger, which spares the
// window a redraw for each block.
void ChainTransport::connectorTrigger() {
  const int peak = chain_.peak->peak();
  if (config_.peakLimit > 0 && peak > config_.peakLimit) {
    const bool changed = current[0].set(true);
    if (current[1].set(true) || changed) requestRefresh();
  }
  if (++triggers_ % 26 == 0 && !maxPeakLabels_.isEmpty()) {
    peakDue_ = std::max(peak, 0);
    requestRefresh();
  }
}

// finish() is called only while the output is still connected to this chain's ring; otherwise it
// would end the sound of another source. renderEnded() changes nothing unless a render was on, so
// the same path serves playback.
void ChainTransport::endOfFileReached() {
  Q_EMIT fileEnded();
  // What the sound server already holds is the end of the file: let it play out.
  if (!rendering() && output_.connected() == &chain_.ring) output_.soundOut.finish();
  chain_.stopReaders();
  output_.recorder.close();
  output_.recordingFile.stop();
  resetProgressBars();
  renderEnded();
  if (config_.endStopsAllChains) stops_.stopAllChains();
}

}  // namespace qelm
