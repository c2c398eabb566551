/*
 * Answers the runner's questions for the three processors and leads each automatic sequence from
 * its first pass to its second. runSequence() starts the first pass; when the recorder has
 * stopped, the runner calls recorderStopped(), and continueAutomatically() starts the second pass
 * or ends the sequence. The state of a sequence goes from Off to FirstPass, SecondPassStarting,
 * SecondPass and back to Off, and a failed start puts it straight to Off. Sequences, passes and
 * force flags outlive a single pass, so where each is cleared matters.
 */
#include "processors/render/renders.h"

#include <QFileInfo>

namespace qelm {

// The passes are found by the Processor value as index, so their order in passes_ must match that
// enum, as must the order of state.
Renders::Renders(ControlModel& model, Status& status, Messenger& messenger, Transport& transport,
                 FileConversions& conversions, ProcessingState& processing, PassInputs& inputs, ProcessorPasses& eq,
                 ProcessorPasses& compressor, ProcessorPasses& loudness, std::function<ProgramFolder()> folder)
    : state(processing.renders),
      files(processing.files),
      runner(model, status, messenger, transport, conversions, processing, *this, std::move(folder)),
      status_(status),
      transport_(transport),
      processing_(processing),
      inputs_(inputs),
      passes_{&eq, &compressor, &loudness} {
  // A load by the chain's own command makes its working copy the processor's input.
  for (Processor p : {Processor::Eq, Processor::Compressor, Processor::Loudness}) {
    connect(&transport_.of(p), &ChainTransport::fileLoaded, this, [this, p](const QString& copy) {
      ProcessorRenderState& s = state[std::size_t(p)];
      s.loadedFile = copy;
      s.loadedByCommand = true;
      // Taken from the file the user chose, not from the copy, so finished files go to the chosen
      // file's folder.
      s.outputFolder = QFileInfo(transport_.of(p).chosenFile).absolutePath();
    });
  }
  connect(&transport_, &Transport::stoppedAll, this, &Renders::clearFlags);
  connect(&transport_, &Transport::userStopped, this, &Renders::endAutomaticSequences);
}

void Renders::endAutomaticSequences() {
  endSequences();
  for (ProcessorRenderState& s : state) s.force = false;
  balanceForce_ = gainForce_ = false;
  runner.stopByUser();
}

void Renders::endSequences() {
  for (ProcessorRenderState& s : state) s.sequence = AutoSequence::Off;
}

bool Renders::anyRun() const { return processing_.anyRunning(); }

void Renders::clearFlags() {
  for (Processor p : {Processor::Eq, Processor::Compressor, Processor::Loudness}) {
    processing_.setPass(p, RenderPass::None);
    processing_.of(p).loadedByCommand = false;
  }
}

bool Renders::start(RenderKind kind) {
  const bool started = runner.start(kind);
  ProcessorRenderState& s = processing_.of(processorOf(kind));
  // Only a pass that really started moves the sequence on; after a failure the caller sets it to
  // Off.
  if (started && s.sequence == AutoSequence::SecondPassStarting) s.sequence = AutoSequence::SecondPass;
  return started;
}

QString Renders::prepare(RenderKind kind) {
  const Processor p = processorOf(kind);
  ProcessorRenderState& s = processing_.of(p);
  ChainTransport& t = transport_.of(p);
  const std::optional<QString> given = inputs_.inputFor(kind);
  // A processor without a file loads one first (loudness passes load the loudness file).
  if (!s.loadedByCommand && !given) {
    if (p == Processor::Loudness && !s.loadedFile.isEmpty() && QFileInfo::exists(s.loadedFile)) {
      if (t.loadFile(s.loadedFile, t.config().loadingText, t.config().processingText)) s.loadedByCommand = true;
    } else {
      t.load();
    }
  }
  // Comes after any load, so the processor prepares with its file in the chain. The loaded file is
  // read only afterwards, because the chain's fileLoaded signal may have just replaced it.
  passesOf(kind).prepare(kind);
  return given ? *given : s.loadedFile;
}

RenderFinishing Renders::finishing(RenderKind kind) const {
  RenderFinishing f = passesOf(kind).finishing(kind);
  f.forced = processing_.of(processorOf(kind)).force || (kind == RenderKind::LoudnessBalance && balanceForce_) ||
             (kind == RenderKind::LoudnessGain && gainForce_);
  return f;
}

// A hunting leaves the processor's force flag set, since the recording after it needs it. A
// balance clears only its own flag; the loudness processor's stays until the gain returns.
void Renders::returned(RenderKind kind) {
  switch (kind) {
    case RenderKind::EqHunting:
      status_.showProgress(0);
      break;
    case RenderKind::CompressorHunting:
      break;
    case RenderKind::LoudnessBalance:
      balanceForce_ = false;
      break;
    case RenderKind::LoudnessGain:
      gainForce_ = false;
      processing_.of(Processor::Loudness).force = false;
      break;
    default:
      processing_.of(processorOf(kind)).force = false;
  }
}

void Renders::continueAutomatically() {
  if (runner.userStopped()) return;
  for (Processor p : {Processor::Eq, Processor::Compressor, Processor::Loudness}) {
    ProcessorRenderState& s = processing_.of(p);
    if (processing_.running(p)) continue;
    if (s.sequence == AutoSequence::FirstPass) {
      runner.releaseWriter();
      // Set before the processor and the listeners are told, so they can see that a second pass is
      // on its way; start() then turns it into SecondPass.
      s.sequence = AutoSequence::SecondPassStarting;
      passes_[std::size_t(p)]->beforeSecondPass();
      Q_EMIT secondPassStarting(firstPassOf(p));
      if (!start(secondPassOf(p))) s.sequence = AutoSequence::Off;
    } else if (s.sequence == AutoSequence::SecondPass && p == Processor::Eq) {
      runner.releaseWriter();
      status_.showMasteringProgress(0);
      s.sequence = AutoSequence::Off;
    } else if (s.sequence == AutoSequence::SecondPass && !inputs_.holdsProcessors()) {
      // A run above keeps the compressor and the loudness processor as they ended, for what follows.
      runner.releaseWriter();
      transport_.of(p).stop();
      s.sequence = AutoSequence::Off;
    }
  }
}

void Renders::runSequence(Processor p) {
  passes_[std::size_t(p)]->beforeSequence();
  ProcessorRenderState& s = processing_.of(p);
  // Set before the start, because the return reads it to decide whether a second pass follows.
  s.sequence = AutoSequence::FirstPass;
  if (!start(firstPassOf(p))) s.sequence = AutoSequence::Off;
}

}  // namespace qelm
