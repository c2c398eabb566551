#include "processors/render/renders.h"

#include <QFileInfo>

#include "core/control_names.h"
#include "core/page_paths.h"

namespace qelm {

namespace {
const char* kFinishing = "Finishing";
}  // namespace

Renders::Renders(ControlModel& model, Status& status, Messenger& messenger, Transport& transport, EqProcessor& eq,
                 FileConversions& conversions, ProcessingState& processing, RenderPreparation& preparation,
                 PassInputs& inputs, std::function<ProgramFolder()> folder)
    : state(processing.renders),
      files(processing.files),
      runner(model, status, messenger, transport, conversions, processing, *this, std::move(folder)),
      status_(status),
      transport_(transport),
      eq_(eq),
      processing_(processing),
      preparation_(preparation),
      inputs_(inputs),
      eqBoxes_{
          model.checkBox({"DSPEQToMP3", "Convert DSP-EQ to MP3", pages::kEqOptions, kFinishing}),
          model.checkBox({"DSPEQtoWAV16", "Convert DSP-EQ to 16 Bit WAV", pages::kEqOptions, kFinishing}),
          model.checkBox({"DSPEQtoWAV32", "Convert DSP-EQ to 32 Bit WAV", pages::kEqOptions, kFinishing}),
          model.checkBox({"DSPEQnormalizeAfther", "Normalize After Processing.", pages::kEqOptions, kFinishing}),
          &model.checkBox({"DSPEQnormalizeBefore", "Normalize Before Processing.", pages::kEqOptions, kFinishing})},
      compressorBoxes_{model.checkBox({"DSPcompressorToMP3", "Convert DSP-Compressor to MP3", pages::kCompressorOptions,
                                       kFinishing}),
                       model.checkBox({"DSPCompressortoWAV16", "Convert DSP-Compressor to 16 Bit WAV",
                                       pages::kCompressorOptions, kFinishing}),
                       model.checkBox({"DSPCompressortoWAV32", "Convert DSP-Compressor to 32 Bit WAV",
                                       pages::kCompressorOptions, kFinishing}),
                       model.checkBox({"DSPcompressorNormalizeAfther", "Normalize After Processing",
                                       pages::kCompressorOptions, kFinishing}),
                       &model.checkBox({"DSPcompressorNormalizeBefore", "Normalize Before Processing",
                                        pages::kCompressorOptions, kFinishing})},
      // A loudness pass normalises its working copy and its conversions with the same box.
      balanceBoxes_{
          model.checkBox({"DSPbalanceToMP3", "Convert DSP-Balance to MP3", pages::kLoudnessOptions, kFinishing}),
          model.checkBox(
              {"DSPBalancetoWAV16", "Convert DSP-Balance to 16 Bit WAV", pages::kLoudnessOptions, kFinishing}),
          model.checkBox(
              {"DSPBalancetoWAV32", "Convert DSP-Balance to 32 Bit WAV", pages::kLoudnessOptions, kFinishing}),
          model.checkBox(
              {"DSPloudnessbalanceNormalize", "Normalize After Balance", pages::kLoudnessOptions, kFinishing}),
          nullptr},
      gainBoxes_{
          model.checkBox({"DSPgainToMP3", "Convert DSP-Gain to MP3", pages::kLoudnessOptions, kFinishing}),
          model.checkBox({"DSPGaintoWAV16", "Convert DSP-Gain to 16 Bit WAV", pages::kLoudnessOptions, kFinishing}),
          model.checkBox({"DSPGaintoWAV32", "Convert DSP-Gain to 32 Bit WAV", pages::kLoudnessOptions, kFinishing}),
          model.checkBox({"dsploudnessrecordnormalize", "Normalize After Gain", pages::kLoudnessOptions, kFinishing}),
          nullptr} {
  auto cmd = [this](const char* text, std::function<void()> then) {
    return [this, text, then] {
      if (text && *text) status_.report(text);
      then();
    };
  };
  // EQ.
  model.button({"", "Record", pages::kEqPlayer, "Render"}).setReaction(cmd("DSP-EQ : Recording.", [this] {
    eqState().force = true;
    start(RenderKind::EqRecording);
  }));
  model.button({"", "Process Audio File", pages::kEqPlayer, "Render"}).setReaction(cmd("DSP-EQ : Recording.", [this] {
    start(RenderKind::EqRecording);
  }));
  model.menuItem({"", "Record to File", QString("QELM Menu/") + menus::kDspEq, ""})
      .setReaction(cmd("DSP-EQ : Recording.", [this] { start(RenderKind::EqRecording); }));
  model.button({"", " Offline Hunting", pages::kEqPlayer, "Render"})
      .setReaction(cmd("DSP-EQ : Hunting for Peak and RMS Levels.", [this] { start(RenderKind::EqHunting); }));
  model.menuItem({"", "Offline Hunting", QString("QELM Menu/") + menus::kDspEq, ""})
      .setReaction(cmd("DSP-EQ : Hunting EQ Peak and RMS Levels.", [this] { start(RenderKind::EqHunting); }));
  model.button({"", "Auto Record EQ", pages::kEqPlayer, "Render"}).setReaction(cmd("DSP-EQ : Auto Recording.", [this] {
    eqState().force = true;
    autoEq();
  }));
  model.menuItem({"", "Auto Record DSP-EQ", QString("QELM Menu/") + menus::kDspEq, ""})
      .setReaction(cmd("DSP-EQ : Auto Processing.", [this] { autoEq(); }));
  // Compressor.
  model.button({"", "Record", pages::kCompressorPlayer, "Render"})
      .setReaction(cmd("DSP-Compressor : Recording.", [this] {
        compressorState().force = true;
        start(RenderKind::CompressorRecording);
      }));
  model.button({"", "Process Audio File", pages::kCompressorPlayer, "Render"})
      .setReaction(cmd("DSP-Compressor : Recording.", [this] { start(RenderKind::CompressorRecording); }));
  model.menuItem({"", "Record to File", QString("QELM Menu/") + menus::kDspCompressor, ""})
      .setReaction(cmd("DSP-Compressor : Recording.", [this] { start(RenderKind::CompressorRecording); }));
  model.menuItem({"", "Offline AGC Hunting", QString("QELM Menu/") + menus::kDspCompressor, ""})
      .setReaction(cmd("DSP-Compressor : AGC Hunting for Peak and RMS Levels.",
                       [this] { start(RenderKind::CompressorHunting); }));
  model.button({"", "Record All", pages::kCompressorPlayer, "Render"})
      .setReaction(cmd("DSP-Compressor : Auto Recording.", [this] {
        compressorState().force = true;
        autoCompressor();
      }));
  model.menuItem({"", "Auto Record DSP-Compression", QString("QELM Menu/") + menus::kDspCompressor, ""})
      .setReaction(cmd("DSP-Compressor : Auto Processing.", [this] { autoCompressor(); }));
  // Loudness.
  model.button({"", "Record", pages::kLoudnessPlayer, "Render"})
      .setReaction(cmd("DSP-Loudness : Processing and Recording.", [this] {
        loudnessState().force = true;
        autoLoudness();
      }));
  model.button({"", "Record Balance", pages::kLoudnessPlayer, "Render"})
      .setReaction(cmd("DSP-Loudness : Auto Record Balance.", [this] {
        balanceForce = true;
        status_.report("DSP-Loudness : Balance Processing.");
        start(RenderKind::LoudnessBalance);
      }));
  model.button({"", "Record Gain", pages::kLoudnessPlayer, "Render"})
      .setReaction(cmd("DSP-Loudness : Auto Record Gain.", [this] {
        gainForce = true;
        status_.report("DSP-Loudness : Gain Processing.");
        start(RenderKind::LoudnessGain);
      }));
  model.button({"", "Auto Record All", pages::kLoudnessPlayer, "Render"})
      .setReaction(cmd("DSP-Loudness : Automatic Recording.", [this] {
        loudnessState().force = true;
        autoLoudness();
      }));
  model.menuItem({"", "Auto Record Balance", "QELM Menu/DSP-Loudness", ""})
      .setReaction(cmd("DSP-Loudness : Balance Processing.", [this] { start(RenderKind::LoudnessBalance); }));
  model.menuItem({"", "Auto Record Gain", "QELM Menu/DSP-Loudness", ""})
      .setReaction(cmd("DSP-Loudness : Recording.", [this] { start(RenderKind::LoudnessGain); }));
  model.button({"", "Process Audio File", pages::kLoudnessPlayer, "Render"})
      .setReaction(cmd("DSP-Loudness : Recording.", [this] { start(RenderKind::LoudnessGain); }));
  model.menuItem({"", "Record to File", "QELM Menu/DSP-Loudness", ""})
      .setReaction(cmd("DSP-Loudness : Recording.", [this] { start(RenderKind::LoudnessGain); }));
  model.menuItem({"", "Auto Record DSP-Loudness", "QELM Menu/DSP-Loudness", ""})
      .setReaction(cmd("DSP-Loudness : Auto Processing.", [this] { autoLoudness(); }));

  // A load by the chain's own command makes its working copy the processor's input.
  for (Processor p : {Processor::Eq, Processor::Compressor, Processor::Loudness}) {
    transport_.of(p).fileLoaded = [this, p](const QString& copy) {
      ProcessorRenderState& s = state[std::size_t(p)];
      s.loadedFile = copy;
      s.loadedByCommand = true;
      s.loadedOnce = true;
      s.outputFolder = QFileInfo(transport_.of(p).chosenFile).absolutePath();
    };
  }
  transport_.clearRenderFlags = [this] { clearFlags(); };
  transport_.userStopped = [this] { endAutomaticSequences(); };
}

void Renders::endAutomaticSequences() {
  endSequences();
  for (ProcessorRenderState& s : state) s.force = false;
  balanceForce = gainForce = false;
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
  if (kind == RenderKind::EqHunting && eq_.faderReset.isChecked()) eq_.resetFadersForHunting();
  preparation_.prepareCompressor(kind);
  return given ? *given : s.loadedFile;
}

const Renders::Boxes& Renders::boxesOf(RenderKind kind) const {
  switch (processorOf(kind)) {
    case Processor::Eq:
      return eqBoxes_;
    case Processor::Compressor:
      return compressorBoxes_;
    default:
      return kind == RenderKind::LoudnessBalance ? balanceBoxes_ : gainBoxes_;
  }
}

bool Renders::normaliseBefore(RenderKind kind) const {
  const Boxes& b = boxesOf(kind);
  return (b.normaliseBefore ? *b.normaliseBefore : b.normaliseAfter).isChecked();
}

void Renders::workingCopyMade(RenderKind kind, const QString& played) {
  // The loudness scans measure what the render plays: a normalised working copy is louder than
  // its input by the normalisation gain, which the suggested gain must not add again.
  if (processorOf(kind) == Processor::Loudness) preparation_.prepareLoudness(kind, played);
}

RenderFinishing Renders::finishing(RenderKind kind) const {
  const Boxes& b = boxesOf(kind);
  const Processor p = processorOf(kind);
  const bool loudness = p == Processor::Loudness;
  const bool forced = processing_.of(p).force || (kind == RenderKind::LoudnessBalance && balanceForce) ||
                      (kind == RenderKind::LoudnessGain && gainForce);
  return {b.mp3.isChecked(), b.wav16.isChecked(), b.wav32.isChecked(), b.normaliseAfter.isChecked(), forced, loudness};
}

void Renders::returned(RenderKind kind) {
  switch (kind) {
    case RenderKind::EqHunting:
      status_.showProgress(0);
      break;
    case RenderKind::CompressorHunting:
      break;
    case RenderKind::LoudnessBalance:
      balanceForce = false;
      break;
    case RenderKind::LoudnessGain:
      gainForce = false;
      processing_.of(Processor::Loudness).force = false;
      break;
    default:
      processing_.of(processorOf(kind)).force = false;
  }
}

void Renders::recorderStopped() { continueAutomatically(); }

void Renders::continueAutomatically() {
  if (runner.userStopped()) return;
  struct Sequence {
    Processor processor;
    RenderKind first, second;
  };
  static constexpr Sequence kSequences[] = {
      {Processor::Eq, RenderKind::EqHunting, RenderKind::EqRecording},
      {Processor::Compressor, RenderKind::CompressorHunting, RenderKind::CompressorRecording},
      {Processor::Loudness, RenderKind::LoudnessBalance, RenderKind::LoudnessGain}};
  for (const Sequence& q : kSequences) {
    ProcessorRenderState& s = processing_.of(q.processor);
    if (processing_.running(q.processor)) continue;
    if (s.sequence == AutoSequence::FirstPass) {
      runner.releaseWriter();
      s.sequence = AutoSequence::SecondPassStarting;
      if (q.processor == Processor::Compressor) {
        preparation_.compressorHuntingOff();
        transport_.compressor->stop();
      }
      Q_EMIT secondPassStarting(q.first);
      if (!start(q.second)) s.sequence = AutoSequence::Off;
    } else if (s.sequence == AutoSequence::SecondPass && q.processor == Processor::Eq) {
      runner.releaseWriter();
      status_.showMasteringProgress(0);
      s.sequence = AutoSequence::Off;
    } else if (s.sequence == AutoSequence::SecondPass && !inputs_.holdsProcessors()) {
      // A run above keeps the compressor and the loudness processor as they ended, for what follows.
      runner.releaseWriter();
      transport_.of(q.processor).stop();
      s.sequence = AutoSequence::Off;
    }
  }
}

void Renders::autoEq() {
  preparation_.copyEqSuggestion();
  if (start(RenderKind::EqHunting)) eqState().sequence = AutoSequence::FirstPass;
}

void Renders::autoCompressor() {
  preparation_.startCompressorFromAnalysis();
  if (start(RenderKind::CompressorHunting)) compressorState().sequence = AutoSequence::FirstPass;
}

void Renders::autoLoudness() {
  loudnessState().sequence = AutoSequence::FirstPass;
  if (!start(RenderKind::LoudnessBalance)) loudnessState().sequence = AutoSequence::Off;
}

RenderPreparation& RenderPreparation::none() {
  struct None final : RenderPreparation {
    void copyEqSuggestion() override {}
    void prepareCompressor(RenderKind) override {}
    void prepareLoudness(RenderKind, const QString&) override {}
    void compressorHuntingOff() override {}
    void startCompressorFromAnalysis() override {}
  };
  static None none;
  return none;
}

}  // namespace qelm
