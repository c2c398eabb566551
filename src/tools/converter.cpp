/*
 * Turns audio files into WAV or MP3 by running external command-line programs and accepting their
 * output only after a check. The page actions test the names, then hand over to a conversion
 * method that opens an atomic output beside the destination, runs the program on its temporary
 * path and commits when the audio is long enough. WAV conversion may need a decoder run first, or
 * no program at all when the source already has the wanted format. The methods share the text of
 * the last error, the list of commands run and a nesting count of running work, which must be
 * lowered again on every way out.
 */
#include "tools/converter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "core/atomic_file.h"
#include "core/interruption.h"
#include "core/page_paths.h"
#include "tools/audio_length.h"
#include "tools/reporting_copy.h"

namespace qelm {

namespace {
const char* kPage = "Audio Tools";
const char* kWavGroup = "Convert to Wav";
const char* kMp3Group = "Convert Wav to MP3";

// These lists are indexed by the combo boxes' positions, so their order must follow the items
// given in the constructor: bit depth index 1 is "16 Bit PCM" and "16b".
const QStringList kBitsTags = {"8b", "16b", "24b", "32b", "32f", "64b", "64f"};
const QStringList kRateTags = {"sr8k",   "sr11k", "sr16k", "sr22k",  "sr32k",
                               "sr44k1", "sr48k", "sr96k", "sr192k", "sr352k"};
const QStringList kChannelTags = {"Mono", "Stereo"};

// The dot is kept and only the last one counts: "take.1.flac" gives ".flac". Looking in the file
// name alone keeps a dot in a folder name from being taken for an extension.
QString suffixOf(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const int dot = name.lastIndexOf('.');
  return dot < 0 ? QString() : name.mid(dot);
}

// The path without its extension (the folder stays).
QString withoutExtension(const QString& path) {
  const QString ext = suffixOf(path);
  return ext.isEmpty() ? path : path.left(path.size() - ext.size());
}

// A console option ticks itself again whenever it becomes unticked: both are always in effect.
void keepTicked(CheckBox& box) {
  // The test for an unticked box also ends the chain if ticking it here calls the reaction again.
  box.setReaction([&box] {
    if (!box.isChecked()) box.setChecked(true);
  });
}
}  // namespace

// The starting indexes 1, 5 and 1 select 16 bit, 44,100 Hz and stereo, the same three that
// writesCdFormat() tests. Inserting or moving an item shifts the index that the option builders,
// the name tags and that test rely on.
Converter::Converter(ControlModel& model, Status& status, Messenger& messenger, const Clock& clock,
                     std::function<ProgramFolder()> folder)
    : bits(model.comboBox({"ComboBoxSoxBit", "Bit Depth", kPage, kWavGroup},
                          {"8 Bit PCM", "16 Bit PCM", "24 Bit PCM", "32 Bit", "32 Bit Float", "64 Bit", "64 Bit Float"},
                          1)),
      rate(model.comboBox({"ComboBoxSoxSR", "Sample Rate", kPage, kWavGroup},
                          {"8,000 Hz", "11,025 Hz", "16,000 Hz", "22,050 Hz", "32,000 Hz", "44,100 Hz", "48,000 Hz",
                           "96,000 Hz", "192,000 Hz", "352,800 Hz"},
                          5)),
      channels(
          model.comboBox({"ComboBoxSoxCH", "Channels", kPage, kWavGroup}, {"1 Channel Mono", "2 Channels Stereo"}, 1)),
      normalize(model.checkBox({"ConvertSoxNormalize", "Normalize", kPage, kWavGroup}, false)),
      mp3Rate(model.comboBox({"ComboBoxWavMP3", "Bit Rate", kPage, kMp3Group},
                             {"64 Kbps", "128 Kbps", "196 Kbps", "256 Kbps", "320 Kbps"}, 4)),
      normalizeMp3(model.checkBox({"ConvertSoxNormalizeMP3", "Normalize", kPage, kMp3Group}, false)),
      hideConsole(model.checkBox(
          {"OptionTurnOffDOS", "Hide DOS Commands Windows", pages::kProgramOptions, "External Programs"}, true)),
      minimizeConsole(model.checkBox(
          {"OptionTurnOffDOSminimized", "Minimize DOS Commands Windows", pages::kProgramOptions, "External Programs"},
          true)),
      model_(model),
      status_(status),
      messenger_(messenger),
      clock_(clock),
      folder_(std::move(folder)) {
  const char* names[] = {"Masterto96", "Masterto128", "Masterto192", "Masterto256", "Masterto320"};
  const char* captions[] = {"96 Kbs", "128 Kbs", "192 Kbs", "256 Kbs", "320 Kbs"};
  for (int i = 0; i < 5; ++i)
    masterTo[i] = &model.checkBox({names[i], captions[i], pages::kMasteringOptions, "MP3 Bit Rate"}, i == 4);
  keepTicked(hideConsole);
  keepTicked(minimizeConsole);
  model.button({"", "Convert Audio File to WAV format", kPage, kWavGroup}).setReaction([this] { ConvertAudioFile(); });
  model.menuItem({"", "Tools : Convert Audio File", "QELM Menu/Tools", ""}).setReaction([this] { ConvertAudioFile(); });
  model.button({"", "Convert WAV to MP3", kPage, kMp3Group}).setReaction([this] { ConvertWavToMp3(); });
}

// The folder is asked for at each call, not stored, so a changed program folder applies from the
// next command on.
QString Converter::programPath(const ConverterCommand& command) const {
  return folder_().bin() + command.folder + "/" + command.program;
}

// A forceBits of 16, 24 or 32 overrides all three page choices, not just the depth: 24 gives 24
// bit at 44100 Hz in two channels whatever the boxes say. Any other value, such as 0, leaves the
// page in charge.
ConverterCommand Converter::wavCommand(const QString& input, const QString& destination, bool normalise,
                                       int forceBits) const {
  QStringList bitsOpt = soxBitsOption(bits.index());
  QStringList rateOpt = soxRateEffect(rate.index());
  QStringList channelsOpt = soxChannelsEffect(channels.index());
  if (forceBits == 16 || forceBits == 24 || forceBits == 32) {
    bitsOpt = {"-b", QString::number(forceBits)};
    rateOpt = {"rate", "44100"};
    channelsOpt = {"channels", "2"};
  }
  return soxWavCommand(input, destination, normalise, bitsOpt, channelsOpt, rateOpt, gainTail);
}

ConverterCommand Converter::mp3Command(const QString& source, const QString& destination, bool normalise,
                                       Mp3RateOrigin origin) const {
  QStringList rateOpt;
  if (origin == Mp3RateOrigin::ConvertPage) {
    rateOpt = mp3BitRateOption(mp3Rate.index());
  } else if (origin == Mp3RateOrigin::MasteringBoxes) {
    // There is no break, so the highest ticked box wins: with boxes 1 and 3 ticked, index 3 is
    // used. With none ticked the option list stays empty.
    for (int i = 0; i < 5; ++i)
      if (masterTo[i]->isChecked()) rateOpt = mp3BitRateOption(i);
  } else {
    rateOpt = mp3BitRateOption(4);
  }
  return soxMp3Command(source, destination, normalise, rateOpt, gainTail);
}

// With the starting choices this gives "_16b_sr44k1_Stereo.wav". An index outside a list adds an
// empty tag instead of failing, because value() returns a default text.
QString Converter::convertSuffix() const {
  return "_" + kBitsTags.value(bits.index()) + "_" + kRateTags.value(rate.index()) + "_" +
         kChannelTags.value(channels.index()) + ".wav";
}

// The copy keeps the source's bare name, since a decoder is given that name and runs inside this
// folder. An empty root is refused before mkpath(), so no folder is made from a path without a
// root.
bool Converter::prepareWorkFolder(const QString& source, QString* copy) {
  const ProgramFolder f = folder_();
  const QString work = f.convert();
  if (f.root.isEmpty() || !QDir().mkpath(work)) {
    messenger_.message("The working folder " + work + " cannot be created; nothing was converted.");
    return false;
  }
  *copy = work + "/" + QFileInfo(source).fileName();
  CopyFileReporting(source, *copy, status_);
  return true;
}

void Converter::cleanWorkFolder(const QString& copy) {
  QFile::remove(copy);
  ResetWorkFolder(folder_().convert(), clock_);
}

// Runs one program to its end while events are still served. The result is true only for a normal
// exit with code 0; otherwise lastError_ holds the reason. That text is cleared at the start, so a
// second run in the same conversion replaces the message of the first.
bool Converter::RunConverter(const ConverterCommand& command) {
  // The callers have already counted themselves, so the count is normally 2 while a program runs
  // and falls back to 1 here. It reaches 0 only when the whole conversion is over.
  ++running_;
  commands_.append(command);
  status_.processingOn();
  status_.SetBusy();
  status_.report("QELM Status : Processing Audio 32 Bit Float Start.");
  lastError_.clear();
  bool ok = false;
  const QString program = programPath(command);
  const QFileInfo info(program);
  if (!info.isFile() || !info.isExecutable()) {
    lastError_ = "The converter " + program + " is missing from the program folder.";
    messenger_.message(lastError_ + " Lay out the program folder again (sonvarra setup --home " + folder_().root +
                       ") to install it.");
  } else {
    QProcess process;
    process.setProgram(program);
    process.setArguments(command.args);
    // ConvertToWav() looks for the decoder's result in this folder, so the process has to run
    // there.
    process.setWorkingDirectory(folder_().convert());
    // Nothing to read on its input; its output is not used, only kept for an error report.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    interruption::prepareChildProcess(process);
    process.start();
    // -1 means no time limit: only a start or a failure to start ends this wait.
    if (!process.waitForStarted(-1)) {
      lastError_ = "The converter " + program + " could not be started: " + process.errorString();
    } else {
      const interruption::ChildGroup group(process);
      QByteArray errors;
      int progress = 0;
      // The event loop may see the end first; then waitForFinished() no longer reports it.
      while (process.state() != QProcess::NotRunning && !process.waitForFinished(50)) {
        errors += process.readAllStandardError();
        // Only the last 64 KiB are kept, so a talkative program cannot fill memory and the end of
        // its output remains for the report. At 70000 bytes the first 4464 are dropped.
        if (errors.size() > 65536) errors = errors.right(65536);
        // The total work is unknown, so the bar only shows activity: it counts 1 to 99 and starts
        // again at 1, a round of about five seconds with 50 ms waits.
        progress = progress >= 99 ? 1 : progress + 1;
        status_.showProgress(progress);
        // Handlers can run here in the middle of a conversion, so code called from them must
        // expect a conversion in progress.
        processPendingEvents();
      }
      // Collects what arrived after the last turn of the loop; for a program that ends within the
      // first wait this is the only read.
      errors += process.readAllStandardError();
      // Both tests are needed, because the exit code means nothing after a crash.
      ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
      if (!ok) {
        lastError_ = command.program + " failed (exit code " + QString::number(process.exitCode()) +
                     "): " + QString::fromLocal8Bit(errors).trimmed();
      }
    }
  }
  // Reached on failure too, even when the program is missing, so the busy state set at the top is
  // always taken back.
  status_.showProgress(0);
  status_.report("QELM Status : Processing Audio 32 Bit Float Done.");
  status_.EndProcessing();
  status_.processingOff();
  --running_;
  return ok;
}

// The audio takes one of three ways: linked or copied unchanged, read directly by the converter,
// or first decoded to WAV in the work folder. The extension argument, not the name of the source,
// decides whether a decoder is needed.
bool Converter::ConvertToWav(const QString& source, const QString& destination, bool normalise, int forceBits,
                             const QString& extension) {
  ++running_;
  commands_.clear();
  lastError_.clear();
  status_.report("QELM Status : Processiong Audio 32 Bit Starting.");
  AtomicFile output(destination);
  // The converter would write exactly the bytes it reads: copy them and spare a process per pass.
  const bool asIs = !normalise && gainTail.isEmpty() && extension.toLower() == ".wav" && writesCdFormat(forceBits) &&
                    isCdFormatWav(source);
  QString copy;
  // The unchanged way passes no copy pointer, so no work folder is prepared and its branch below
  // has none to clean.
  if (!startConversion(source, "Convert to WAV", output, asIs ? nullptr : &copy)) {
    --running_;
    return false;
  }
  if (asIs) {
    const double inputLength = inputSeconds(source);
    // A working file's copy in a working folder is a second name of it: neither is written again.
    const bool ok = (output.linkFrom(source) || copyInto(source, output)) && commitOutput(output, false, inputLength);
    // Set on failure as well, so only the return value tells whether this file was written.
    lastConverted = destination;
    status_.showProgress(0);
    status_.report("QELM Status : Processing 32 Bit Audio to WAV File End.");
    --running_;
    return ok;
  }
  const QString work = folder_().convert();
  // Without a decoder this stays the source itself; the copy in the work folder serves the
  // decoder.
  QString input = source;
  const QString ext = extension.toLower();
  const QString name = QFileInfo(source).fileName();
  const QString base = withoutExtension(name);
  if (auto decoder = decoderCommand(ext, name, base)) {
    const QString decoded = work + "/" + base + ".wav";
    // A result left by an earlier run would otherwise pass for this run's output if the decoder
    // wrote nothing.
    QFile::remove(decoded);
    const int wait = decoderWaitMs(ext);
    clock_.wait(wait);
    const bool decodedOk = RunConverter(*decoder);
    clock_.wait(wait);
    input = work + "/Dummy.wav";
    // Removed for the same reason: the existence tests below must see only what this run produced.
    QFile::remove(input);
    const QString damage = QFileInfo::exists(decoded) ? wavLength(decoded).damage : QString();
    if (damage.isEmpty()) CopyFileSilently(decoded, input);
    // These messages are set only when the decoder reported success. If it failed, the reason
    // RunConverter() stored is kept.
    if (decodedOk && !damage.isEmpty())
      lastError_ = decoder->program + " wrote an incomplete file for " + name + ": " + damage;
    else if (decodedOk && !QFileInfo::exists(input))
      lastError_ = decoder->program + " wrote no audio for " + name;
  }
  if (normalise) status_.report("QELM Status : Normalizing Audio 32 Bit Starting.");
  clock_.wait(200);
  const bool haveInput = QFileInfo::exists(input);
  // For decoded formats this is the length of the decoded WAV, so the output is compared with the
  // audio the converter really read. -1 means unknown and turns the length comparison off.
  const double inputLength = haveInput ? inputSeconds(input) : -1;
  // Without an input the converter is not started, which also keeps the decoder's error text from
  // being cleared.
  bool ok = haveInput && RunConverter(wavCommand(input, output.temporaryPath(), normalise, forceBits));
  if (ok) ok = commitOutput(output, false, inputLength);
  clock_.wait(200);
  lastConverted = destination;
  cleanWorkFolder(copy);
  status_.showProgress(0);
  status_.report("QELM Status : Processing 32 Bit Audio to WAV File End.");
  --running_;
  return ok;
}

bool Converter::EncodeMp3(const QString& source, const QString& destination, bool normalise, Mp3RateOrigin origin,
                          const QString& extension) {
  Q_UNUSED(extension);  // sox reads every input format of the encoder itself
  return encodeMp3(source, destination, normalise, origin, true);
}

// Unstaged encoding makes no work folder copy, skips the waits and leaves the work folder as it
// is, so files there survive the call.
bool Converter::encodeOwnWav(const QString& source, const QString& destination, Mp3RateOrigin origin) {
  return encodeMp3(source, destination, false, origin, false);
}

// In both modes the program reads the source itself; staged adds the work folder copy, a 500 ms
// wait on either side of the run and the cleaning afterwards.
bool Converter::encodeMp3(const QString& source, const QString& destination, bool normalise, Mp3RateOrigin origin,
                          bool staged) {
  ++running_;
  commands_.clear();
  lastError_.clear();
  status_.report("QELM Status : Processing Wav to MP3 Starting.");
  AtomicFile output(destination);
  QString copy;
  if (!startConversion(source, "Convert to MP3", output, staged ? &copy : nullptr)) {
    --running_;
    return false;
  }
  if (normalise) status_.report("QELM Status : Normalizing Audio 32 Bit Starting.");
  const int settle = staged ? 500 : 0;
  clock_.wait(settle);
  const double inputLength = inputSeconds(source);
  bool ok = RunConverter(mp3Command(source, output.temporaryPath(), normalise, origin));
  if (ok) ok = commitOutput(output, true, inputLength);
  clock_.wait(settle);
  lastConverted = destination;
  if (staged) cleanWorkFolder(copy);
  status_.report("QELM Status : Processing Wav to MP3 End.");
  --running_;
  return ok;
}

// Does the checks and preparation common to both conversions; a null copy pointer skips the work
// folder. After false the caller must lower running_ and return. A failed open leaves its reason
// in lastError_, while the other refusals are shown to the user directly.
bool Converter::startConversion(const QString& source, const QString& kind, AtomicFile& output, QString* copy) {
  const QString destination = output.target();
  if (samePath(source, destination)) {
    // Converting a file onto itself would delete it before it is read.
    messenger_.message(kind + " : the destination is the source file itself, nothing was converted: " + destination);
    return false;
  }
  // The converter writes beside the destination; only a whole output replaces what is there.
  if (!output.open()) {
    lastError_ = QDir::toNativeSeparators(destination) + " cannot be written: " + output.errorString();
    return false;
  }
  return copy ? prepareWorkFolder(source, copy) : true;
}

// 16 counts at once because wavCommand() ties it to 44100 Hz stereo. 0 depends on the page's three
// boxes, and 24 or 32 can never match.
bool Converter::writesCdFormat(int forceBits) const {
  return forceBits == 16 || (forceBits == 0 && bits.index() == 1 && rate.index() == 5 && channels.index() == 1);
}

bool Converter::copyInto(const QString& source, AtomicFile& output) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    lastError_ = QDir::toNativeSeparators(source) + " cannot be read: " + in.errorString();
    output.discard();
    return false;
  }
  // Copies in pieces of 1 MiB, so memory use does not grow with the file.
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 got = in.read(chunk.data(), chunk.size());
    // A negative count is a read error and zero is the end of the file. Mixing them up would let a
    // partly read source count as a complete copy.
    if (got < 0) {
      lastError_ = QDir::toNativeSeparators(source) + " cannot be read: " + in.errorString();
      output.discard();
      return false;
    }
    if (got == 0) return true;
    if (!output.write(chunk.constData(), got)) {
      lastError_ = QDir::toNativeSeparators(output.target()) + " cannot be written: " + output.errorString();
      return false;
    }
  }
}

// The check runs on the written file before it takes the destination's name. With an input of
// 180.00 s an output of 179.90 s is refused, while 179.96 s lies within the 0.05 s allowance.
bool Converter::commitOutput(AtomicFile& output, bool mp3, double inputLength) {
  // A converter can end with success and still leave a short file (an encoder on a full disk).
  const bool ok = output.commit(
      -1, [mp3, inputLength](const QString& written) { return converterOutputProblem(written, mp3, inputLength); });
  if (!ok) {
    lastError_ = QDir::toNativeSeparators(output.target()) + " was not written: " + output.errorString() +
                 "; any earlier file of that name is kept.";
  }
  return ok;
}

QString Converter::openAudioFile(const QString& title, const QString& filter) {
  return messenger_.openFile(title, filter, messenger_.audioFolderOr(folder_().sources()));
}

void Converter::ConvertAudioFile() {
  status_.report("QELM Status : Convert Audio File End.");
  // A gain tail left by an earlier caller would be added to this command and would also rule out
  // the unchanged copy.
  gainTail.clear();
  const QString file = openAudioFile("Select Audio File", kAudioFilter);
  if (file.isEmpty() || !QFileInfo::exists(file)) return;
  convertAudioFileFrom(file);
}

// Returns the path written, or an empty text after any failure. The WAV is made in the temp folder
// first and then copied to the target. Without an output name, "song.flac" becomes
// "song_16b_sr44k1_Stereo.wav" beside the source under the starting choices.
QString Converter::convertAudioFileFrom(const QString& file, const QString& output) {
  gainTail.clear();
  if (!QFileInfo(file).isFile()) {
    messenger_.message("Convert Audio File : the file does not exist: " + file);
    return {};
  }
  status_.report("QELM Status : Choose Convert Audio File.");
  const QFileInfo info(file);
  const QString name = withoutExtension(info.fileName());
  const QString temp = folder_().temp() + "/" + name + convertSuffix();
  const QString target = output.isEmpty() ? info.absolutePath() + "/" + name + convertSuffix() : output;
  const QString refusal = outputRefusal(target, {file}, folder_());
  QString result;
  // Tested before the refusal text, so this case gets its own message. It can arise when the
  // caller names the source as output.
  if (samePath(target, file)) {
    messenger_.message(
        "Convert Audio File : the converted file would replace the file itself, nothing was converted: " + file);
  } else if (!refusal.isEmpty()) {
    messenger_.message("Convert Audio File : " + refusal + "; nothing was converted.");
  } else {
    QDir().mkpath(folder_().temp());
    QString why;
    // The 0 leaves depth, rate and channels to the page.
    if (!ConvertToWav(file, temp, normalize.isChecked(), 0, suffixOf(file))) {
      messenger_.message("Convert Audio File : " + file + " could not be converted to WAV. " + lastError_);
    } else if (!CopyFileReporting(temp, target, status_, &why)) {
      messenger_.message("Convert Audio File : the converted file could not be written: " + why +
                         ". Any earlier file of that name is kept.");
    } else {
      result = target;
    }
  }
  // Refused conversions come through here too, so the status line and the busy state end the same
  // way for every outcome.
  status_.showProgress(0);
  status_.report("QELM Status : Convert Audio File End.");
  status_.EndProcessing();
  status_.processingOff();
  return result;
}

void Converter::ConvertWavToMp3() {
  const QString file = openAudioFile("Convert to MP3 : Select WAV Audio File", "Audio Files|*.wav;");
  if (file.isEmpty()) return;
  convertWavToMp3From(file);
}

// Encodes straight to the destination with no temp file between, as the atomic output already
// protects an earlier file of that name. Returns the destination, or an empty text when refused or
// failed.
QString Converter::convertWavToMp3From(const QString& file, const QString& output) {
  status_.report("QELM Status : Convert WAV to MP3.");
  const QString destination = output.isEmpty() ? withoutExtension(file) + ".mp3" : output;
  const QString refusal = outputRefusal(destination, {file}, folder_());
  QString result;
  // Without an output name this happens when the chosen file already ends in ".mp3", since
  // replacing the extension gives the same path back.
  if (samePath(destination, file)) {
    messenger_.message("Convert WAV to MP3 : Saved MP3 file must have a different name.");
  } else if (!QFileInfo(file).isFile()) {
    messenger_.message("Convert WAV to MP3 : the file does not exist: " + file);
  } else if (!refusal.isEmpty()) {
    messenger_.message("Convert WAV to MP3 : " + refusal + "; nothing was converted.");
  } else if (EncodeMp3(file, destination, normalizeMp3.isChecked(), Mp3RateOrigin::ConvertPage, suffixOf(file))) {
    result = destination;
  } else {
    messenger_.message("Convert WAV to MP3 : " + file + " could not be converted to MP3. " + lastError_);
  }
  status_.showProgress(0);
  status_.EndProcessing();
  status_.processingOff();
  return result;
}

}  // namespace qelm
