/*
 * Measures a file's loudness with an external scanner and writes WAV and MP3 files brought to a
 * loudness target. ScanLufs converts the source to a scan copy, runs the scanner and keeps the
 * parsed numbers; a target and a name suffix are then set, and WriteLoudnessFiles renders from the
 * copy and delivers the results. These steps hand over through members (chosenFile, measured,
 * target, fileSuffix), so the order scan, target, write matters. The buttons run the whole chain
 * for one target, while writeSelectedServiceTargets repeats the last two steps for each ticked
 * service.
 */
#include "tools/lufs_scanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cmath>

#include "core/background_work.h"
#include "core/interruption.h"
#include "core/numbers.h"
#include "core/output_paths.h"
#include "core/page_paths.h"
#include "tools/checked_mp3.h"
#include "tools/limited_render.h"
#include "formats/r128_report.h"
#include "tools/reporting_copy.h"

namespace qelm {

namespace {

// Cuts at the last dot only, so "a.b.wav" gives "a.b"; a name without a dot comes back whole.
QString baseOf(const QString& fileName) {
  const int dot = fileName.lastIndexOf('.');
  return dot < 0 ? fileName : fileName.left(dot);
}

// The order is shared by index with the outputs checkboxes and with kOuts in WriteLoudnessFiles;
// changing one means changing all three.
const char* const kOutSuffixes[] = {"_32b.wav", "_24b.wav", "_16b.wav", ".mp3"};

// A loudness file's name: the chosen file's base, the target's suffix, the output's suffix.
QString loudnessFileName(const QString& chosenName, const QString& targetSuffix, const QString& outSuffix) {
  // "song_LUFSscan.wav" with "_-24LUFS" and "_24b.wav" becomes "song_-24LUFS_24b.wav": the scan
  // copy's marker is taken out again, wherever it stands and in any case.
  QString name = baseOf(chosenName) + targetSuffix + outSuffix;
  name.remove("_LUFSscan", Qt::CaseInsensitive);
  return name;
}

// The file name is cut apart from its folder, so a dot in a folder's name does no harm.
QString withoutExtension(const QString& path) {
  const QFileInfo info(path);
  return info.dir().filePath(baseOf(info.fileName()));
}

QString extensionOf(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const int dot = name.lastIndexOf('.');
  return dot < 0 ? QString() : name.mid(dot);
}

// Running guard for the activity shown to `wait idle`.
struct Running {
  // A count and not a flag, because guards nest: fixedTarget holds one while ScanLufs and
  // RunCaptured add theirs, and the count returns to its old value only when the outermost ends.
  explicit Running(int& n) : n_(n) { ++n_; }
  ~Running() { --n_; }
  int& n_;
};
}  // namespace

// One shared display that ignores every call. The scanner holds its display by reference, so a
// caller with nothing to show passes this one.
LoudnessFilesDisplay& LoudnessFilesDisplay::none() {
  struct None final : LoudnessFilesDisplay {
    void showService(const QString&) override {}
    void showWritten(const QString&) override {}
  };
  static None none;
  return none;
}

LufsScanner::LufsScanner(ControlModel& model, Status& status, Messenger& messenger, const Clock& clock,
                         Converter& converter, LoudnessFilesDisplay& display, std::function<ProgramFolder()> folder)
    : targets(model),
      lufsOn(
          model.checkBox({"QELMlufsON", "QELM LUFS Loudness Mastering", pages::kStreamingOptions, "Outputs"}, false)),
      gainLabel(model.label({"L1suggrmsMlufsC", "LUFS Gain", pages::kLoudnessSuggestion, "LUFS"})),
      status_(status),
      messenger_(messenger),
      clock_(clock),
      converter_(converter),
      display_(display),
      folder_(std::move(folder)),
      raw_(model.memo({"Memo20", "Scanner Report", pages::kLufsServices, "QELM LUFS Scan"})),
      cleaned_(model.memo({"Memo21", "Cleaned Report", pages::kLufsServices, "QELM LUFS Scan"})),
      aa_(model.label({"r128aa", "", pages::kLufsServices, "QELM LUFS Scan"})),
      bb_(model.label({"r128bb", "", pages::kLufsServices, "QELM LUFS Scan"})),
      cc_(model.label({"r128cc", "", pages::kLufsServices, "QELM LUFS Scan"})),
      dd_(model.label({"r128dd", "", pages::kLufsServices, "QELM LUFS Scan"})),
      aaa_(model.label({"r128aaa", "Integrated", pages::kLufsServices, "QELM LUFS Scan"})),
      bbb_(model.label({"r128bbb", "Relative Gain", pages::kLufsServices, "QELM LUFS Scan"})),
      ccc_(model.label({"r128ccc", "True Peak", pages::kLufsServices, "QELM LUFS Scan"})),
      ddd_(model.label({"r128ddd", "Loudness Range", pages::kLufsServices, "QELM LUFS Scan"})),
      last_(model.label({"LUFSscanLast", "Last Scan", pages::kLufsServices, "QELM LUFS Target"})),
      suggLufs_(model.label({"L1suggRmsMxlufsS", "LUFS", pages::kLoudnessSuggestion, "LUFS"})),
      suggGain_(model.label({"L1suggrmsMxlufsS3", "Relative Gain", pages::kLoudnessSuggestion, "LUFS"})),
      suggPeak_(model.label({"L1suggGainMxlufsS", "True Peak", pages::kLoudnessSuggestion, "LUFS"})),
      suggRange_(model.label({"L1suggrmsMxlufsSs", "Loudness Range", pages::kLoudnessSuggestion, "LUFS"})),
      reference_(model.label({"LUFSscanReference", "Target", pages::kLufsServices, "QELM LUFS Target"})),
      scanGain_(model.label({"LUFSscanGain", "Gain", pages::kLufsServices, "QELM LUFS Target"})),
      amountOfPeaks(
          model.edit({"LoudnessAmoutofPeaks", "Amount of Peaks", pages::kLoudnessOptions, "Loudness Scan"}, "10")) {
  // Index i here is index i in kOutSuffixes and kOuts: 32, 24 and 16 bits, then MP3.
  const char* outNames[] = {"QELMlufsWAV32", "QELMlufsWAV24", "QELMlufsWAV16", "QELMlufsMP3"};
  const char* outCaptions[] = {"Output as Wav 32 Bit 44.1 kHz Stereo", "Output as Wav 24 Bit 44.1 kHz Stereo",
                               "Output as Wav 16 Bit 44.1 kHz Stereo", "Output as Mp3 320kbps Stereo"};
  for (int i = 0; i < 4; ++i)
    outputs[i] = &model.checkBox({outNames[i], outCaptions[i], pages::kStreamingOptions, "Outputs"}, true);

  // The reactions capture this, so the scanner has to live as long as the buttons can be pressed.
  // They pass no file, which makes the scan ask for one.
  for (int n : kFixedTargets) {
    model.button({"", QString("Audio File LUFS Loudness to %1 dB").arg(n), "Audio Tools", "LUFS Loudness"})
        .setReaction([this, n] { fixedTarget(n); });
  }
  for (const char* caption : {"TV Broadcast R128 Loudness -24 dB", "TV Broadcast Loudness -24 dB"})
    model.button({"", caption, "Audio Tools", "LUFS Loudness"}).setReaction([this] { fixedTarget(-24); });
  // Each service has a button on the tools page and one on the loudness page.
  for (const char* page : {"Audio Tools", pages::kLufsServices}) {
    for (int i = 0; i < streamingServices().size(); ++i)
      model.button({"", streamingServices()[i].buttonCaption, page, "Streaming Services"}).setReaction([this, i] {
        serviceTarget(i);
      });
  }
}

QString LufsScanner::chooseAudioFile() {
  return messenger_.openFile("Select Audio File", Converter::kAudioFilter,
                             messenger_.audioFolderOr(folder_().sources()));
}

// Runs a scanner program to its end and returns everything it printed. The result is empty when
// the program is missing or cannot start, after a message; the exit code is not looked at, so
// callers judge the run by whether the report parses.
QString LufsScanner::RunCaptured(const QString& program, const QStringList& args) {
  Running guard(running_);
  status_.report("Analyzer Loudness : Scan Hunting Audio LUFS Start.");
  status_.processingOn();
  status_.SetBusy();
  QString output;
  const QString dir = folder_().bin() + "Bs";
  const QString path = dir + "/" + program;
  const QFileInfo info(path);
  if (!info.isFile() || !info.isExecutable()) {
    messenger_.message("The loudness scanner " + path +
                       " is missing from the program folder. Lay out the program folder again (sonvarra setup --home " +
                       folder_().root + ") to install it.");
  } else {
    QProcess process;
    process.setProgram(path);
    process.setArguments(args);
    process.setWorkingDirectory(dir);
    // Standard output and error arrive as one stream, so the report is complete whichever of them
    // the program prints to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // With no input to read, the program cannot sit waiting for a key.
    process.setStandardInputFile(QProcess::nullDevice());
    interruption::prepareChildProcess(process);
    process.start();
    if (!process.waitForStarted(-1)) {
      messenger_.message("The loudness scanner " + path + " could not be started: " + process.errorString());
    } else {
      const interruption::ChildGroup group(process);
      // Bytes are gathered raw and decoded once at the end, so a multi-byte character split
      // between two reads stays whole. The wait goes in 50 ms slices to keep events flowing and
      // the pipe drained.
      QByteArray bytes;
      // The event loop may see the end first; then waitForFinished() no longer reports it.
      while (process.state() != QProcess::NotRunning && !process.waitForFinished(50)) {
        bytes += process.readAllStandardOutput();
        processPendingEvents();
      }
      // Picks up what the program printed between the last read in the loop and its end.
      bytes += process.readAllStandardOutput();
      output = QString::fromLocal8Bit(bytes);
    }
  }
  // Reached on success and on both failures, so the busy state set above is always taken back.
  status_.EndProcessing();
  status_.processingOff();
  status_.report("Analyzer Loudness : Scan Hunting Audio LUFS End.");
  return output;
}

// Shows the four texts of the latest scan on the scan page and the suggestion page. The bare
// labels keep the text as parsed; those with a unit drop any '*' from gain, peak and range first.
void LufsScanner::showValues() {
  aa_.setText(integratedText);
  aaa_.setText(integratedText + " LUFS");
  last_.setText(integratedText + " LUFS");
  suggLufs_.setText(integratedText + " LUFS");
  bb_.setText(relativeGainText);
  QString v = relativeGainText;
  v.remove('*');
  bbb_.setText(v + " LU");
  suggGain_.setText(v + " LU");
  cc_.setText(truePeakText);
  v = truePeakText;
  v.remove('*');
  ccc_.setText(v + " TPFS");
  suggPeak_.setText(v + " TPFS");
  dd_.setText(rangeText);
  v = rangeText;
  v.remove('*');
  ddd_.setText(v + " LU");
  suggRange_.setText(v + " LU");
}

// Measures one file and returns whether its integrated loudness is a number. Once the conversion
// has been tried, chosenFile names the scan copy in the working folder and sourceFile the user's
// file; WriteLoudnessFiles relies on both.
bool LufsScanner::ScanLufs() {
  Running guard(running_);
  // The flag being set means that the caller has already filled chosenFile; when it is clear, the
  // user is asked.
  if (!scanDialog) {
    chosenFile = chooseAudioFile();
    chosenFolder = QFileInfo(chosenFile).absolutePath();
  } else {
    // Without an output folder the files go beside the scanned file.
    chosenFolder = outputFolder.isEmpty() ? QFileInfo(chosenFile).absolutePath() : outputFolder;
  }
  if (chosenFile.isEmpty() || !QFileInfo(chosenFile).isFile()) return false;
  status_.report("QELM Status : Import Audio Open File.");
  const QString temp = folder_().temp();
  QDir().mkpath(temp);
  // The "_LUFSscan" marker keeps the copy's name apart from the source's, and loudnessFileName
  // removes it from the delivered names.
  const QString scanCopy = temp + "/" + baseOf(QFileInfo(chosenFile).fileName()) + "_LUFSscan.wav";
  // Depth 16 also fixes 44100 Hz stereo, and nothing is normalised, which would change the
  // loudness to be measured.
  const bool converted = converter_.ConvertToWav(chosenFile, scanCopy, false, 16, extensionOf(chosenFile));
  const QString original = chosenFile;
  sourceFile = original;
  chosenFile = scanCopy;
  // Cleared before the conversion is judged, so a failure cannot leave an earlier file's number
  // looking valid.
  measuredValid = false;
  if (!converted) {
    status_.report("QELM Status : QELM LUFS Scan : the file could not be converted for scanning.");
    messenger_.message("QELM LUFS Scan : " + original + " could not be converted for scanning. " +
                       converter_.lastError());
    return false;
  }
  clock_.wait(500);
  status_.report("QELM Status : QELM LUFS Create User File...");
  const QString report = RunCaptured("r128gain", {"--progress=off", scanCopy});
  raw_.setValueText(report, Notify::Silent);
  clock_.wait(1000);
  processPendingEvents();
  clock_.wait(500);
  status_.report("QELM Status : QELM LUFS User File Converting.");
  const QString cleaned = cleanR128Report(report, QFileInfo(scanCopy).fileName());
  cleaned_.setValueText(cleaned, Notify::Silent);
  const R128Values values = parseR128Report(cleaned);
  integratedText = values.integrated;
  relativeGainText = values.relativeGain;
  truePeakText = values.truePeak;
  rangeText = values.range;
  showValues();
  const R128Numbers numbers = r128Numbers(values);
  measuredValid = numbers.integratedValid;
  // An unreadable number leaves the old value in measured, so measuredValid has to be asked before
  // using it.
  if (measuredValid) measured = numbers.integrated;
  truePeakValid = numbers.truePeakValid;
  truePeak = numbers.truePeak;
  status_.report("QELM Status : QELM LUFS User File Converting End.");
  if (!measuredValid) {
    status_.report("QELM Status : QELM LUFS Scan : the measured loudness is not a number (\"" + integratedText +
                   "\"), no loudness files are written.");
  }
  return measuredValid;
}

// Scans a given file without asking and, when that succeeds, prepares a -14 LUFS target. It writes
// no loudness files itself. The flag is cleared afterwards so that a later scan asks again.
bool LufsScanner::ScanFileLufs(const QString& path) {
  status_.report("QELM Analyzer : Loudness Scan Hunting LUFS file");
  scanDialog = true;
  chosenFile = path;
  const bool ok = ScanLufs();
  scanDialog = false;
  fileSuffix = "_QELMlufs";
  if (ok) setGain(-14);
  status_.report("Analyzer Loudness : Scan Hunting LUFS Audio End.");
  return ok;
}

// Needs a valid measured value. The gain is a forecast from that scan; WriteLoudnessFiles replaces
// it, and the shortfall, with what the render really used.
void LufsScanner::setGain(double newTarget) {
  target = newTarget;
  gain = loudnessGain(measured, target);
  shortfall = 0;
  gainLabel.setText(fmt("%2.2f", gain) + " dB");
}

// Runs the scanner on the file as it is, without a scan copy, and leaves the members of the latest
// scan alone. Both outputs are written only when loudness and peak are both numbers.
bool LufsScanner::measureFile(const QString& path, double* integrated, double* peak) {
  Running guard(running_);
  const QString report = RunCaptured("r128gain", {"--progress=off", path});
  const R128Numbers n = r128Numbers(parseR128Report(cleanR128Report(report, QFileInfo(path).fileName())));
  if (!n.integratedValid || !n.truePeakValid) return false;
  *integrated = n.integrated;
  *peak = n.truePeak;
  return true;
}

// Plans the ticked outputs, renders the WAVs together and the MP3 by itself, then copies each to
// its destination. It returns the delivered paths; lastFailed holds the names that failed and
// lastFiles the figures of those that succeeded. One output's failure does not stop the others
// from being tried.
QStringList LufsScanner::WriteLoudnessFiles() {
  Running guard(running_);
  QStringList written;
  lastFailed.clear();
  lastFiles.clear();
  if (!QFileInfo(chosenFile).isFile()) return written;
  // The render applies the gain, so none may be left over in the converter's settings.
  converter_.gainTail.clear();
  // The single-target commands set force, so they write even with the mastering checkbox off.
  if (lufsOn.isChecked() || force) {
    struct Out {
      const char* suffix;
      int bits;
      const char* status;
    };
    // A depth of 0 marks the MP3; the code below tells the two kinds apart by it.
    static const Out kOuts[] = {
        {kOutSuffixes[0], 32, "QELM Status : QELM LUFS WAV32 Audio File Converting End."},
        {kOutSuffixes[1], 24, "QELM Status : QELM LUFS WAV24 Audio File Converting End."},
        {kOutSuffixes[2], 16, "QELM Status : QELM LUFS WAV16 Audio File Converting End."},
        {kOutSuffixes[3], 0, "QELM Status : QELM LUFS MP3 Audio File Converting End."},
    };
    // out is the index into kOuts, path the file rendered beside chosenFile, and copy its
    // destination. A non-empty why is a refusal: that output is not rendered but is still reported
    // at the end.
    struct Planned {
      int out;
      QString path, copy, copyName, why;
    };
    QVector<Planned> plan;
    const QFileInfo chosen(chosenFile);
    LimitedRenderJob wavs{chosenFile, 0, kDeliveryCeilingDb, 16, {}};
    for (int i = 0; i < 4; ++i) {
      if (!outputs[i]->isChecked()) continue;
      const QString name = loudnessFileName(chosen.fileName(), fileSuffix, kOuts[i].suffix);
      Planned p{i, chosen.absolutePath() + "/" + name, QString(), name, QString()};
      if (inMastering) p.copyName.remove("_Master_LUFS");
      p.copy = withSlash(inMastering ? outputFolder : chosenFolder) + p.copyName;
      // Asked before rendering, with the user's file and the scan copy both named as sources, so a
      // refused output costs no render.
      p.why = outputRefusal(p.copy, {sourceFile, chosenFile}, folder_());
      if (p.why.isEmpty() && kOuts[i].bits) {
        wavs.files.append({p.path, kOuts[i].bits});
        // The pass is quantised once at the deepest file's precision. With 16 and 24 bits ticked
        // that is 24, and the 16-bit file is rounded from it.
        wavs.quantBits = std::max(wavs.quantBits, kOuts[i].bits);
      }
      plan << p;
    }
    // The WAVs in one pass: gain to the target, the limiter where gain alone would pass the ceiling.
    std::atomic<int> permille{0};
    // The render counts in thousandths and the status shows hundredths: 437 is shown as 43.
    auto progress = [&] { status_.showProgress(permille / 10); };
    LoudnessTargetResult wavResult;
    // Without a planned WAV, wavResult keeps its default ok of false and the MP3's result serves
    // as the reference below.
    if (!wavs.files.isEmpty())
      wavResult = whileEventsRun([&] { return renderToLoudness(wavs, target, 0.2, {nullptr, &permille}); }, progress);
    // The MP3 from a copy limited lower, checked after encoding.
    LoudnessTargetResult mp3Result;
    LimitedRenderResult mp3Measure;
    QString mp3Why;
    for (const Planned& p : plan) {
      if (kOuts[p.out].bits || !p.why.isEmpty()) continue;
      // "song_-24LUFS.mp3" is encoded from "song_-24LUFS_MP3feed.wav" beside it.
      const QString feed = withoutExtension(p.path) + "_MP3feed.wav";
      QFile::remove(feed);  // made anew at this target
      // The encoder's check picks the ceiling and calls back for a feed rendered at it; mp3Result
      // holds the latest such render.
      const CheckedMp3 made = encodeUnderCeiling(converter_, feed, p.path, [&](double ceilingDb) {
        const LimitedRenderJob job{chosenFile, 0, ceilingDb, 16, {{feed, 16}}};
        mp3Result = whileEventsRun([&] { return renderToLoudness(job, target, 0.2, {nullptr, &permille}); }, progress);
        return mp3Result.render;
      });
      mp3Why = made.why;
      mp3Measure = made.measured;
    }
    status_.showProgress(0);
    const LoudnessTargetResult& reference = wavs.files.isEmpty() ? mp3Result : wavResult;
    if (reference.render.ok) {
      // The gain can be less than the target asks for. An input at -20 LUFS peaking at -3 dB would
      // need 10 dB for -10 LUFS, but the ceiling of -1 plus 6 dB of limiting allows 8, so about 2
      // LU or more is reported as missing.
      gain = reference.gainDb;
      shortfall = reference.shortfall;
      gainLabel.setText(fmt("%2.2f", gain) + " dB");
      if (shortfall > 0)
        status_.report("QELM LUFS : " + shortfallText(target, reference.render.integratedLufs, kDeliveryCeilingDb));
    }
    for (const Planned& p : plan) {
      const bool wav = kOuts[p.out].bits != 0;
      const LoudnessTargetResult& r = wav ? wavResult : mp3Result;
      // A refusal comes first, then the render's or the encoder's reason. The WAVs share one
      // render, so its error is given for each of them.
      QString why = p.why.isEmpty() ? (wav ? (r.render.ok ? QString() : r.render.error) : mp3Why) : p.why;
      if (why.isEmpty() && !QFileInfo(p.path).isFile()) why = "it was not written";
      QString copyWhy;
      if (!why.isEmpty()) {
        messenger_.message("QELM LUFS : " + p.copyName + " could not be written: " + why);
        lastFailed << p.copyName;
      } else if (!CopyFileReporting(p.path, p.copy, status_, &copyWhy)) {
        messenger_.message("QELM LUFS : " + p.copyName + " could not be written: " + copyWhy +
                           ". Any earlier file of that name is kept.");
        lastFailed << p.copyName;
      } else {
        written << p.copy;
        WrittenFile f{p.copy, r.render.integratedLufs, r.render.truePeakDb,
                      r.shortfall > 0 ? shortfallText(target, r.render.integratedLufs, kDeliveryCeilingDb) : QString()};
        // An MP3 is listed with the figures measured after encoding, since those of its feed do
        // not include what the encoder changed.
        if (!wav && mp3Measure.ok) {
          f.lufs = mp3Measure.integratedLufs;
          f.truePeakDb = mp3Measure.truePeakDb;
        }
        lastFiles << f;
      }
      display_.showWritten(p.copyName);
      status_.report(kOuts[p.out].status);
      clock_.wait(100);
    }
  }
  // Not done while mastering, where several service targets can be written in turn from the same
  // chosenFile.
  if (!inMastering) ResetWorkFolder(folder_().temp(), clock_);
  lastWritten = written;
  return written;
}

// Runs the whole chain for one target; an empty file makes the scan ask. Here n is negative, so
// -24 gives the suffix "_-24LUFS".
void LufsScanner::fixedTarget(int n, const QString& file) {
  Running guard(running_);
  status_.report(QString("QELM Status : QELM LUFS Create User %1 dB File Start.").arg(n));
  if (!file.isEmpty()) {
    scanDialog = true;
    chosenFile = file;
  }
  const bool ok = ScanLufs();
  scanDialog = false;
  if (ok) {
    fileSuffix = QString("_%1LUFS").arg(n);
    setGain(n);
    // Raised for this one call only, so later writes follow the checkbox again.
    force = true;
    WriteLoudnessFiles();
    force = false;
  }
  status_.report(QString("QELM Status : QELM LUFS Create User %1 dB File End.").arg(n));
}

// Makes a service's target the current one, and returns false after a message when its manual
// entry is not valid. It needs a finished scan, because setGain reads measured.
bool LufsScanner::applyServiceTarget(int service, const QString& word) {
  const TargetChoice c = targets.choose(service, word);
  if (!c.valid) {
    messenger_.message("QELM LUFS : the manual target \"" + targets.row(service).field->text() + "\" of " +
                       streamingServices()[service].label + " is not a number of -70 to 0 LUFS.");
    return false;
  }
  // An unchanged choice keeps the target and suffix already set, so the outcome can depend on the
  // service applied before.
  if (c.changed) {
    target = c.target;
    fileSuffix = c.suffix;
  }
  reference_.setText(QString::number(target) + " LUFS");
  // Has to precede the next line, which copies the text it puts into gainLabel.
  setGain(target);
  scanGain_.setText(gainLabel.text());
  return true;
}

void LufsScanner::serviceTarget(int service, const QString& file) {
  Running guard(running_);
  const StreamingService& s = streamingServices()[service];
  status_.report("QELM Status : QELM LUFS Create " + s.statusName + " dB File Start.");
  if (!file.isEmpty()) {
    scanDialog = true;
    chosenFile = file;
  }
  const bool ok = ScanLufs();
  scanDialog = false;
  // The target is applied only after a valid scan, and files are written only when both succeed.
  if (ok && applyServiceTarget(service, "LUFS")) {
    force = true;
    WriteLoudnessFiles();
    force = false;
  }
  status_.report("QELM Status : QELM LUFS Create " + s.statusName + " dB File End.");
}

// Foretells the names without rendering or changing any member. "Song_Master.wav" with the suffix
// "_X" and 16 bits gives "Song_X_16b.wav".
QStringList LufsScanner::plannedServiceFiles(const QString& masterWavName) const {
  // The mastering run writes them of "<master>_LUFS.wav", without "_Master_LUFS" in the copies' names.
  const QString chosen = baseOf(masterWavName) + "_LUFS.wav";
  // Starts from the present fileSuffix and is carried from service to service, as
  // applyServiceTarget does with the member.
  QString suffix = fileSuffix;
  QStringList names;
  for (int i = 0; i < streamingServices().size(); ++i) {
    if (!targets.row(i).select->isChecked()) continue;
    const TargetChoice c = targets.choose(i, "LUFS");
    if (c.changed) suffix = c.suffix;
    for (int o = 0; o < 4; ++o)
      if (outputs[o]->isChecked()) names << loudnessFileName(chosen, suffix, kOutSuffixes[o]).remove("_Master_LUFS");
  }
  return names;
}

// Writes the ticked services' files from the scan already made; it does not scan. A service whose
// target is invalid is listed as failed and the loop goes on with the next.
LufsScanner::ServiceFiles LufsScanner::writeSelectedServiceTargets() {
  Running guard(running_);
  ServiceFiles files;
  if (!measuredValid) {
    status_.report("QELM Status : QELM LUFS : the measured loudness is not a number, no loudness files are written.");
    for (int i = 0; i < streamingServices().size(); ++i)
      if (targets.row(i).select->isChecked()) files.failed << streamingServices()[i].label + " loudness files";
    return files;
  }
  for (int i = 0; i < streamingServices().size(); ++i) {
    if (!targets.row(i).select->isChecked()) continue;
    const StreamingService& s = streamingServices()[i];
    display_.showService(s.label);
    if (applyServiceTarget(i, s.label)) {
      files.written << WriteLoudnessFiles();
      // Each WriteLoudnessFiles call clears lastFailed and lastFiles, so they are collected before
      // the next service starts.
      files.failed << lastFailed;
      files.measured << lastFiles;
    } else {
      files.failed << s.label + " loudness files";
    }
    status_.report("QELM Status : QELM LUFS Create " + s.masteringName + " dB File End.");
  }
  return files;
}

}  // namespace qelm
