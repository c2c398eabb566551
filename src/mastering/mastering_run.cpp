/*
 * Holds the state of one mastering run and is driven from two sides. The sequencer calls the moves
 * between stages, while the render runner's signals move a stage through its own passes and update
 * the master display. Signals that arrive while no run is mastering change nothing, so a pass
 * started by hand leaves the stages alone. The same mastering flag decides whether inputFor names
 * the file a pass has to read.
 */
#include "mastering/mastering_run.h"

#include <QFile>
#include <QFileInfo>

namespace qelm {

namespace {
// What the master display shows as the process while a pass of a run renders.
const char* processText(RenderKind kind) {
  // The default covers the loudness gain pass and would also name a newly added kind that way, so
  // a new kind needs its own case here and in the other switches over RenderKind.
  switch (kind) {
    case RenderKind::EqHunting:
      return "DSP-EQ : Master Hunting.";
    case RenderKind::EqRecording:
      return "DSP-EQ : Master Process.";
    case RenderKind::CompressorHunting:
      return "DSP-Compressor : Master Hunting.";
    case RenderKind::CompressorRecording:
      return "DSP-Compressor : Master Process.";
    case RenderKind::LoudnessBalance:
      return "DSP-Loudness Balance : Master Processing.";
    default:
      return "DSP-Loudness : Master Gain.";
  }
}

}  // namespace

// The stages and the render files belong to the processing state and are held by reference, so
// that state must outlive the run.
MasteringRun::MasteringRun(ProcessingState& processing, const Status& status, RenderStageDisplay& display)
    : stages_(processing.stages_), files_(processing.files), status_(status), display_(display) {}

void MasteringRun::listenTo(Renders& renders) {
  // Until these connections stand, no pass moves a stage. Calling listenTo twice would connect
  // twice, and each signal would then be handled two times.
  connect(&renders.runner, &RenderRunner::passStarted, this, &MasteringRun::passStarted);
  connect(&renders.runner, &RenderRunner::passRecorded, this, &MasteringRun::passRecorded);
  // The hunting or balance pass is confirmed when its sequence goes on, in a run or not.
  connect(&renders, &Renders::secondPassStarting, this,
          [this](RenderKind first) { display_.showStageStatus(first, "Ok"); });
}

// Clears what the last run left, so its failure, deliverables and document are not reported for
// this one. The stages are not touched here; reset() does that.
void MasteringRun::begin(const RunPlan& plan, const QString& madeAnalysis) {
  plan_ = plan;
  madeAnalysis_ = madeAnalysis;
  outcome_ = RunOutcome::Running;
  failure_.clear();
  missingOutputs_.clear();
  deliverables_.clear();
  documentFile_.clear();
}

void MasteringRun::finished(const QVector<Deliverable>& deliverables, const QStringList& missing) {
  deliverables_ = deliverables;
  missingOutputs_ = missing;
  // Only a document that was really made sets the path. Otherwise it stays empty, as begin() left
  // it.
  for (const Deliverable& d : deliverables_)
    if (d.made && d.what == MasterFinishing::kDocument) documentFile_ = d.file;
}

void MasteringRun::fail(const QString& why) {
  failure_ = why;
  // The path is cleared once the file is removed, so a second call cannot delete a file written
  // there later. The outcome is not set here but through end().
  if (!madeAnalysis_.isEmpty()) QFile::remove(madeAnalysis_);
  madeAnalysis_.clear();
}

void MasteringRun::startEq() { stages_.move(EqStage::Hunting); }

// The finished stage is closed before the next one is opened. From this call on where() answers 3,
// since it looks at the compressor before the EQ.
void MasteringRun::toCompressor() {
  stages_.move(EqStage::Finished);
  stages_.move(CompStage::Started);
}

void MasteringRun::toLoudness() {
  stages_.move(CompStage::Finished);
  stages_.move(LoudStage::Started);
}

void MasteringRun::toFinishing() { stages_.move(LoudStage::Finishing); }

void MasteringRun::toEnd() { stages_.move(LoudStage::Ended); }

void MasteringRun::reset() { stages_.reset(); }

// No value means that the run does not prescribe an input, which is the answer whenever no run is
// mastering. During a run the passes form a chain: both EQ passes read the working copy, both
// compressor passes the EQ recording, the balance the compressor recording, and the gain the
// balance output.
std::optional<QString> MasteringRun::inputFor(RenderKind kind) const {
  if (!mastering()) return std::nullopt;
  switch (kind) {
    case RenderKind::EqHunting:
    case RenderKind::EqRecording:
      return plan_.workingCopy;
    case RenderKind::CompressorHunting:
    case RenderKind::CompressorRecording:
      return files_.eqRecordingOutput;
    case RenderKind::LoudnessBalance:
      return files_.compressorRecordingOutput;
    default:
      return files_.balanceOutput;
  }
}

// Tests from the last stage back to the first and relies on the order of the stage values, because
// earlier stages keep their finished values. With the EQ finished, the compressor at Started and
// the loudness stage not begun, the loudness tests and the Hunted test fail and the answer is pass
// 3.
MasteringRun::Position MasteringRun::where() const {
  const MasteringStages& s = stages_;
  if (s.loudness() >= LoudStage::Finishing) return {7, "finishing"};
  if (s.loudness() >= LoudStage::Balanced) return {6, "loudness gain"};
  if (s.loudness() >= LoudStage::Started) return {5, "loudness balance"};
  if (s.compressor() >= CompStage::Hunted) return {4, "compressor recording"};
  if (s.compressor() >= CompStage::Started) return {3, "compressor hunting"};
  if (s.eq() >= EqStage::Hunted) return {2, "EQ recording"};
  if (s.eq() >= EqStage::Hunting) return {1, "EQ hunting"};
  return {0, mastering() ? "waiting for the first stage" : "analysis and working copy"};
}

// Names exact values and no ranges, so a stage whose recording has returned gives an empty text.
// The compressor and loudness stages count from Started, where the hand-over puts them; the EQ
// counts from Hunting, as startEq goes straight there.
QString MasteringRun::between() const {
  const EqStage eq = stages_.eq();
  if (eq == EqStage::Hunting || eq == EqStage::Hunted || eq == EqStage::Recording) return "DSP-EQ";
  const CompStage c = stages_.compressor();
  if (c == CompStage::Started || c == CompStage::Hunting || c == CompStage::Hunted || c == CompStage::Recording)
    return "DSP-Compressor";
  const LoudStage l = stages_.loudness();
  if (l == LoudStage::Started || l == LoudStage::Balancing || l == LoudStage::Balanced || l == LoudStage::GainRecording)
    return "DSP-Loudness";
  return QString();
}

bool MasteringRun::holdsProcessors() const { return mastering(); }

// Each advance names the value the stage should have now and the one it goes to. The result tells
// the callers whether the display may follow, so a signal that does not fit the present stage
// leaves the status texts alone.
bool MasteringRun::movePass(RenderKind kind, bool atStart) {
  switch (kind) {
    case RenderKind::EqHunting:
      // The EQ stage stays at its entry value while hunting runs.
      return atStart ? stages_.eq() == EqStage::Hunting : stages_.advance(EqStage::Hunting, EqStage::Hunted);
    case RenderKind::EqRecording:
      return atStart ? stages_.advance(EqStage::Hunted, EqStage::Recording)
                     : stages_.advance(EqStage::Recording, EqStage::Recorded);
    case RenderKind::CompressorHunting:
      return atStart ? stages_.advance(CompStage::Started, CompStage::Hunting)
                     : stages_.advance(CompStage::Hunting, CompStage::Hunted);
    case RenderKind::CompressorRecording:
      return atStart ? stages_.advance(CompStage::Hunted, CompStage::Recording)
                     : stages_.advance(CompStage::Recording, CompStage::Recorded);
    case RenderKind::LoudnessBalance:
      return atStart ? stages_.advance(LoudStage::Started, LoudStage::Balancing)
                     : stages_.advance(LoudStage::Balancing, LoudStage::Balanced);
    default:
      return atStart ? stages_.advance(LoudStage::Balanced, LoudStage::GainRecording)
                     : stages_.advance(LoudStage::GainRecording, LoudStage::Recorded);
  }
}

void MasteringRun::showPass(RenderKind kind, bool atStart) {
  // The EQ's hunting shows no status of its own: its recording's start confirms it.
  if (kind == RenderKind::EqHunting) return;
  // A start shows "Busy". On return a first pass shows "Ok" and a second one "Ready". For the EQ
  // recording this gives "Busy" with the hunting at "Ok", and then "Ready" for both.
  const char* text = atStart ? "Busy" : isSecondPass(kind) ? "Ready" : "Ok";
  display_.showStageStatus(kind, text);
  // Starting the EQ recording confirms the hunting; a recording's return readies both passes.
  if (atStart && kind == RenderKind::EqRecording) display_.showStageStatus(firstPassOf(processorOf(kind)), "Ok");
  if (!atStart && isSecondPass(kind)) display_.showStageStatus(firstPassOf(processorOf(kind)), "Ready");
}

void MasteringRun::passStarted(RenderKind kind, const QString& output, bool finishing) {
  if (!mastering()) return;
  if (movePass(kind, true)) {
    showPass(kind, true);
    display_.showStageName(kind, finishing ? QFileInfo(output).fileName() : QString("Busy"));
  }
  // The process text is shown even when the stage did not move, unlike the status and the name
  // above.
  display_.showProcess(processText(kind));
}

void MasteringRun::passRecorded(RenderKind kind) {
  // The mastering test comes first, so outside a run movePass is not even called and the stage
  // stays put.
  if (mastering() && movePass(kind, false)) showPass(kind, false);
}

}  // namespace qelm
