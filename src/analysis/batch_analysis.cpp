/*
 * Turns audio files into analyzer files one by one, and averages several analyses into a single
 * one. The constructor binds commands and menu entries to these jobs. They share the Buffer slot:
 * an analysis, a file just read or an average is placed there before WriteAnalyzerFile is called,
 * so the Buffer's earlier content is replaced. Audio jobs heed status_.stop and clear it when they
 * end. running_ tells Status that a longer job is under way and has to be reset on each path that
 * leaves such a job.
 */
#include "analysis/batch_analysis.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "core/clock.h"
#include "core/output_paths.h"
#include "core/page_paths.h"
#include "core/short_date.h"

namespace qelm {

namespace {
const char* kQlzFilter = "QLZ file format (*.qlz)|*.qlz";

bool isAnalyzerFile(const QString& path) { return path.endsWith(".qlz", Qt::CaseInsensitive); }
}  // namespace

// Positions count from 1 and the 50th path yields the overflow line instead of its name, so a list
// of exactly 50 shows 49 names, that line and a total of 50. The total is the full list size,
// including entries the batch later passes over.
QString batchListMessage(const QString& heading, const QStringList& paths, bool audioBatch) {
  QString text = heading + "\r\n\r\n";
  for (int i = 1; i <= paths.size(); ++i) {
    if (i < 50)
      text += QFileInfo(paths[i - 1]).fileName() + "\r\n";
    else if (i == 50)
      text += "\r\nMore then 50...\r\n";
  }
  text += "\r\nTotal : " + QString::number(paths.size());
  if (audioBatch) text += "\r\n";
  return text;
}

BatchAnalysis::BatchAnalysis(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger,
                             Slots& slots, SlotTransfers& transfers, AnalyzerFile& analyzerFile, Analyser& analyser,
                             FileBrowser& browser, SlotCommands& commands, const ProgramFolder& folder)
    : status_(status),
      inputs_(inputs),
      messenger_(messenger),
      slots_(slots),
      transfers_(transfers),
      analyzerFile_(analyzerFile),
      analyser_(analyser),
      browser_(browser),
      commands_(commands),
      folder_(folder),
      audioFilesLabel_(model.label({"AudioFilesLabel", "", "Analyzer Files", "Files"}, "File List")),
      processing_(analyser.processingLabel()) {
  // Builds one handler per status text, so the audio batch commands share a single path and differ
  // only in what they report first. The inner lambda keeps the bare pointer, so text has to
  // outlive the command, as string literals do.
  auto audioBatch = [this](const char* text) {
    return [this, text] {
      status_.report(text);
      BatchAnalyseAudio();
      // Also covers an empty list, where BatchAnalyseAudio returns before its own progress reset.
      status_.showProgress(0);
    };
  };
  model.command({"", "Analyze Batch Audio File Selection from Files List", pages::kAnalyzer, "Batch"},
                audioBatch("QELM Analyzer : Analyze Audio File Batch."));
  model.command({"", "Analyze Single Audio File Selected from Files List", pages::kAnalyzer, "Batch"},
                audioBatch("QELM Analyzer : Processing Single Audio File."));
  model.command({"", "Batch Analyze Selected Audio", "Analyzer Files", "Files"},
                audioBatch("QELM Status : Batch Selection Reference."));
  model.menuCommand("Analyze", "Analyze : Batch Analyze Selection", audioBatch("QELM Status : Analyze Batch."));
  model.menuCommand("Analyze", "Analyze : Analyze Selected Audio File",
                    status_.reporting("QELM Status : Analyze Audio File.", [this] { AnalyseSelectedAudio(); }));
  // The side is fixed at registration. It chooses the wording of messages, not the slot that is
  // filled: both sides average into the Buffer.
  auto combine = [this](Side side, const char* text) {
    return [this, side, text] {
      status_.report(text);
      CombineAnalyzerFiles(side);
    };
  };
  model.command({"", "Compile Source Selection", pages::kSources, "Batch"},
                combine(Side::Source, "QELM Status : Batch Source Selection."));
  model.menuCommand("Source", "Source : Compile Source Selection",
                    combine(Side::Source, "QELM Status : Source Batch."));
  model.command({"", "Compile Reference Selection", pages::kReferences, "Batch"},
                combine(Side::Reference, "QELM Status : Batch Selection Reference."));
  model.menuCommand("Reference", "Reference : Compile Reference Selection",
                    combine(Side::Reference, "QELM Status : Reference Batch."));
  model.command(
      {"", "Combine Source and Reference", pages::kSources, "Batch"},
      status_.reporting("QELM Status : Combine Source and Reference.", [this] { CombineSourceAndReference(); }));
  model.command({"", "Save ISO226-187 of Source and Reference", pages::kSources, "Batch"},
                status_.reporting("QELM Status : Batch Source Selection.", [this] { SaveEqSpectrum(); }));
  model.command({"", "Refresh", pages::kSources, "Batch"},
                status_.reporting("QELM Status : Suggestions Refresh.", [this] { inputs_.changed(); }));
  // Status gets a callback rather than a value, so it sees running_ as it is at the moment of
  // asking.
  status_.addActivity("batch analysis", [this] { return running_; });
}

void BatchAnalysis::BatchAnalyseAudio() { BatchAnalyseAudio(browser_.batchList()); }

void BatchAnalysis::BatchAnalyseAudio(const QStringList& list) {
  // Cleared before the empty check, so a run without files shows no outcome left over from an
  // earlier one.
  written.clear();
  skipped.clear();
  if (list.isEmpty()) return;
  running_ = true;
  status_.report("QELM Status : Batch Audio Started.");
  messenger_.message(batchListMessage("Analyzing the following Audio files : ", list, true));
  // Analyzer files draw one message each before any audio is processed; the loop below passes over
  // them without entering them in skipped.
  for (const QString& path : list)
    if (isAnalyzerFile(path)) messenger_.message("*.qlz files are not allowed, only select audio files.");
  // i is the position in the full list, so the displayed numbers still match it when an entry is
  // passed over: a.wav, b.qlz, c.wav are numbered 1 and 3.
  for (int i = 1; i <= list.size() && !status_.stop; ++i)
    if (!isAnalyzerFile(list[i - 1])) analyseOne(i, list[i - 1]);
  // A stop request ends this batch only; left set, it would end the next one before its first
  // file.
  status_.stop = false;
  status_.showProgress(0);
  status_.report("QELM Status : Batch Analyzer Audio End.");
  audioFilesLabel_.setText("File List");
  // The joined names are substituted last, because each arg call scans the text built so far and
  // would take a %1 inside a file name for a marker.
  if (!skipped.isEmpty())
    messenger_.message(QString("QELM Analyzer : %1 of %2 audio files could not be analysed:\r\n%3")
                           .arg(skipped.size())
                           .arg(list.size())
                           .arg(skipped.join("\r\n")));
  analyser_.fileNameLabel().setText(QString());
  running_ = false;
}

// All four texts go into one arg call, which substitutes in a single pass, so a file name
// containing %2 stays as it is. The names may also be phrases such as "The Source", which have no
// separators to convert.
QString mixedMethodsMessage(const QString& first, AnalysisMethod firstMethod, const QString& other,
                            AnalysisMethod otherMethod) {
  return QString(
             "QELM Analyzer : %1 holds a %2 analysis and %3 a %4 analysis; analyses of different methods "
             "cannot be averaged. Nothing is written.")
      .arg(QDir::toNativeSeparators(first), analysisMethodName(firstMethod), QDir::toNativeSeparators(other),
           analysisMethodName(otherMethod));
}

namespace {
// A combination is no one song: it keeps none of its members' tags.
void combinedMetadata(AnalysisRecord& r, const QString& title) {
  // The Buffer holds a copy of one member or older content at this point, so its tags would
  // otherwise be written with the average. File name and date are set by the caller once a target
  // is chosen.
  r.artistName.clear();
  r.albumName.clear();
  r.songName = title;
  r.styleName.clear();
  r.version.clear();
  r.note.clear();
}
}  // namespace

// Takes one list entry through working copy, analysis and write; i serves only the displayed
// numbering. A stop noticed between these steps leaves the entry in neither written nor skipped.
void BatchAnalysis::analyseOne(int i, const QString& path) {
  const QString name = QFileInfo(path).fileName();
  analyser_.currentAudioFile = path;
  status_.CheckFileNameCharacters(path);
  status_.setText(QString("QELM Status : Analyzer Batch Audio File %1 %2").arg(i).arg(name));
  audioFilesLabel_.setText(QString("%1 %2").arg(i).arg(name));
  status_.ReportStatus();

  // completeBaseName drops just the last suffix, so live.take2.mp3 becomes live.take2.wav in the
  // temp folder.
  const QString destination = QDir(folder_.temp()).filePath(QFileInfo(path).completeBaseName() + ".wav");
  if (!analyser_.useWorkingCopy(path, destination, false) && !path.endsWith(".wav", Qt::CaseInsensitive)) {
    // Without a working copy there is nothing the analyser can read: report and go on.
    skipped << QDir::toNativeSeparators(path);
    status_.report("QELM Analyzer : " + name + " could not be converted to WAV; it is skipped.");
    return;
  }
  status_.ReportStatus();
  analyser_.fileNameLabel().setText(QFileInfo(analyser_.currentAudioFile).fileName());
  status_.setText("QELM Status : Batching " + path);

  if (status_.stop) return;
  // Raised around this one call only, so that a later single analysis does not run with the batch
  // flag set.
  analyser_.batchAnalysis = true;
  analyser_.AnalyseAudioFile();
  analyser_.batchAnalysis = false;
  analyser_.refreshSuggestionGrids();
  // Only Failed counts as skipped; another result that is not Done ends the entry unmarked. Either
  // way nothing is written.
  if (analyser_.lastResult != Analyser::Result::Done) {
    if (analyser_.lastResult == Analyser::Result::Failed) skipped << QDir::toNativeSeparators(path);
    return;
  }
  // Derived from the original path, not from the working copy in the temp folder.
  const QString target = analyzerFileFor(path);
  slots_.buffer.fileName = QFileInfo(target).fileName();
  slots_.buffer.date = analysisDate(slots_.buffer.date);
  if (!status_.stop && analyzerFile_.WriteAnalyzerFile(target)) written << target;
}

// Unlike analyseOne, this hands the selected path to the analyser without making a working copy,
// and leaves written and skipped alone.
void BatchAnalysis::AnalyseSelectedAudio() {
  const QString path = browser_.selectedFile();
  if (path.isEmpty()) return;
  analyser_.currentAudioFile = path;
  status_.setText("QELM Status : Analyzing Batch " + QFileInfo(path).fileName());
  analyser_.fileNameLabel().setText(QFileInfo(path).fileName());
  running_ = true;
  analyser_.AnalyseAudioFile();
  if (!status_.stop && analyser_.lastResult == Analyser::Result::Done) {
    analyser_.refreshSuggestionGrids();
    const QString target = analyzerFileFor(path);
    slots_.buffer.fileName = QFileInfo(target).fileName();
    slots_.buffer.date = analysisDate(slots_.buffer.date);
    // When the derived target is the selected file itself, writing would replace the input, so the
    // analysis stays in the Buffer only.
    if (samePath(target, path))
      messenger_.message("QELM Analyzer : " + QDir::toNativeSeparators(path) +
                         " has the name of its own analyzer file; the analysis is not saved over it.");
    else
      analyzerFile_.WriteAnalyzerFile(target);
  }
  status_.stop = false;
  running_ = false;
}

bool BatchAnalysis::CombineAnalyzerFiles(Side side) {
  const QStringList list = browser_.batchList();
  if (list.isEmpty()) return false;
  return CombineAnalyzerFiles(side, list);
}

// Reads each file into the Buffer, adds it to local sums, then puts the mean back into the Buffer
// and writes it. The sums are local because each successful read overwrites the Buffer. A
// cancelled dialog returns false, with the average still in the Buffer.
bool BatchAnalysis::CombineAnalyzerFiles(Side side, const QStringList& list, const QString& suppliedOut) {
  const bool reference = side == Side::Reference;
  skipped.clear();
  acceptedCount = 0;
  if (list.isEmpty()) return false;
  messenger_.message(batchListMessage(reference ? "Analyzer Reference Files Selected for Batching together : "
                                                : "Analyzer Source Files Selected for Batching together : ",
                                      list, false));
  // Counts paths, not readable files: with two listed and one refused, the run goes on and the
  // average equals the one accepted file.
  if (list.size() < 2) {
    messenger_.message("You have to choose at least 2 files for batching.This Batch function will be aborted.");
    return false;
  }
  running_ = true;
  Spectrum sum;
  Signals signalSum;
  AnalysisRecord last;
  QString lastRead, firstRead;
  const int n = int(list.size());
  for (int i = 1; i <= n; ++i) {
    const QString& path = list[i - 1];
    if (!isAnalyzerFile(path)) continue;
    status_.report("QELM Status : Batching Analyzer File " + QFileInfo(path).fileName());
    // A refused file leaves the Buffer as it was; it must not enter the averages again.
    if (analyzerFile_.ReadAnalyzerFile(path) == AnalyzerFile::ReadResult::Refused) {
      skipped << QDir::toNativeSeparators(path);
      continue;
    }
    status_.report(reference ? "QELM Status : Batching Analyzer File Calculations."
                             : "QELM Status : Batch Analyzer Calculations.");
    processing_.setText(QString("Batch Data : %1").arg(i));
    // r refers to the Buffer itself, so it shows the file just read; what must survive the next
    // read goes into last and the sums.
    const AnalysisRecord& r = slots_.buffer;
    // acceptedCount, not i, marks the first member, since earlier entries may have been passed
    // over or refused.
    const bool first = acceptedCount == 0;
    // Comparing with the last accepted file is enough: a mismatch ends the run, so the files
    // accepted so far share one method and firstRead can stand for them in the message.
    if (!first && r.method != last.method) {
      // The two methods read high frequencies differently: their average would be neither.
      running_ = false;
      status_.showProgress(0);
      processing_.setText("Idle.");
      messenger_.message(mixedMethodsMessage(firstRead, last.method, path, r.method));
      return false;
    }
    if (first) firstRead = path;
    // Includes the end slots 0 and kPoints + 1. The first file is assigned rather than added, so
    // the sums do not rely on starting at zero.
    for (int p = 0; p <= kPoints + 1; ++p) {
      sum.frequency[p] = r.spectrum.frequency[p];
      sum.left[p] = first ? r.spectrum.left[p] : sum.left[p] + r.spectrum.left[p];
      sum.right[p] = first ? r.spectrum.right[p] : sum.right[p] + r.spectrum.right[p];
      signalSum.leftPeak[p] = first ? r.signals.leftPeak[p] : signalSum.leftPeak[p] + r.signals.leftPeak[p];
      signalSum.rightPeak[p] = first ? r.signals.rightPeak[p] : signalSum.rightPeak[p] + r.signals.rightPeak[p];
      signalSum.leftRms[p] = first ? r.signals.leftRms[p] : signalSum.leftRms[p] + r.signals.leftRms[p];
      signalSum.rightRms[p] = first ? r.signals.rightRms[p] : signalSum.rightRms[p] + r.signals.rightRms[p];
    }
    ++acceptedCount;
    last = r;
    lastRead = path;
    // The factor 99.9 with truncation keeps the value below 100: file 3 of 4 gives 74 and the last
    // gives 99.
    status_.showProgress(int(std::trunc(double(i) / n * 99.9)), false);
    processPendingEvents();
  }
  if (acceptedCount == 0) {
    running_ = false;
    status_.showProgress(0);
    messenger_.message(
        "QELM Analyzer : None of the selected files could be read as an analyzer file; nothing is "
        "written.");
    processing_.setText("Idle.");
    return false;
  }

  AnalysisRecord& b = slots_.buffer;
  // Fields that are not averaged below, such as the method, come from the last accepted file.
  b = last;
  combinedMetadata(b, QString("Average of %1 analyses").arg(acceptedCount));
  // The divisor is the number of accepted files, not the list length: five listed with one refused
  // divide by 4.
  const float count = float(acceptedCount);
  for (int p = 0; p <= kPoints + 1; ++p) {
    b.spectrum.frequency[p] = last.spectrum.frequency[p];
    b.spectrum.left[p] = sum.left[p] / count;
    b.spectrum.right[p] = sum.right[p] / count;
    b.signals.leftPeak[p] = signalSum.leftPeak[p] / count;
    b.signals.rightPeak[p] = signalSum.rightPeak[p] / count;
    b.signals.leftRms[p] = signalSum.leftRms[p] / count;
    b.signals.rightRms[p] = signalSum.rightRms[p] / count;
    if (p <= kPoints) status_.showProgress(int(std::trunc(p / 1000.0 * 99.9)), false);
  }

  // A supplied path bypasses the dialog, which otherwise starts in the folder of the last accepted
  // file. running_ is still true while the dialog is open.
  QString out = suppliedOut;
  if (out.isEmpty())
    out = messenger_.saveFile("Save Batch as One QELM Analyzer File", kQlzFilter, QFileInfo(lastRead).absolutePath(),
                              QString());
  status_.setText("QELM Status : Batch Analyzer " + QFileInfo(out).fileName());
  bool ok = false;
  if (!out.isEmpty()) {
    b.fileName = QFileInfo(out).fileName();
    b.date = shortDateToday();
    ok = analyzerFile_.WriteAnalyzerFile(out);
    // Remembered as the first choice of start folder in CombineSourceAndReference.
    lastFolder_ = QFileInfo(out).absolutePath();
  }
  status_.showProgress(0);
  status_.setText(reference ? "QELM Status : Batch AnalyzerFile End." : "QELM Status : Batch Analyzer End.");
  processing_.setText("Idle.");
  status_.ReportStatus();
  running_ = false;
  return ok;
}

// Both checks come before the first change to the Buffer, so an unloaded slot or differing methods
// leave it untouched.
void BatchAnalysis::CombineSourceAndReference(const QString& suppliedOut) {
  if (!slots_.sourceLoaded() || !slots_.referenceLoaded()) {
    status_.report("QELM Status : Load a Source and Reference first!");
    return;
  }
  AnalysisRecord& b = slots_.buffer;
  const AnalysisRecord& s = slots_.source;
  const AnalysisRecord& r = slots_.reference;
  if (s.method != r.method) {
    messenger_.message(mixedMethodsMessage("The Source", s.method, "the Reference", r.method));
    return;
  }
  combinedMetadata(b, "Average of Source and Reference");
  b.method = s.method;
  // A plain mean of the stored values: -20 and -30 give -25.
  for (int p = 0; p <= kPoints + 1; ++p) {
    b.spectrum.left[p] = (s.spectrum.left[p] + r.spectrum.left[p]) / 2;
    b.spectrum.right[p] = (s.spectrum.right[p] + r.spectrum.right[p]) / 2;
    b.signals.leftPeak[p] = (s.signals.leftPeak[p] + r.signals.leftPeak[p]) / 2;
    b.signals.rightPeak[p] = (s.signals.rightPeak[p] + r.signals.rightPeak[p]) / 2;
    b.signals.leftRms[p] = (s.signals.leftRms[p] + r.signals.leftRms[p]) / 2;
    b.signals.rightRms[p] = (s.signals.rightRms[p] + r.signals.rightRms[p]) / 2;
  }
  QString out = suppliedOut;
  if (out.isEmpty()) {
    // The start folder is the last one used, if it still exists, then the sources folder, then the
    // folder of lastSourceFile. If none applies, the sources path is passed on as it is.
    QString start = folder_.sources();
    if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir())
      start = lastFolder_;
    else if (!QFileInfo(start).isDir() && !commands_.lastSourceFile.isEmpty())
      start = QFileInfo(commands_.lastSourceFile).absolutePath();
    out = messenger_.saveFile("Save Combined Source and Reference as QELM Analyzer File", kQlzFilter, start, QString());
  }
  if (!out.isEmpty()) {
    b.fileName = QFileInfo(out).fileName();
    b.date = shortDateToday();
    analyzerFile_.WriteAnalyzerFile(out);
    lastFolder_ = QFileInfo(out).absolutePath();
  }
  status_.showProgress(0);
  status_.setText("QELM Status : Batch Analyzer End.");
  processing_.setText("Idle.");
  status_.ReportStatus();
}

// EqSpectrumToBuffer runs before a target is known, so cancelling the dialog still leaves the
// Buffer replaced.
void BatchAnalysis::SaveEqSpectrum(const QString& suppliedOut) {
  if (!slots_.sourceLoaded()) return;
  transfers_.EqSpectrumToBuffer();
  status_.report("QELM Status : Save EQ Spectrum.");
  QString out = suppliedOut;
  if (out.isEmpty())
    out = messenger_.saveFile("Save EQ Spectrum as QELM Analyzer File", kQlzFilter,
                              QFileInfo(commands_.lastSourceFile).absolutePath(), commands_.lastSourceFile);
  if (out.isEmpty()) return;
  slots_.buffer.fileName = QFileInfo(out).fileName();
  slots_.buffer.date = shortDateToday();
  analyzerFile_.WriteAnalyzerFile(out);
}

}  // namespace qelm
