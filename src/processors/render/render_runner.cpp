/*
 * Carries one render from its start to its return. start() gets the input from the client,
 * converts it to a 16-bit working copy, opens that copy in the processor's chain and sets the
 * recorder going; the recorder's stop hook leads to RecorderStopped(), and returnPass() then
 * releases the files and passes a recording to finish(). The two halves share the file names in
 * RenderFiles and the pass set in ProcessingState: the return finds its kind only through that
 * pass. Because there is one set of names, a second render must not start before the first has
 * returned.
 */
#include "processors/render/render_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "tools/reporting_copy.h"

namespace qelm {

namespace {
// The start texts appear at different moments: the first at once, the second when the input is
// known, the third just before the conversion, the rest after passStarted. A list may be shorter;
// the EQ hunting has three, so its last stage shows none.
struct KindInfo {
  const char* suffix;
  QStringList startTexts;
  const char* noFile;
  const char* returnTransfer;  // the return's first text
  const char* returnText;      // then this, and this with " Finished."
};

// The enum value is the row index, so the rows must stay in the order of RenderKind. A new kind
// needs its row at the same position, or the lookup gives another kind's texts or reads past the
// table.
const KindInfo& info(RenderKind k) {
  static const KindInfo table[] = {
      {"_EQx.wav",
       {"DSP-EQ : ** Hunting Start **", "DSP-EQ : Hunting File.", "DSP-EQ : Hunting Processing Audio."},
       "DSP-EQ Hunting : Load an Audio File into the player first.",
       "DSP-EQ : Hunting Return - ** Transfering Data **",
       "DSP-EQ : Hunting Return"},
      {"_EQ.wav",
       {"DSP-EQ Process : ** Recording **", "DSP-EQ : Processing File.", "DSP-EQ : Processing Audio.",
        "DSP-EQ : Processing Recording Trigger"},
       "DSP-EQ Process : Load an Audio File into the player first.",
       "DSP-EQ : Process Return ** Transfering Data **",
       "DSP-EQ : Process Return"},
      {"_Cx.wav",
       {"DSP-Compressor : ** Hunting Start **", "DSP-Compressor : Hunting Audio File.",
        "DSP-Compressor : Hunting Processing Audio.", "DSP-Compressor : Hunting File.",
        "DSP-Compressor : Hunting Start."},
       "DSP-Compressor : Load an Audio File into the player first.",
       "DSP-Compressor : Hunting Return ** Transfering Data **",
       "DSP-Compressor : Hunting Return"},
      {"_C.wav",
       {"DSP-Compressor : ** Recording **", "DSP-Compressor : Processing File.", "DSP-Compressor : Processing Audio.",
        "DSP-Compressor : Process Audio File.", "DSP-Compressor : Processing Start."},
       "DSP-Compressor : Load an Audio File into the player first.",
       "DSP-Compressor : Record Return ** Transfering Data **",
       "DSP-Compressor : Record Return"},
      {"_B.wav",
       {"DSP-Loudness : ** Balance Recording **", "DSP-Loudness : Master Balance File.",
        "DSP-Loudness : Balance Processing Audio.", "DSP-Loudness : Balance Audio File.",
        "DSP-Loudness : Balance Start."},
       "DSP-EQ Loudness Balance : Load an Audio File into the player first.",
       "DSP-Loudness : Balance Return ** Transfering Data **",
       "DSP-Loudness : Balance Return"},
      {"_L.wav",
       {"DSP-Loudness : ** Gain Recording **", "DSP-Loudness : Gain Audio File.",
        "DSP-Loudness : Gain Processing Audio.", "DSP-Loudness : Gain Processing."},
       "DSP-EQ Loudness Gain : Load an Audio File into the player first.",
       "DSP-Loudness : Gain Return ** Transfering Data **",
       "DSP-Loudness : Gain Return"},
  };
  return table[int(k)];
}

// "mix.wav" gives "mix". A path shorter than four characters gives an empty string; without the
// max the count would be negative, and left() would then return the whole path.
QString dropLastFour(const QString& path) { return path.left(std::max(0, int(path.size()) - 4)); }
// Lower case with the dot, so "Mix.WAV" gives ".wav"; a name without a suffix gives just ".".
QString extensionOf(const QString& path) { return "." + QFileInfo(path).suffix().toLower(); }

// The inverse of processorOf() and passOf(), found by trying the six kinds. With no match it
// returns nullopt, and RecorderStopped() then returns no pass.
std::optional<RenderKind> kindOf(Processor p, RenderPass pass) {
  for (RenderKind k : {RenderKind::EqHunting, RenderKind::EqRecording, RenderKind::CompressorHunting,
                       RenderKind::CompressorRecording, RenderKind::LoudnessBalance, RenderKind::LoudnessGain})
    if (processorOf(k) == p && passOf(k) == pass) return k;
  return std::nullopt;
}

// Where a recording pass's output is kept.
QString& outputOf(RenderFiles& files, RenderKind kind) {
  // Meant for recording kinds only: a hunting kind would fall into the default and overwrite the
  // gain output. returnPass() calls it only when the pass is not a hunting.
  switch (kind) {
    case RenderKind::EqRecording:
      return files.eqRecordingOutput;
    case RenderKind::CompressorRecording:
      return files.compressorRecordingOutput;
    case RenderKind::LoudnessBalance:
      return files.balanceOutput;
    default:
      return files.gainOutput;
  }
}
}  // namespace

RenderRunner::RenderRunner(ControlModel& model, Status& status, Messenger& messenger, Transport& transport,
                           FileConversions& conversions, ProcessingState& processing, RenderClient& client,
                           std::function<ProgramFolder()> folder)
    : model_(model),
      status_(status),
      messenger_(messenger),
      transport_(transport),
      conversions_(conversions),
      processing_(processing),
      files_(processing.files),
      client_(client),
      folder_(std::move(folder)) {
  transport_.output.recorder.onStop = [this] { RecorderStopped(); };
}

QString RenderRunner::suffix(RenderKind kind) { return info(kind).suffix; }

// The folder is kept, so the output lies beside its source: "/music/mix.wav" becomes
// "/music/mix_EQ.wav" for the EQ recording and "/music/mix_EQx.wav" for its hunting.
QString RenderRunner::outputName(const QString& source, RenderKind kind) { return dropLastFour(source) + suffix(kind); }

bool RenderRunner::start(RenderKind kind) {
  const Processor p = processorOf(kind);
  ProcessorRenderState& s = processing_.of(p);
  ChainTransport& t = transport_.of(p);
  const KindInfo& k = info(kind);
  // A stop of an earlier render must not take the conversions or the second pass from this one.
  userStopped_ = false;
  status_.SetBusy();
  status_.report(k.startTexts[0]);
  // The client may load a file into the chain here and change the state's loadedFile, so the
  // source names are set from its answer and not before.
  const QString input = client_.prepare(kind);
  files_.renderSource = input;
  s.loadedFile = input;
  // Only an empty folder is filled in, so one set by a load or by an earlier render stays.
  if (s.outputFolder.isEmpty() && !input.isEmpty()) s.outputFolder = QFileInfo(input).absolutePath();
  t.fileLabel.setText(QFileInfo(input).fileName());
  if (k.startTexts.size() > 1) status_.report(k.startTexts[1]);
  // The render's own working copy.
  t.chain().unload();
  transport_.output.soundOut.close();
  const QString base = input.isEmpty() ? QString() : QFileInfo(dropLastFour(input)).fileName();
  // "/music/mix.wav" gives "mix_sc.wav" in the temp folder, the same name at each render of that
  // input. That is why the chain is unloaded above and the old copy removed below. An empty input
  // leaves the path empty, nothing is opened, and the start fails at the isOpen() check.
  files_.workingCopy = input.isEmpty() ? QString() : QDir(folder_().temp()).filePath(base + "_sc.wav");
  if (!input.isEmpty() && QFileInfo::exists(input)) {
    const bool normalise = client_.normaliseBefore(kind);
    if (k.startTexts.size() > 2) status_.report(k.startTexts[2]);
    // With the leftover gone, a working copy that exists after the conversion comes from this
    // conversion; the exists() checks below rely on that.
    QFile::remove(files_.workingCopy);
    conversions_.convertToWav(input, files_.workingCopy, normalise, 16, extensionOf(input));
    // A normalised working copy is louder than its input by the normalisation gain.
    client_.workingCopyMade(kind, normalise && QFileInfo::exists(files_.workingCopy) ? files_.workingCopy : input);
  }
  if (!files_.workingCopy.isEmpty()) t.chain().open(files_.workingCopy);
  t.durationLabel.setText(ChainTransport::durationText(t.chain().lengthMs()));
  if (!t.chain().isOpen()) {
    // An input that is there but gives no readable working copy says why before the usual message.
    if (!input.isEmpty() && QFileInfo::exists(input))
      messenger_.message(QFileInfo::exists(files_.workingCopy)
                             ? QString("%1 cannot be read: %2").arg(input, t.chain().error())
                             : QString("%1 could not be converted to a working copy: %2")
                                   .arg(input, conversions_.lastError().isEmpty() ? QString("no reason was given")
                                                                                  : conversions_.lastError()));
    messenger_.message(k.noFile);
    status_.EndProcessing();  // busy would otherwise stay set with nothing running
    return false;
  }
  t.prepareRender();
  status_.SetBusy();
  files_.renderOutput = outputName(files_.renderSource, kind);
  QFile::remove(files_.renderOutput);
  const bool hunting = isHunting(kind);
  transport_.output.recordingFile.setFileName(files_.renderOutput);
  transport_.output.recordingFile.setDiscarding(hunting);
  if (hunting) {
    // The input is remembered for each processor because returnPass() makes it the loaded file
    // again: the pass after a hunting records from the same input, not from the hunting's output.
    files_.huntingOutput = files_.renderOutput;
    files_.previousFile = files_.renderSource;
    s.huntingSource = files_.previousFile;
  }
  if (transport_.showFileName.isChecked())
    model_.mainTab().setWindowTitle("QELM Sonvarra - " + (hunting ? files_.renderSource : files_.renderOutput));
  // Set before the recorder starts, since RecorderStopped() recognises the render by it; a stop
  // right after the start would otherwise go without its return.
  processing_.setPass(p, passOf(kind));
  Q_EMIT passStarted(kind, files_.renderOutput, client_.finishing(kind).ticked());
  for (int i = 3; i < k.startTexts.size(); ++i) status_.report(k.startTexts[i]);
  // The compressor records from its chain's ring (its connector feeds the AGC displays).
  AudioSource* source = kind == RenderKind::CompressorRecording ? static_cast<AudioSource*>(&t.chain().ring)
                                                                : &transport_.output.chainTap;
  if (kind == RenderKind::CompressorRecording) transport_.output.connect(&t.chain().ring);
  // The source and the rendering chain are in place before the recorder starts, as its buffer
  // hooks in Transport look the chain up and do nothing without one.
  transport_.output.toRecorder(source);
  transport_.setRendering(&t);
  if (!transport_.output.recorder.start()) {
    messenger_.message(
        QString("%1 cannot be written: %2").arg(files_.renderOutput, transport_.output.recorder.error()));
    // The pass is taken back, so a later stop of the recorder finds no render to return.
    processing_.setPass(p, RenderPass::None);
    t.renderEnded();
    status_.EndProcessing();
    return false;
  }
  return true;
}

// Runs twice when a sequence goes on, once in returnPass() and again in
// Renders::continueAutomatically(), so it must stay harmless on a writer already released.
void RenderRunner::releaseWriter() {
  transport_.output.recorder.close();
  transport_.output.recordingFile.stop();
  transport_.output.recordingFile.setFileName(QString());
}

void RenderRunner::copyToOutputFolder(const QString& file, const QString& folder) {
  if (file.isEmpty() || folder.isEmpty() || !QFileInfo::exists(file)) return;
  const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
  // A conversion is made beside its recording; when that is also the output folder, the file is
  // already in place and must not be copied onto itself.
  if (samePath(target, file)) return;
  QString why;
  if (!CopyFileSilently(file, target, &why))
    status_.reportFailure("QELM Status : " + why + ". Any earlier file of that name is kept.");
}

// From "mix_EQ.wav" come "mix_EQ.mp3", "mix_EQ_16b.wav" and "mix_EQ_32b.wav". A conversion that
// fails is not copied, and the others still run.
void RenderRunner::finish(const QString& file, const RenderFinishing& f, ProcessorRenderState& s) {
  const QString ext = extensionOf(file);
  if (f.mp3 || f.forced) {
    const QString target = dropLastFour(file) + ".mp3";
    if (conversions_.encodeMp3(file, target, f.normalise, ext)) copyToOutputFolder(target, s.outputFolder);
  }
  if (f.wav16 || f.forced) {
    const QString target = dropLastFour(file) + "_16b.wav";
    if (conversions_.convertToWav(file, target, f.normalise, 16, ext)) copyToOutputFolder(target, s.outputFolder);
  }
  // Stands before the 32-bit conversion, so that file is not the one taken. Without a copy in the
  // output folder the loudness input stays as it was.
  if (f.loudnessFile) {
    const QString last = conversions_.lastConverted();
    if (!last.isEmpty() && QFileInfo::exists(QDir(s.outputFolder).filePath(QFileInfo(last).fileName())))
      processing_.of(Processor::Loudness).loadedFile = QDir(s.outputFolder).filePath(QFileInfo(last).fileName());
  }
  // The 32-bit file is made from the lossless recording (not from a 320 kbit/s MP3 of it).
  if (f.wav32 || f.forced) {
    const QString target = dropLastFour(file) + "_32b.wav";
    if (conversions_.convertToWav(file, target, f.normalise, 32, ext)) copyToOutputFolder(target, s.outputFolder);
  }
}

void RenderRunner::RecorderStopped() {
  status_.SetBusy();
  // Cleared before the chains stop, so a late recorder buffer no longer reaches the chain.
  transport_.setRendering(nullptr);
  transport_.stopAllChains();  // the status labels go back to idle with the chains
  for (Processor p : {Processor::Eq, Processor::Compressor, Processor::Loudness}) {
    if (!processing_.running(p)) continue;
    if (const std::optional<RenderKind> kind = kindOf(p, processing_.pass(p))) returnPass(*kind);
    break;
  }
  // Comes after the return because the client may start the next pass from inside this call; by
  // then the pass is cleared and the writer released.
  client_.recorderStopped();
  status_.EndProcessing();
}

void RenderRunner::clearPlayer(ChainTransport& t) {
  model_.mainTab().setWindowTitle("QELM Sonvarra ");
  t.fileLabel.setText(QString());
  for (Label* l : t.timePanels) l->setText(QString());
}

void RenderRunner::returnPass(RenderKind kind) {
  const Processor p = processorOf(kind);
  ProcessorRenderState& s = processing_.of(p);
  ChainTransport& t = transport_.of(p);
  const KindInfo& k = info(kind);
  // Cleared first, so listeners to the signal below and the client see the processor as idle;
  // continueAutomatically() skips a processor that still runs.
  processing_.setPass(p, RenderPass::None);
  status_.report(k.returnTransfer);
  // The writer and the chain let go of their files before the removals below, since a system such
  // as Windows can refuse to remove an open file.
  releaseWriter();
  t.chain().unload();
  // The EQ's and the compressor's recordings stay named in their players.
  if (kind != RenderKind::EqRecording && kind != RenderKind::CompressorRecording) clearPlayer(t);
  QFile::remove(files_.workingCopy);
  const bool hunting = isHunting(kind);
  if (hunting) {
    QFile::remove(files_.huntingOutput);
    files_.currentFile = s.huntingSource;
    s.loadedFile = s.huntingSource;
  } else {
    QString& output = outputOf(files_, kind);
    output = files_.renderOutput;
    files_.currentFile = output;
    // Without a finished file the next render takes the render output itself.
    s.loadedFile = output;
  }
  Q_EMIT passRecorded(kind);
  // A recording stopped by the user is kept but not converted. The finishing is asked for again
  // here, so boxes changed during the render count.
  if (!hunting && !userStopped_) finish(outputOf(files_, kind), client_.finishing(kind), s);
  status_.report(QString(k.returnText) + ".");
  status_.report(QString(k.returnText) + " Finished.");
  // Must follow finish(): Renders clears its force flags in this call, and finishing() reads them.
  client_.returned(kind);
}

}  // namespace qelm
