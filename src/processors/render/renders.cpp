#include "processors/render/renders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/control_names.h"
#include "core/page_paths.h"
#include "tools/reporting_copy.h"

namespace qelm {

namespace {
const char* kFinishing = "Finishing";

struct KindInfo {
  const char* suffix;
  QStringList startTexts;
  const char* noFile;
  const char* masterText;
};

const KindInfo& info(RenderKind k) {
  static const KindInfo table[] = {
      {"_EQx.wav",
       {"DSP-EQ : ** Hunting Start **", "DSP-EQ : Hunting File.", "DSP-EQ : Hunting Processing Audio."},
       "DSP-EQ Hunting : Load an Audio File into the player first.",
       "DSP-EQ : Master Hunting."},
      {"_EQ.wav",
       {"DSP-EQ Process : ** Recording **", "DSP-EQ : Processing File.", "DSP-EQ : Processing Audio.",
        "DSP-EQ : Processing Recording Trigger"},
       "DSP-EQ Process : Load an Audio File into the player first.",
       "DSP-EQ : Master Process."},
      {"_Cx.wav",
       {"DSP-Compressor : ** Hunting Start **", "DSP-Compressor : Hunting Audio File.",
        "DSP-Compressor : Hunting Processing Audio.", "DSP-Compressor : Hunting File.",
        "DSP-Compressor : Hunting Start."},
       "DSP-Compressor : Load an Audio File into the player first.",
       "DSP-Compressor : Master Hunting."},
      {"_C.wav",
       {"DSP-Compressor : ** Recording **", "DSP-Compressor : Processing File.", "DSP-Compressor : Processing Audio.",
        "DSP-Compressor : Process Audio File.", "DSP-Compressor : Processing Start."},
       "DSP-Compressor : Load an Audio File into the player first.",
       "DSP-Compressor : Master Process."},
      {"_B.wav",
       {"DSP-Loudness : ** Balance Recording **", "DSP-Loudness : Master Balance File.",
        "DSP-Loudness : Balance Processing Audio.", "DSP-Loudness : Balance Audio File.",
        "DSP-Loudness : Balance Start."},
       "DSP-EQ Loudness Balance : Load an Audio File into the player first.",
       "DSP-Loudness Balance : Master Processing."},
      {"_L.wav",
       {"DSP-Loudness : ** Gain Recording **", "DSP-Loudness : Gain Audio File.",
        "DSP-Loudness : Gain Processing Audio.", "DSP-Loudness : Gain Processing."},
       "DSP-EQ Loudness Gain : Load an Audio File into the player first.",
       "DSP-Loudness : Master Gain."},
  };
  return table[int(k)];
}

QString dropLastFour(const QString& path) { return path.left(std::max(0, int(path.size()) - 4)); }
QString extensionOf(const QString& path) { return "." + QFileInfo(path).suffix().toLower(); }
}  // namespace

Renders::Renders(ControlModel& model, Status& status, Messenger& messenger, Transport& transport, EqProcessor& eq,
                 FileConversions& conversions, ProcessingState& processing, RenderStageDisplay& stageDisplay,
                 RenderPreparation& preparation, std::function<ProgramFolder()> folder)
    : state(processing.renders),
      files(processing.files),
      stages(processing.stages),
      model_(model),
      status_(status),
      messenger_(messenger),
      transport_(transport),
      eq_(eq),
      conversions_(conversions),
      processing_(processing),
      stageDisplay_(stageDisplay),
      preparation_(preparation),
      folder_(std::move(folder)),
      eqMp3_(model.checkBox({"DSPEQToMP3", "Convert DSP-EQ to MP3", pages::kEqOptions, kFinishing})),
      eq16_(model.checkBox({"DSPEQtoWAV16", "Convert DSP-EQ to 16 Bit WAV", pages::kEqOptions, kFinishing})),
      eq32_(model.checkBox({"DSPEQtoWAV32", "Convert DSP-EQ to 32 Bit WAV", pages::kEqOptions, kFinishing})),
      eqNormAfter_(
          model.checkBox({"DSPEQnormalizeAfther", "Normalize After Processing.", pages::kEqOptions, kFinishing})),
      eqNormBefore_(
          model.checkBox({"DSPEQnormalizeBefore", "Normalize Before Processing.", pages::kEqOptions, kFinishing})),
      cMp3_(model.checkBox(
          {"DSPcompressorToMP3", "Convert DSP-Compressor to MP3", pages::kCompressorOptions, kFinishing})),
      c16_(model.checkBox(
          {"DSPCompressortoWAV16", "Convert DSP-Compressor to 16 Bit WAV", pages::kCompressorOptions, kFinishing})),
      c32_(model.checkBox(
          {"DSPCompressortoWAV32", "Convert DSP-Compressor to 32 Bit WAV", pages::kCompressorOptions, kFinishing})),
      cNormAfter_(model.checkBox(
          {"DSPcompressorNormalizeAfther", "Normalize After Processing", pages::kCompressorOptions, kFinishing})),
      cNormBefore_(model.checkBox(
          {"DSPcompressorNormalizeBefore", "Normalize Before Processing", pages::kCompressorOptions, kFinishing})),
      bMp3_(model.checkBox({"DSPbalanceToMP3", "Convert DSP-Balance to MP3", pages::kLoudnessOptions, kFinishing})),
      b16_(model.checkBox(
          {"DSPBalancetoWAV16", "Convert DSP-Balance to 16 Bit WAV", pages::kLoudnessOptions, kFinishing})),
      b32_(model.checkBox(
          {"DSPBalancetoWAV32", "Convert DSP-Balance to 32 Bit WAV", pages::kLoudnessOptions, kFinishing})),
      bNorm_(model.checkBox(
          {"DSPloudnessbalanceNormalize", "Normalize After Balance", pages::kLoudnessOptions, kFinishing})),
      gMp3_(model.checkBox({"DSPgainToMP3", "Convert DSP-Gain to MP3", pages::kLoudnessOptions, kFinishing})),
      g16_(model.checkBox({"DSPGaintoWAV16", "Convert DSP-Gain to 16 Bit WAV", pages::kLoudnessOptions, kFinishing})),
      g32_(model.checkBox({"DSPGaintoWAV32", "Convert DSP-Gain to 32 Bit WAV", pages::kLoudnessOptions, kFinishing})),
      gNorm_(
          model.checkBox({"dsploudnessrecordnormalize", "Normalize After Gain", pages::kLoudnessOptions, kFinishing})),
      showFileName_(transport.showFileName) {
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
  model.menuItem({"", "Record to File", QString("QELM Menu/") + menus::kDspEq, ""}).setReaction(cmd("DSP-EQ : Recording.", [this] {
    start(RenderKind::EqRecording);
  }));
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
    transportOf(p).fileLoaded = [this, p](const QString& copy) {
      ProcessorRenderState& s = state[std::size_t(p)];
      s.loadedFile = copy;
      s.loadedByCommand = true;
      s.loadedOnce = true;
      s.outputFolder = QFileInfo(transportOf(p).chosenFile).absolutePath();
    };
  }
  transport_.output.recorder.onStop = [this] { RecorderStopped(); };
  transport_.clearRenderFlags = [this] { clearFlags(); };
  transport_.userStopped = [this] { endAutomaticSequences(); };
}

void Renders::endAutomaticSequences() {
  endSequences();
  for (ProcessorRenderState& s : state) s.force = false;
  balanceForce = gainForce = false;
  userStopped_ = true;
}

void Renders::endSequences() {
  for (ProcessorRenderState& s : state) s.sequence = AutoSequence::Off;
}

QString Renders::suffix(RenderKind kind) { return info(kind).suffix; }

QString Renders::outputName(const QString& source, RenderKind kind) { return dropLastFour(source) + suffix(kind); }

Processor Renders::processorOf(RenderKind kind) {
  switch (kind) {
    case RenderKind::EqHunting:
    case RenderKind::EqRecording:
      return Processor::Eq;
    case RenderKind::CompressorHunting:
    case RenderKind::CompressorRecording:
      return Processor::Compressor;
    default:
      return Processor::Loudness;
  }
}

RenderPass Renders::passOf(RenderKind kind) {
  switch (kind) {
    case RenderKind::EqHunting:
    case RenderKind::CompressorHunting:
      return RenderPass::Hunting;
    case RenderKind::EqRecording:
    case RenderKind::CompressorRecording:
      return RenderPass::Recording;
    case RenderKind::LoudnessBalance:
      return RenderPass::Balance;
    default:
      return RenderPass::Gain;
  }
}

ChainTransport& Renders::transportOf(Processor p) {
  switch (p) {
    case Processor::Eq:
      return *transport_.eq;
    case Processor::Compressor:
      return *transport_.compressor;
    default:
      return *transport_.loudness;
  }
}

bool Renders::anyRun() const { return processing_.anyRunning(); }

void Renders::clearFlags() {
  for (Processor p : {Processor::Eq, Processor::Compressor, Processor::Loudness}) {
    processing_.setPass(p, RenderPass::None);
    processing_.of(p).loadedByCommand = false;
  }
}

bool Renders::start(RenderKind kind) {
  const Processor p = processorOf(kind);
  ProcessorRenderState& s = state[std::size_t(p)];
  ChainTransport& t = transportOf(p);
  const KindInfo& k = info(kind);
  userStopped_ = false;
  // 1.
  status_.SetBusy();
  status_.report(k.startTexts[0]);
  // 2. A processor without a file loads one first (loudness renders load the loudness file).
  if (!s.loadedByCommand && !mastering()) {
    if (p == Processor::Loudness && !s.loadedFile.isEmpty() && QFileInfo::exists(s.loadedFile)) {
      if (t.loadFile(s.loadedFile, t.config().loadingText, t.config().processingText)) s.loadedByCommand = true;
    } else {
      t.load();
    }
  }
  // 3.
  if (kind == RenderKind::EqHunting && eq_.faderReset.isChecked()) eq_.resetFadersForHunting();
  preparation_.prepareCompressor(kind);
  // 4. and 5.
  QString input = s.loadedFile;
  if (mastering()) {
    switch (kind) {
      case RenderKind::EqHunting:
      case RenderKind::EqRecording:
        input = sequencerFile ? sequencerFile() : QString();
        break;
      case RenderKind::CompressorHunting:
      case RenderKind::CompressorRecording:
        input = files.eqRecordingOutput;
        break;
      case RenderKind::LoudnessBalance:
        input = files.compressorRecordingOutput;
        break;
      case RenderKind::LoudnessGain:
        input = files.balanceOutput;
        break;
    }
  } else if (kind == RenderKind::LoudnessGain && !s.loadedFile.isEmpty()) {
    input = s.loadedFile;
  }
  // With nothing to render the faders stay as they are.
  const bool loudnessInput = p == Processor::Loudness && QFileInfo::exists(input);
  files.renderSource = input;
  s.loadedFile = input;
  if (s.outputFolder.isEmpty() && !input.isEmpty()) s.outputFolder = QFileInfo(input).absolutePath();
  t.fileLabel.setText(QFileInfo(input).fileName());
  if (k.startTexts.size() > 1) status_.report(k.startTexts[1]);
  // 6. The render's own working copy.
  t.chain().unload();
  transport_.output.soundOut.close();
  const QString base = input.isEmpty() ? QString() : QFileInfo(dropLastFour(input)).fileName();
  files.workingCopy = input.isEmpty() ? QString() : QDir(folder_().temp()).filePath(base + "_sc.wav");
  if (!input.isEmpty() && QFileInfo::exists(input)) {
    CheckBox& normalise = p == Processor::Eq                    ? eqNormBefore_
                          : p == Processor::Compressor          ? cNormBefore_
                          : kind == RenderKind::LoudnessBalance ? bNorm_
                                                                : gNorm_;
    if (k.startTexts.size() > 2) status_.report(k.startTexts[2]);
    QFile::remove(files.workingCopy);
    conversions_.convertToWav(input, files.workingCopy, normalise.isChecked(), 16, extensionOf(input));
    // The loudness scans measure what the render plays: a normalised working copy is louder than
    // its input by the normalisation gain, which the suggested gain must not add again.
    if (loudnessInput)
      preparation_.prepareLoudness(kind, normalise.isChecked() && QFileInfo::exists(files.workingCopy)
                                             ? files.workingCopy
                                             : input);
  }
  // 7.
  if (!files.workingCopy.isEmpty()) t.chain().open(files.workingCopy);
  t.durationLabel.setText(ChainTransport::durationText(t.chain().lengthMs()));
  // 8.
  if (!t.chain().isOpen()) {
    // An input that is there but gives no readable working copy says why before the usual message.
    if (!input.isEmpty() && QFileInfo::exists(input))
      messenger_.message(QFileInfo::exists(files.workingCopy)
                             ? QString("%1 cannot be read: %2").arg(input, t.chain().error())
                             : QString("%1 could not be converted to a working copy: %2")
                                   .arg(input, conversions_.lastError().isEmpty() ? QString("no reason was given")
                                                                                  : conversions_.lastError()));
    messenger_.message(k.noFile);
    status_.EndProcessing();  // busy would otherwise stay set with nothing running
    return false;
  }
  // 9.
  t.prepareRender();
  status_.SetBusy();
  // 10.
  files.renderOutput = outputName(files.renderSource, kind);
  QFile::remove(files.renderOutput);
  const bool huntingKind = kind == RenderKind::EqHunting || kind == RenderKind::CompressorHunting;
  transport_.output.recordingFile.setFileName(files.renderOutput);
  transport_.output.recordingFile.setDiscarding(huntingKind);
  if (huntingKind) {
    files.huntingOutput = files.renderOutput;
    files.previousFile = files.renderSource;
    s.huntingSource = files.previousFile;
  }
  if (showFileName_.isChecked())
    model_.mainTab().setWindowTitle("QELM Sonvarra - " + (huntingKind ? files.renderSource : files.renderOutput));
  // 11. The pass and the mastering stage.
  processing_.setPass(p, passOf(kind));
  moveStage(kind, true);
  if (mastering()) stageDisplay_.showProcess(k.masterText);
  // 12.
  for (int i = 3; i < k.startTexts.size(); ++i) status_.report(k.startTexts[i]);
  AudioSource* source = kind == RenderKind::CompressorRecording ? static_cast<AudioSource*>(&t.chain().ring)
                                                                : &transport_.output.chainTap;
  if (kind == RenderKind::CompressorRecording) transport_.output.connect(&t.chain().ring);
  transport_.output.toRecorder(source);
  transport_.setRendering(&t);
  if (!transport_.output.recorder.start()) {
    messenger_.message(QString("%1 cannot be written: %2").arg(files.renderOutput, transport_.output.recorder.error()));
    processing_.setPass(p, RenderPass::None);
    t.renderEnded();
    status_.EndProcessing();
    return false;
  }
  if (s.sequence == AutoSequence::SecondPassStarting) s.sequence = AutoSequence::SecondPass;
  return true;
}

void Renders::moveStage(RenderKind kind, bool atStart) {
  if (!mastering()) return;
  bool moved = false;
  const char* text = "";
  switch (kind) {
    case RenderKind::EqHunting:
      // The EQ stage stays at its entry value while hunting runs.
      moved = atStart ? stages.eq() == EqStage::Hunting : stages.advance(EqStage::Hunting, EqStage::Hunted);
      break;
    case RenderKind::EqRecording:
      moved = atStart ? stages.advance(EqStage::Hunted, EqStage::Recording)
                      : stages.advance(EqStage::Recording, EqStage::Recorded);
      text = atStart ? "Busy" : "Ready";
      break;
    case RenderKind::CompressorHunting:
      moved = atStart ? stages.advance(CompStage::Started, CompStage::Hunting)
                      : stages.advance(CompStage::Hunting, CompStage::Hunted);
      text = atStart ? "Busy" : "Ok";
      break;
    case RenderKind::CompressorRecording:
      moved = atStart ? stages.advance(CompStage::Hunted, CompStage::Recording)
                      : stages.advance(CompStage::Recording, CompStage::Recorded);
      text = atStart ? "Busy" : "Ready";
      break;
    case RenderKind::LoudnessBalance:
      moved = atStart ? stages.advance(LoudStage::Started, LoudStage::Balancing)
                      : stages.advance(LoudStage::Balancing, LoudStage::Balanced);
      text = atStart ? "Busy" : "Ok";
      break;
    case RenderKind::LoudnessGain:
      moved = atStart ? stages.advance(LoudStage::Balanced, LoudStage::GainRecording)
                      : stages.advance(LoudStage::GainRecording, LoudStage::Recorded);
      text = atStart ? "Busy" : "Ready";
      break;
  }
  if (!moved) return;
  const bool recording =
      kind == RenderKind::EqRecording || kind == RenderKind::CompressorRecording || kind == RenderKind::LoudnessGain;
  const auto firstPass = RenderKind(int(kind) - 1);  // the hunting or balance before a recording
  if (*text) {
    stageDisplay_.showStageStatus(kind, text);
    // Starting the recording confirms the hunting; its return readies both.
    if (recording && atStart && kind == RenderKind::EqRecording) stageDisplay_.showStageStatus(firstPass, "Ok");
    if (recording && !atStart) stageDisplay_.showStageStatus(firstPass, "Ready");
  }
  if (atStart) {
    const Processor p = processorOf(kind);
    const bool finishing = p == Processor::Eq           ? eqMp3_.isChecked() || eq16_.isChecked() || eq32_.isChecked()
                           : p == Processor::Compressor ? cMp3_.isChecked() || c16_.isChecked() || c32_.isChecked()
                           : kind == RenderKind::LoudnessBalance
                               ? bMp3_.isChecked() || b16_.isChecked() || b32_.isChecked()
                               : gMp3_.isChecked() || g16_.isChecked() || g32_.isChecked();
    stageDisplay_.showStageName(kind, finishing ? QFileInfo(files.renderOutput).fileName() : QString("Busy"));
  }
}

void Renders::releaseWriter() {
  transport_.output.recorder.close();
  transport_.output.recordingFile.stop();
  transport_.output.recordingFile.setFileName(QString());
}

void Renders::copyToOutputFolder(const QString& file, const QString& folder) {
  if (file.isEmpty() || folder.isEmpty() || !QFileInfo::exists(file)) return;
  const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
  if (samePath(target, file)) return;
  QString why;
  if (!CopyFileSilently(file, target, &why))
    status_.reportFailure("QELM Status : " + why + ". Any earlier file of that name is kept.");
}

void Renders::finish(const QString& file, const Finishing& f, ProcessorRenderState& s) {
  const bool norm = f.normaliseAfter->isChecked();
  const QString ext = extensionOf(file);
  if (f.mp3->isChecked() || f.forced) {
    const QString target = dropLastFour(file) + ".mp3";
    if (conversions_.encodeMp3(file, target, norm, ext)) copyToOutputFolder(target, s.outputFolder);
  }
  if (f.wav16->isChecked() || f.forced) {
    const QString target = dropLastFour(file) + "_16b.wav";
    if (conversions_.convertToWav(file, target, norm, 16, ext)) copyToOutputFolder(target, s.outputFolder);
  }
  if (f.setLoudnessFile) {
    const QString last = conversions_.lastConverted();
    if (!last.isEmpty() && QFileInfo::exists(QDir(s.outputFolder).filePath(QFileInfo(last).fileName())))
      loudnessState().loadedFile = QDir(s.outputFolder).filePath(QFileInfo(last).fileName());
  }
  // The 32-bit file is made from the lossless recording (not from a 320 kbit/s MP3 of it).
  if (f.wav32->isChecked() || f.forced) {
    const QString target = dropLastFour(file) + "_32b.wav";
    if (conversions_.convertToWav(file, target, norm, 32, ext)) copyToOutputFolder(target, s.outputFolder);
  }
}

void Renders::RecorderStopped() {
  // 1.
  status_.SetBusy();
  transport_.setRendering(nullptr);
  transport_.stopAllChains();  // the status labels go back to idle with the chains
  // 2. to 7.
  if (processing_.pass(Processor::Eq) == RenderPass::Hunting)
    returnEqHunting();
  else if (processing_.pass(Processor::Eq) == RenderPass::Recording)
    returnEqRecording();
  else if (processing_.pass(Processor::Compressor) == RenderPass::Hunting)
    returnCompressorHunting();
  else if (processing_.pass(Processor::Compressor) == RenderPass::Recording)
    returnCompressorRecording();
  else if (processing_.pass(Processor::Loudness) == RenderPass::Balance)
    returnLoudness(true);
  else if (processing_.pass(Processor::Loudness) == RenderPass::Gain)
    returnLoudness(false);
  // 8.
  continueAutomatically();
  status_.EndProcessing();
}

void Renders::clearPlayer(ChainTransport& t) {
  model_.mainTab().setWindowTitle("QELM Sonvarra ");
  t.fileLabel.setText(QString());
  for (Label* l : t.timePanels) l->setText(QString());
}

void Renders::returnEqHunting() {
  ProcessorRenderState& s = eqState();
  processing_.setPass(Processor::Eq, RenderPass::None);
  status_.report("DSP-EQ : Hunting Return - ** Transfering Data **");
  releaseWriter();
  transport_.eqChain.unload();
  clearPlayer(*transport_.eq);
  QFile::remove(files.workingCopy);
  QFile::remove(files.huntingOutput);
  files.currentFile = s.huntingSource;
  s.loadedFile = s.huntingSource;
  moveStage(RenderKind::EqHunting, false);
  status_.report("DSP-EQ : Hunting Return.");
  status_.report("DSP-EQ : Hunting Return Finished.");
  status_.showProgress(0);
}

void Renders::returnEqRecording() {
  ProcessorRenderState& s = eqState();
  processing_.setPass(Processor::Eq, RenderPass::None);
  status_.report("DSP-EQ : Process Return ** Transfering Data **");
  releaseWriter();
  transport_.eqChain.unload();
  QFile::remove(files.workingCopy);
  files.eqRecordingOutput = files.renderOutput;
  files.currentFile = files.eqRecordingOutput;
  s.loadedFile = files.eqRecordingOutput;
  moveStage(RenderKind::EqRecording, false);
  if (!userStopped_) finish(files.eqRecordingOutput, {&eqMp3_, &eq16_, &eq32_, &eqNormAfter_, s.force, false}, s);
  status_.report("DSP-EQ : Process Return.");
  status_.report("DSP-EQ : Process Return Finished.");
  s.force = false;
}

void Renders::returnCompressorHunting() {
  ProcessorRenderState& s = compressorState();
  processing_.setPass(Processor::Compressor, RenderPass::None);
  status_.report("DSP-Compressor : Hunting Return ** Transfering Data **");
  releaseWriter();
  transport_.compressorChain.unload();
  clearPlayer(*transport_.compressor);
  QFile::remove(files.workingCopy);
  QFile::remove(files.huntingOutput);
  files.currentFile = s.huntingSource;
  s.loadedFile = s.huntingSource;
  moveStage(RenderKind::CompressorHunting, false);
  status_.report("DSP-Compressor : Hunting Return.");
  status_.report("DSP-Compressor : Hunting Return Finished.");
}

void Renders::returnCompressorRecording() {
  ProcessorRenderState& s = compressorState();
  processing_.setPass(Processor::Compressor, RenderPass::None);
  status_.report("DSP-Compressor : Record Return ** Transfering Data **");
  releaseWriter();
  transport_.compressorChain.unload();
  QFile::remove(files.workingCopy);
  files.compressorRecordingOutput = files.renderOutput;
  files.currentFile = files.compressorRecordingOutput;
  s.loadedFile = files.compressorRecordingOutput;
  moveStage(RenderKind::CompressorRecording, false);
  if (!userStopped_) finish(files.compressorRecordingOutput, {&cMp3_, &c16_, &c32_, &cNormAfter_, s.force, false}, s);
  status_.report("DSP-Compressor : Record Return.");
  status_.report("DSP-Compressor : Record Return Finished.");
  s.force = false;
}

void Renders::returnLoudness(bool balance) {
  ProcessorRenderState& s = loudnessState();
  processing_.setPass(Processor::Loudness, RenderPass::None);
  const QString name = balance ? "Balance" : "Gain";
  status_.report("DSP-Loudness : " + name + " Return ** Transfering Data **");
  releaseWriter();
  transport_.loudnessChain.unload();
  clearPlayer(*transport_.loudness);
  QFile::remove(files.workingCopy);
  QString& output = balance ? files.balanceOutput : files.gainOutput;
  output = files.renderOutput;
  files.currentFile = output;
  // Without a finished file the next render takes the render output itself.
  s.loadedFile = output;
  moveStage(balance ? RenderKind::LoudnessBalance : RenderKind::LoudnessGain, false);
  const bool forced = s.force || (balance ? balanceForce : gainForce);
  if (!userStopped_)
    finish(output,
           balance ? Finishing{&bMp3_, &b16_, &b32_, &bNorm_, forced, true}
                   : Finishing{&gMp3_, &g16_, &g32_, &gNorm_, forced, true},
           s);
  status_.report("DSP-Loudness : " + name + " Return.");
  status_.report("DSP-Loudness : " + name + " Return Finished.");
  if (balance) {
    balanceForce = false;
  } else {
    gainForce = false;
    s.force = false;
  }
}

void Renders::continueAutomatically() {
  if (userStopped_) return;
  ProcessorRenderState& e = eqState();
  if (e.sequence == AutoSequence::FirstPass && !processing_.running(Processor::Eq)) {
    releaseWriter();
    e.sequence = AutoSequence::SecondPassStarting;
    stageDisplay_.showStageStatus(RenderKind::EqHunting, "Ok");
    if (!start(RenderKind::EqRecording)) e.sequence = AutoSequence::Off;
  } else if (e.sequence == AutoSequence::SecondPass && !processing_.running(Processor::Eq)) {
    releaseWriter();
    status_.showMasteringProgress(0);
    e.sequence = AutoSequence::Off;
  }
  ProcessorRenderState& c = compressorState();
  if (c.sequence == AutoSequence::FirstPass && !processing_.running(Processor::Compressor)) {
    releaseWriter();
    c.sequence = AutoSequence::SecondPassStarting;
    preparation_.compressorHuntingOff();
    transport_.compressor->stop();
    stageDisplay_.showStageStatus(RenderKind::CompressorHunting, "Ok");
    if (!start(RenderKind::CompressorRecording)) c.sequence = AutoSequence::Off;
  } else if (c.sequence == AutoSequence::SecondPass && !processing_.running(Processor::Compressor) && !mastering()) {
    releaseWriter();
    transport_.compressor->stop();
    c.sequence = AutoSequence::Off;
  }
  ProcessorRenderState& l = loudnessState();
  if (l.sequence == AutoSequence::FirstPass && !processing_.running(Processor::Loudness)) {
    releaseWriter();
    l.sequence = AutoSequence::SecondPassStarting;
    stageDisplay_.showStageStatus(RenderKind::LoudnessBalance, "Ok");
    if (!start(RenderKind::LoudnessGain)) l.sequence = AutoSequence::Off;
  } else if (l.sequence == AutoSequence::SecondPass && !processing_.running(Processor::Loudness) && !mastering()) {
    releaseWriter();
    transport_.loudness->stop();
    l.sequence = AutoSequence::Off;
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

RenderStageDisplay& RenderStageDisplay::none() {
  struct None final : RenderStageDisplay {
    void showStageStatus(RenderKind, const QString&) override {}
    void showStageName(RenderKind, const QString&) override {}
    void showProcess(const QString&) override {}
  };
  static None none;
  return none;
}

}  // namespace qelm
