/*
 * Keeps the status line, its history and the indicators in step with the flags in run. A text set
 * with setText is recorded only when ReportStatus copies it to the main status label and the
 * history; SetBusy, EndProcessing and SetIdle change the line without recording it. SetBusy opens
 * a piece of work and either of the other two closes it, clearing the busy flag. All three end by
 * handling pending events, so other handlers can run inside them and must find the flags already
 * set.
 */
#include "core/status.h"

#include <QTime>

#include "core/page_paths.h"

namespace qelm {

namespace {
const char* kBar = "";  // the status bar area below the pages
}  // namespace

Status::Status(ControlModel& model, Messenger& messenger, const Clock& clock)
    : model_(model),
      messenger_(messenger),
      clock_(clock),
      process_(model.label({"process", "", kBar, ""}, "")),
      mainStatus_(model.label({"ProcessMainStatus", "", "Quick Start", "Status"}, "")),
      counter_(model.label({"MessageCounter", "Messages", pages::kStatus, "Status History"}, "0")),
      history_(model.memo({"Processlist", "", pages::kStatus, "Status History"}, {"Startup."})),
      processingBit_(model.radio({"Processingbit", "Processing", kBar, ""})),
      processingLed_(model.led({"MMLEDproc1", "", kBar, ""})),
      activityBit_(model.radio({"ProcessingbitA", "Activity", kBar, ""})),
      activityLed_(model.led({"ProcessingbitA1", "", kBar, ""})),
      stateButton_(model.button({"AdvSmoothButtonStatus", "QELM Idle.", kBar, ""})),
      quiet_(model.checkBox(
          {"OptionTurnOffStatusBusyMessage", "Turn Off Status Busy Message ", pages::kProgramOptions, "Status"})),
      analyzerProgress_(model.progressBar({"Progressbar2", "", "Analyzer Files/QELM Analyzer", "Progress"})),
      masterProgress_(
          model.progressBar({"Masterprogressbar", "", "Audio Master/Audio Master Single Track", "Progress"})),
      masterProgress2_(
          model.progressBar({"MasterProgressBar2", "", "Audio Master/Audio Master Single Track", "Progress"})),
      compressorLed_(
          model.label({"LedlabelDSPcompressorstatus", "", "DSP-Compressor Processor/DSP-Compressor Status", "Status"},
                      compressorIdleText())),
      loudnessLed_(
          model.label({"LedlabelDSPloudnessstatus", "", "DSP-Loudness Processor/DSP-Loudness Player", "Status"},
                      loudnessIdleText())),
      reportSpinner_(model.progressBar({"AdvCircularProgress2", "", kBar, ""})),
      activitySpinner_(model.progressBar({"AdvCircularProgress1", "", kBar, ""})),
      menuRoot_(model.menuItem({"QELM1", "QELM Menu", "", ""})) {
  stateButton_.setColour(colours::lime());
  reportSpinner_.setEnabled(false);
  activitySpinner_.setEnabled(false);
  // Clicking the status history turns menu mirroring on for the rest of the run.
  history_.setReaction([this] { menuMirroring = true; });
}

void Status::setText(const QString& text) { process_.setText(text); }

QString Status::text() const { return process_.text(); }

// Records whatever the status line holds now, so the text must be set first; a second call without
// a new text records the same one again. Two counters rise: messageCounter_ is shown and restarts,
// reportCount_ only grows.
void Status::ReportStatus() {
  reportSpinner_.setEnabled(true);
  ++messageCounter_;
  ++reportCount_;
  const QString time = QTime::currentTime().toString("HH:mm:ss");
  const QString status = process_.text();
  mainStatus_.setText(status);
  // Keeps the history bounded. The 1000th report is still added as usual; the 1001st replaces the
  // list with the "Cleared List" line and an empty one, sets the counter to 1 and then goes on top
  // as the newest line.
  if (messageCounter_ > kHistoryLimit) {
    messageCounter_ = 1;
    const QString cleared = "Time : " + time + "\tStatus : Cleared List...";
    history_.setLines({cleared, QString()});
    if (menuMirroring) menuRoot_.setCaption(cleared);
  }
  history_.prependLine("Time : " + time + "\tStatus : " + status);
  if (menuMirroring) menuRoot_.setCaption("QELM Status : " + status);
  counter_.setText(QString::number(messageCounter_));
  reportSpinner_.setEnabled(false);
}

// Entries are not removed again, so whatever the function captures must live as long as it can be
// asked. An empty function is accepted and counts as not running.
void Status::addActivity(const QString& name, std::function<bool()> active) {
  activities_.append({name, std::move(active)});
}

void Status::reportFailure(const QString& text) {
  report(text);
  messenger_.message(text);
}

// Asks each registered function anew at every call. The sequence and start-up flags are not
// listed, so a sequence between its steps appears here only through an activity registered for it.
QStringList Status::runningActivities() const {
  QStringList out;
  if (run.busy()) out << "busy";
  if (run.mastering()) out << "mastering";
  for (const auto& [name, active] : activities_)
    if (active && active()) out << name;
  return out;
}

// reportCount_ stays as it is, because Startup compares it between activations.
void Status::resetMessageCounter() {
  messageCounter_ = 0;
  counter_.setText("0");
}

void Status::processingOn() {
  processingBit_.setChecked(true);
  processingLed_.set(true, colours::red());
}

void Status::processingOff() {
  processingBit_.setChecked(false);
  processingLed_.set(false, colours::navy());
}

void Status::activityOn() {
  activityBit_.setChecked(true);
  activityLed_.set(true, colours::red());
}

void Status::activityOff() {
  activityBit_.setChecked(false);
  activityLed_.set(false, colours::navy());
}

void Status::stateButton(const QString& text, const Colour& colour) {
  stateButton_.setCaption(text);
  stateButton_.setColour(colour);
}

void Status::showProgress(int percent, bool onMasteringBars) {
  analyzerProgress_.setPosition(percent);
  if (onMasteringBars) showMasteringProgress(percent);
}

void Status::showMasteringProgress(int percent) {
  masterProgress_.setPosition(percent);
  masterProgress2_.setPosition(percent);
}

void Status::ledLabelsIdle() {
  compressorLed_.setText(compressorIdleText());
  loudnessLed_.setText(loudnessIdleText());
}

void Status::SetBusy() {
  activityOn();
  stateButton("QELM is Busy.", colours::red());
  // The mastering flag must be set before this call for the button to show mastering.
  if (run.mastering()) {
    setText("QELM Status : Processing the audio file. (Please Wait!)");
    stateButton("QELM Mastering.", colours::red());
  }
  if (!quiet_.isChecked()) setText("QELM Status : Busy please wait... (Do not use QELM until finished!)");
  // Set before repaint, so that handlers run from the pending events already see the busy state.
  run.setBusy(true);
  repaint();
}

// Puts up the idle look first and then lays the work still under way over it. The mastering case
// comes last and therefore wins when a sequence is running too.
void Status::EndProcessing() {
  activityOff();
  stateButton("QELM Idle.", colours::lime());
  if (!quiet_.isChecked()) {
    if (run.sequenceRunning()) {
      activityOn();
      setText("QELM Status : Still Busy... (Do not use QELM, Please Wait!)");
      stateButton("QELM Mastering.", colours::maroon());
    }
    if (run.mastering()) {
      activityOn();
      setText("QELM Status : Processing the audio file. (Please Wait!)");
      stateButton("QELM Processing.", colours::red());
    }
  }
  showProgress(0);
  ledLabelsIdle();
  // Cleared even when the line still says busy, since the flag stands for one piece of work and
  // the sequence and mastering have flags of their own. With only the sequence flag set, the
  // activity light stays on but busy() is false, so code waiting on it can go on.
  run.setBusy(false);
  repaint();
}

// The cases run in order and a later one overwrites an earlier one. With starting set and no
// mastering, the line gets the finished text, then the start-up text, which stays; the flag is
// cleared with it, so the next call ends on the finished text.
void Status::SetIdle() {
  activityOff();
  stateButton("QELM Idle.", colours::lime());
  // With the box ticked, the line keeps its text and the starting flag stays set; a caller that
  // raised the flag has to lower it itself, as Startup::FormActivate does.
  if (!quiet_.isChecked()) {
    if (run.mastering() || run.sequenceRunning()) {
      activityOn();
      setText("QELM Status : Processing the audio file. (Please Wait!)");
      stateButton("QELM Mastering.", colours::red());
    }
    if (!run.mastering()) {
      activityOff();
      setText("QELM Status : Finished processing the audio file.");
      stateButton("QELM Finished.", colours::green());
      run.setBusy(false);
    }
    if (run.starting()) {
      activityOff();
      setText(startupOkText());
      stateButton("QELM Starup.", colours::green());
      run.setStarting(false);
    }
  }
  run.setBusy(false);
  showProgress(0);
  ledLabelsIdle();
  // Unlike EndProcessing, this leaves the activity light off in every case, mastering included.
  activityOff();
  repaint();
}

// Only warns; the path is neither changed nor refused. Each character is reported once however
// often it occurs, followed by two general messages: "a?b?*.wav" gives four messages, one for "*",
// one for "?" and the two closing ones.
void Status::CheckFileNameCharacters(const QString& path) {
  static const QChar kChars[] = {'*', '<', '>', '?', '|', '"'};
  bool found = false;
  for (QChar c : kChars) {
    if (!path.contains(c)) continue;
    found = true;
    messenger_.message(QString("The following character %1 is used in the filename.").arg(c));
  }
  if (found) {
    messenger_.message(
        "Illegal File Characters could lead to QELM not reconizing the file and could have errors while mastering.");
    messenger_.message("It is better to rename the file and remove all illegal characters.");
  }
}

}  // namespace qelm
