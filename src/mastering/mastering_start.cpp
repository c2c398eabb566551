/*
 * Takes one audio file, chosen by the user or given by a batch row, up to the point where the
 * sequencer takes over. The buttons and the menu item differ in little more than their status text
 * and the wizard flag, and all lead to StartMastering. It loads the Reference, reuses or makes the
 * Source's analysis, checks the output, converts a working copy and hands over a RunPlan. A
 * failing step calls abandon, later steps test abortFlag, and the end of the method cleans up. The
 * steps share fields such as currentFile, outputFolder and madeAnalysis, so one start must end
 * before another begins.
 */
#include "mastering/mastering_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "analysis/analyser.h"
#include "analysis/analysis_beside.h"
#include "analysis/loudness_estimate.h"
#include "core/numbers.h"
#include "core/output_paths.h"
#include "core/page_paths.h"
#include "core/short_date.h"
#include "formats/wav_input.h"
#include "mastering/batch_collisions.h"
#include "processors/chain_transport.h"
#include "tools/input_notices.h"
#include "tools/limited_render.h"

namespace qelm {

namespace {
// A Source that never reaches this is silent: nothing in it to master.
constexpr double kSilentSourceDbfs = -80;
const char* kQuickStart = "Quick Start";
// Indices for the main tab's setIndex. They have to agree with the order in which the pages stand
// there.
enum Page { AudioMaster = 1, AnalyzerSuggestion = 4 };
}  // namespace

const char* const MasteringStart::kWizardMessage1 =
    "Wizzard Sonvarra Single Audio File : \n\nLoad a Reference file :  Please load a Reference File *.qlz.\n\nThe "
    "Reference Style Database that comes with QELM Installation has over 200+ allready made Styles.\nSelect a "
    "Reference *.qlz file from the database that suits the style of the audio material you loaded as Source.\nThe "
    "Source and Reference will be a model for QELM Calculations for Mastering.\nProcessing : QELM will first Analyze "
    "the audio file and then starts mastering.\n\nThe processing time QELM needs to create a finisched master, is "
    "dependant on CPU computer and the file you import.\nAs the Reference you choose is important for the end "
    "result, the better you choose a Reference the better the outcome will be.";

const char* const MasteringStart::kWizardMessage2 =
    "QELM is ready to process :  Now QELM is ready to master your audio source material.\n\nDepending on the Source, "
    "QELM will first Analyze the audio file.\nThis can take some time depending on the length of the audio "
    "file.\nThen QELM will master your audio material with QELM Analyzer and DSP-Processing.\nBelow on the screen "
    "there is information on the processing time and process that is running.\nYou can also click on the Master "
    "Tab for more information while QELM is mastering.\nBelow on the right hand corner there will be a red colored "
    "sign saying QELM is BUSY.\nWhile QELM is busy, do not use QELM in any other way, just wait out the mastering "
    "processes and do nothing.\nYou can use the STOP button to stop the QELM Program and break the "
    "processing.\nAfther QELM is finished mastering, your original audio file will be named with _Master (optional "
    "with the Reference Filename added).\nYou can listen to the outcome _Master file by loading this file into the "
    "DSP-Loudness played afther QELM finishes.\nOr you can use an external player.\nDo not use the QELM program "
    "until all mastering processes are finished, please wait...";

MasteringStart::MasteringStart(ControlModel& model, Status& status, Messenger& messenger, Slots& slots,
                               SlotCommands& slotCommands, Analyser& analyser, AnalyzerFile& analyzerFile,
                               Converter& converter, const LufsScanner& lufs, MasteringSequencer& sequencer,
                               const MasteringOptions& options, MasterDisplay& display,
                               std::function<ProgramFolder()> folder)
    : model_(model),
      status_(status),
      messenger_(messenger),
      slots_(slots),
      slotCommands_(slotCommands),
      analyser_(analyser),
      analyzerFile_(analyzerFile),
      converter_(converter),
      lufs_(lufs),
      sequencer_(sequencer),
      options_(options),
      display_(display),
      folder_(std::move(folder)) {
  // The part of the hints that the single file commands share. It continues a sentence begun
  // before it, so it starts in lower case.
  const QString run =
      "asks for the audio file, then for the Reference analyzer file (.qlz), analyses the audio unless its "
      "analysis lies beside it, runs the EQ, compressor and loudness stages and writes the master files beside "
      "the audio.";
  model
      .command({"Button127", "Sonvarra - Single Audio File", kQuickStart, "Mastering"},
               entry("QELM Status : Master Single Audio File.", false))
      .setHint("Masters one audio file against a Reference: " + run +
               "\nThe same run as \"QELM - Audio Master All Your Audio Tracks!\" and \"Auto Master Audio "
               "File\", started with no audio file chosen before.");
  model
      .command({"Button305", "QELM - Audio Master All Your Audio Tracks!", kQuickStart, "Mastering"},
               entry("QELM Status : Master Audio File.", false))
      .setHint("Masters one audio file against a Reference: " + run +
               "\nThe same run as \"Auto Master Audio File\" on the \"Audio Master\" page, without the "
               "wizard's explanations. For several files use \"Batch Master Multiple Audio Files\".");
  model
      .command({"Button178", "Wizard Auto Master Audio File", kQuickStart, "Mastering"},
               entry("QELM Status :  Wizard Master Audio File.", true))
      .setHint(
          "The same automatic master of one file, for a first run: two messages explain how to choose "
          "the Reference and what the run does, before it starts. Otherwise as \"Auto Master Audio File\".");
  // In the page's first group, above the spectrum charts.
  model
      .command({"Button160", "Auto Master Audio File", pages::kMasterSingle, "Progress"},
               entry("QELM Status : Master Audio File.", false))
      .setHint("Masters one audio file against a Reference: " + run +
               "\nNo explanations (\"Wizard Auto Master Audio File\" on the \"Quick Start\" page gives them); "
               "the progress shows on this page.");
  // The menu item shares the reaction of the buttons, so a start from the menu passes the same
  // checks.
  MenuItem& menu = model.declare<MenuItem>(
      ControlDecl{"AutoMasterSingleAudioFile1", "Auto Master Single Audio File", "QELM Menu/Mastering", ""});
  menu.setReaction(entry("QELM Status : Master Single Audio File.", false));
}

std::function<void()> MasteringStart::entry(const QString& text, bool wizard) {
  // The text and the flag are captured by value because the reaction runs long after the
  // constructor has returned. It also holds this object's address, so the object must outlive the
  // controls.
  return [this, text, wizard] {
    status_.processingOn();
    status_.report(text);
    MasteringRequest request;
    request.wizard = wizard;
    StartMastering(request);
    // The progress is set to 0 whether or not a run came of the start. Pending events are handled
    // before the processing indicator goes off.
    status_.showProgress(0);
    processPendingEvents();
    status_.processingOff();
  };
}

QString MasteringStart::workingCopyFor(const QString& tempFolder, const QString& audioFile) {
  return MasterNames::workingCopy(tempFolder, audioFile);
}

void MasteringStart::wizardMessage(const char* text) {
  if (request_.wizard) messenger_.message(text);
}

// The result is the reason why the row did not start, empty when its run is on. The cheap checks
// on the files come first, and the collision check comes before anything is loaded.
QString MasteringStart::startBatchRow(const BatchRow& row) {
  // A missing file is known before anything is loaded or analysed.
  if (row.source.isEmpty()) return "the row names no Source";
  if (!QFileInfo(row.source).isFile()) return "the Source " + row.source + " does not exist";
  if (!QFileInfo(row.reference).isFile()) return "the Reference " + row.reference + " does not exist";
  if (const QString why = collisionWithEarlierRows(sequencer_.BatchIndex); !why.isEmpty()) return why;
  display_.audioFile.setText(QFileInfo(row.audio).fileName());
  MasteringRequest request;
  // The row's source is what gets mastered; its audio name is just shown. No output folder is set,
  // so the master files go beside the source.
  request.audio = row.source;
  request.reference = row.reference;
  request.batchRow = true;
  StartMastering(request);
  // StartMastering returns nothing, so the mastering flag tells whether it succeeded. It resets
  // abortFlag at its end but leaves abortReason standing, which is why the reason can still be
  // read here.
  return status_.run.mastering() ? QString() : abortReason;
}

QString MasteringStart::collisionWithEarlierRows(int index) const {
  // Rows count from 1, so the first row has no earlier one to collide with.
  if (index < 2) return QString();
  QVector<BatchRowFiles> rows;
  // The row itself is included in the list. For index 3 the rows 1, 2 and 3 are compared, and a
  // collision reported for row 3 alone is returned, since earlier rows had their own check.
  for (int k = 1; k <= index; ++k) {
    const BatchRow r = sequencer_.rows().row(k);
    const QString audio = r.audio.isEmpty() ? r.source : r.audio;
    // The names are planned for the audio's own folder, which is also where a batch row's master
    // files go.
    rows.append({k, audio, analyzerFileFor(audio),
                 MasterNames::planned(audio, r.reference, QFileInfo(audio).absolutePath(), options_, &lufs_)});
  }
  for (const BatchCollision& c : batchCollisions(rows))
    if (c.row == index) return c.why;
  return QString();
}

// NaN stands for no target and remains in the plan when the option is off or no loudness is known.
// A finite figure in the request goes before the one derived from the loaded Reference. The origin
// text is set together with the figure, as the summary prints both.
void MasteringStart::chooseLoudnessTarget(RunPlan& plan) {
  plan.loudnessTarget = std::numeric_limits<double>::quiet_NaN();
  plan.loudnessTargetOrigin.clear();
  if (!options_.matchReference.isChecked()) return;
  if (std::isfinite(request_.referenceLufs)) {
    plan.loudnessTarget = request_.referenceLufs;
    plan.loudnessTargetOrigin = "the Reference's, measured on its audio";
    return;
  }
  bool estimated = false;
  const double lufs = loudnessOf(slots_.reference, &estimated);
  if (!std::isfinite(lufs)) {
    status_.report("QELM Status : Mastering - the Reference's loudness is unknown; the loudness settings stand.");
    return;
  }
  plan.loudnessTarget = lufs;
  plan.loudnessTargetOrigin =
      estimated ? "the Reference's, estimated from its standard analysis" : "the Reference's, stored in its analysis";
}

QStringList MasteringStart::runSummary(const QString& source, const RunPlan& plan) const {
  // The entries keep the form "label : value" because the document splits them at the first " : "
  // to set its tab. The notes that came with the request are added last.
  QStringList s{"Analysis Method : " + analysisMethodName(slots_.source.method)};
  for (const QString& n : inputNotices(source)) s << "Input : " + n;
  if (plan.mono) s << "Input : the Source is mono; the master's two channels are identical";
  if (plan.silent)
    s << "Input : the Source is silent (peak below " + fmt("%2.0f", kSilentSourceDbfs) +
             " dBFS); it is mastered without gain";
  // Without a finite target the line is left out. A target of -14.23 is printed as -14.2 LUFS.
  if (std::isfinite(plan.loudnessTarget))
    s << "Loudness Target : " + fmt("%2.1f", plan.loudnessTarget) + " LUFS, " + plan.loudnessTargetOrigin;
  return s + request_.summaryNotes;
}

void MasteringStart::abandon(const QString& why) {
  // The first reason wins, as later failures often follow from it. When a named Reference cannot
  // be loaded and none is left in the slot, the later "no Reference is loaded" does not replace
  // the message that names the file. The method does not leave StartMastering, so each costly step
  // there has to test abortFlag itself.
  if (!abortFlag) abortReason = why;
  abortFlag = true;
}

// Returns the first problem found, or an empty text. It reads the outputFolder field and the last
// Reference file, so both must be set before the call.
QString MasteringStart::outputProblem(const QString& audio, const QString& analyzer) const {
  const ProgramFolder folder = folder_();
  for (const QString& path : {audio, outputFolder}) {
    const QString why = workingFolderRefusal(path, folder);
    if (!why.isEmpty()) return why;
  }
  // Found now, not after the whole run: an output folder that takes no file.
  if (const QString why = folderWriteProblem(outputFolder); !why.isEmpty()) return why;
  const QStringList planned =
      MasterNames::planned(audio, slotCommands_.lastReferenceFile, outputFolder, options_, &lufs_);
  // The working files in Temp are the audio file's name with suffixes of the stages added.
  const QString longestWorking = workingCopyFor(folder.temp(), audio).chopped(4) + "_EQ_C_B_L_16b.wav";
  // The four characters taken off above are ".wav", so song_Source.wav is tested as
  // song_Source_EQ_C_B_L_16b.wav. A name that is too long is thus reported before any stage has
  // rendered.
  for (const QString& name : planned + QStringList{longestWorking})
    if (const QString why = nameLengthProblem(name); !why.isEmpty()) return why;
  // The files the run reads, and those the request wants kept, must not be replaced by one of its
  // deliverables.
  QStringList inputs = QStringList{audio, analyzer, slotCommands_.lastReferenceFile} + request_.protectedInputs;
  // An empty entry names no file, so it is dropped before the comparison.
  inputs.removeAll(QString());
  for (const QString& deliverable : planned) {
    // A folder in a deliverable's place is left for the finishing to report as not written.
    const QString why = inputReplacement(deliverable, inputs);
    if (!why.isEmpty()) return "the deliverable " + why;
  }
  return {};
}

// Returns the path of the analyzer file that was written, or an empty text when there is none.
// That path may differ from the target, so the caller has to go on with the result. The analyser
// is shared with the rest of the program, so the settings changed here are put back.
QString MasteringStart::analyse(const QString& audio, const QString& target, std::optional<AnalysisMethod> method) {
  // The analysis reads 16-bit stereo 44100 Hz WAV; anything else is converted into Temp first.
  const ProgramFolder f = folder_();
  QString input = audio, why;
  QString converted;
  if (!isAnalysableWav(audio, &why)) {
    // Only the last suffix is dropped from the name: take.2.mp3 becomes take.2_Analysis.wav.
    converted = QDir(f.temp()).filePath(QFileInfo(audio).completeBaseName() + "_Analysis.wav");
    QDir().mkpath(f.temp());
    QFile::remove(converted);
    // The suffix is passed with its dot, for example ".mp3", because QFileInfo returns it without
    // one.
    if (!converter_.ConvertToWav(audio, converted, false, 16, "." + QFileInfo(audio).suffix())) {
      messenger_.message("QELM Mastering - " + audio + " could not be converted for its analysis. " +
                         converter_.lastError());
      return QString();
    }
    input = converted;
  }
  analyser_.currentAudioFile = input;
  const bool batchBefore = analyser_.batchAnalysis;
  analyser_.batchAnalysis = true;  // the analyzer file is written below, without a dialog
  CheckBox& precise = analyser_.preciseAnalysis();
  const bool preciseBefore = precise.isChecked();
  // For this analysis only: the stored choice is not changed.
  if (method) precise.setChecked(*method == AnalysisMethod::Precise, Notify::Silent);
  analyser_.AnalyseAudioFile();
  // Both settings are restored before the result is looked at, so the returns below cannot leave
  // them changed.
  precise.setChecked(preciseBefore, Notify::Silent);
  analyser_.batchAnalysis = batchBefore;
  // The converted WAV served the analysis alone and goes whatever the result was.
  if (!converted.isEmpty()) QFile::remove(converted);
  // A failure is told to the user. Any other result that is not Done, such as a stop, ends here
  // without a message.
  if (analyser_.lastResult != Analyser::Result::Done) {
    if (analyser_.lastResult == Analyser::Result::Failed)
      messenger_.message("QELM Mastering - " + audio + " could not be analysed: " + analyser_.lastError);
    return QString();
  }
  QString written = target;
  // Line 2 names the audio analysed, so the file says whose analysis it is.
  slots_.buffer.fileName = QFileInfo(audio).fileName();
  // The name and the date have to be in the buffer before the analyzer file is written.
  slots_.buffer.date = shortDateToday();
  if (!analyzerFile_.WriteAnalyzerFile(target)) {
    // A folder that cannot take the analyzer file: the analysis still serves this run.
    written = QDir(f.temp()).filePath(QFileInfo(target).fileName());
    // The second attempt uses the same file name in the temporary folder. When that fails as well,
    // the empty result makes the caller abandon the start.
    if (!analyzerFile_.WriteAnalyzerFile(written)) return QString();
  }
  return written;
}

// Runs the numbered steps in order and has no early return once starting_ is set, because the
// block at the end must run to release it. A new step should call abandon and let the method run
// on to that end.
void MasteringStart::StartMastering(const MasteringRequest& request) {
  // Dialogs and pending events can bring another command in while a start is still under way;
  // starting_ turns that away. A batch row is let through although the sequencer is running, since
  // a row is started in the middle of a batch.
  if (starting_ || (!request.batchRow && sequencer_.running())) {
    messenger_.message(kAlreadyRunningMessage);
    return;
  }
  starting_ = true;
  request_ = request;
  const bool batchRow = request.batchRow;
  // A stop left over from an earlier run would make the stop checks below abandon this one at
  // once.
  status_.stop = false;
  // 1.
  abortFlag = false;
  abortReason.clear();
  madeAnalysis.clear();
  // 2.
  if (batchRow) {
    // startBatchRow has already checked that this file exists, so no dialog is needed.
    currentFile = request.audio;
  } else {
    status_.report("QELM Status : Mastering Audio ** Started **");
    const QString chosen = !request.audio.isEmpty()
                               ? request.audio
                               : messenger_.openFile("Load Audio File", Converter::kAudioFilter,
                                                     messenger_.audioFolderOr(folder_().sources()));
    status_.report("QELM Status : Master Audio File Selected Source.");
    // A cancelled dialog gives an empty path, which is no file, so currentFile becomes empty. A
    // folder or a missing file ends the same way.
    currentFile = QFileInfo(chosen).isFile() ? chosen : QString();
    if (!currentFile.isEmpty()) status_.CheckFileNameCharacters(currentFile);
    // Index 0 marks a run outside a batch, as batch rows count from 1.
    sequencer_.BatchIndex = 0;
    if (currentFile.isEmpty()) {
      abortFlag = true;
      messenger_.message(kNoFileMessage);
    }
  }
  // 3.
  if (!currentFile.isEmpty() && !abortFlag) {
    // Taken before currentFile moves on to the matching audio file and later to the working copy,
    // so the window title and the messages keep the name that was chosen.
    const QString name = QFileInfo(currentFile).fileName();
    // 3.1.
    if (options_.showFileName.isChecked()) model_.mainTab().setWindowTitle("QELM Sonvarra -" + name);
    // 3.2.
    status_.report("QELM Status : Master Audio Import File.");
    const bool referenceRead = slotCommands_.LoadReferenceFile(request.reference);
    // A Reference named by the request is the one, never the one loaded before.
    if (!request.reference.isEmpty() && !referenceRead)
      abandon("the Reference " + request.reference + " could not be loaded" +
              (slotCommands_.refusal.isEmpty() ? QString() : ": " + slotCommands_.refusal));
    if (!slots_.referenceLoaded()) abandon("no Reference is loaded");
    if (status_.stop) abandon("stopped by the user");
    // 3.4. An analyzer file chosen for mastering stands for the audio file of the same name beside it.
    if (currentFile.endsWith(".qlz", Qt::CaseInsensitive)) {
      // FindAudioFileFor takes no argument, so the analyzer file is put into the analyser first.
      // Should the result still be an analyzer file, step 3.7 refuses it.
      analyser_.currentAudioFile = currentFile;
      currentFile = slotCommands_.FindAudioFileFor();
    }
    // 3.3.
    // The analyzer file beside the audio serves only when it is an analysis of this audio as it is now;
    // another file's analysis is never written over (the new one goes into the working folder).
    // The Source is analysed by the Reference's method, so a master never mixes methods.
    const std::optional<AnalysisMethod> method =
        slots_.referenceLoaded() ? std::optional(slots_.reference.method) : std::nullopt;
    const AnalysisBeside beside = analysisBeside(currentFile, method);
    QString analyzer = beside.path;
    // An analysis that can be reused skips this whole block, and analyzer stays the path found
    // beside the audio.
    if (!abortFlag && !beside.reusable() && !currentFile.endsWith(".qlz", Qt::CaseInsensitive)) {
      if (!beside.reason.isEmpty()) status_.report("QELM Status : Mastering - " + beside.reason + "; analysing again.");
      status_.report("QELM Status : Master Audio Import File.");
      if (options_.followTabs.isChecked()) model_.mainTab().setIndex(AnalyzerSuggestion);
      const QString target = beside.mayOverwrite() ? beside.path : workingAnalysisPath(folder_().temp(), currentFile);
      // Has to be asked before analyse writes the file. If song.qlz was there and is overwritten,
      // madeAnalysis stays empty and the file is kept. If it was new, or the result went to
      // another path than the target, it counts as made by this run.
      const bool hadAnalysis = QFileInfo::exists(target);
      analyzer = analyse(currentFile, target, method);
      if (analyzer.isEmpty()) abandon(currentFile + " could not be analysed");
      // Only a file this run made is taken back should the Source not be mastered.
      if (!analyzer.isEmpty() && (analyzer != target || !hadAnalysis)) madeAnalysis = analyzer;
    }
    // 3.5.
    if (!abortFlag) {
      status_.report("QELM Status : Master Analyzer Source File.");
      display_.sourceFile.setText(QFileInfo(analyzer).fileName());
      // Loading the Source recalculates the suggestions.
      slotCommands_.LoadSourceFile(analyzer);
      // Both are tested because a Source loaded earlier could still be in the slot after a load
      // that was aborted.
      if (slotCommands_.aborted || !slots_.sourceLoaded())
        abandon("the Source " + analyzer + " could not be loaded" +
                (slotCommands_.refusal.isEmpty() ? QString() : ": " + slotCommands_.refusal));
    }
    // 3.6.
    outputFolder = request.outputFolder.isEmpty() ? QFileInfo(currentFile).absolutePath() : request.outputFolder;
    if (!abortFlag) {
      // Comes after outputFolder is set above and before the working copy is made, so a refused
      // output costs no conversion.
      const QString problem = outputProblem(currentFile, analyzer);
      if (!problem.isEmpty()) {
        abandon(problem);
        // In a batch the reason goes back through startBatchRow, so no dialog holds up the
        // remaining rows.
        if (!batchRow) messenger_.message("QELM Mastering - " + problem + ". This function will abort.");
      }
    }
    // 3.7.
    if (!QFileInfo(currentFile).isFile()) abandon("the audio file " + currentFile + " does not exist");
    // An analyzer file on disk passes the test for an existing file, so it has to be refused by
    // its suffix.
    if (currentFile.endsWith(".qlz", Qt::CaseInsensitive)) abandon("no audio file belongs to " + currentFile);
    if (QFileInfo(currentFile).isFile() && !currentFile.endsWith(".qlz", Qt::CaseInsensitive) && !abortFlag) {
      // Set before the conversion, so the sequence counts as running while the working copy is
      // made. The failure branch and step 5 take it back.
      status_.run.setSequenceRunning(true);
      display_.audioFile.setText(name);
      status_.report("QELM Status : Master Audio Processing.");
      status_.processingOn();
      if (const QString format = ChainTransport::formatText(currentFile); !format.isEmpty()) status_.report(format);
      status_.processingOff();
      // Kept now because currentFile becomes the working copy a few lines on, while the plan and
      // the summary need the file the user chose.
      const QString source = QFileInfo(currentFile).absoluteFilePath();
      if (const QString warning = shortWavWarning(source); !warning.isEmpty())
        messenger_.message("QELM Mastering - " + warning + ".");
      workingCopy = workingCopyFor(folder_().temp(), currentFile);
      QDir().mkpath(folder_().temp());
      // A copy left by an earlier run must go first. The check below asks just whether the file
      // exists and would take the old copy for a new one.
      QFile::remove(workingCopy);
      converter_.ConvertToWav(currentFile, workingCopy, false, 16, "." + QFileInfo(currentFile).suffix());
      currentFile = workingCopy;
      status_.report("QELM Status : Mastering is Starting.");
      const bool made = QFileInfo::exists(workingCopy);
      display_.audioFile.setText(QFileInfo(workingCopy).fileName());
      RunPlan plan;
      plan.workingCopy = workingCopy;
      display_.sourceFile.setText(QFileInfo(workingCopy).fileName());
      if (made) wizardMessage(kWizardMessage1);
      // The message above can stand for a while, and the user may press stop meanwhile.
      if (status_.stop) abandon("stopped by the user");
      if (!made) {
        // Without the working copy nothing can be mastered; say so instead of staying silent.
        status_.run.setSequenceRunning(false);
        abandon("the working copy " + workingCopy + " could not be made");
        status_.report("QELM Status : Mastering - no working copy of " + name + ".");
        messenger_.message("QELM Mastering - The working copy " + workingCopy + " could not be made. " +
                           converter_.lastError() + " This function will abort.");
      } else if (!abortFlag) {
        plan.outputFolder = outputFolder;
        plan.referenceFile = slotCommands_.lastReferenceFile;
        plan.sourceAudio = source;
        // Asked of the working copy and not of the chosen file, so the answer describes what the
        // stages will read.
        plan.mono = channelsIdentical(workingCopy);
        if (plan.mono) status_.report("QELM Status : Mastering - the Source is mono; so is its master.");
        plan.silent = peakBelow(workingCopy, kSilentSourceDbfs);
        chooseLoudnessTarget(plan);
        // Comes after the target is chosen because it overrides it. Matching a silent Source to
        // the Reference's loudness would ask for a huge gain on nothing.
        if (plan.silent) {
          plan.loudnessTarget = std::numeric_limits<double>::quiet_NaN();
          status_.report("QELM Status : Mastering - " + QFileInfo(source).fileName() +
                         " is silent (its peak is below " + fmt("%2.0f", kSilentSourceDbfs) +
                         " dBFS): it is mastered without gain, and its master stays silent.");
        }
        // Built when the other fields are final, so a silent Source gets its notice and no
        // loudness target line.
        plan.summary = runSummary(source, plan);
        // Must come before sequencer_.begin, because MasteringRun ignores passes and names no
        // input while this flag is off. Step 4 and startBatchRow also read it to see that the run
        // is on.
        status_.run.setMastering(true);
        wizardMessage(kWizardMessage2);
        status_.report("QELM Status : Master Audio Processing File.");
        if (options_.showFileName.isChecked()) model_.mainTab().setWindowTitle("QELM Sonvarra -" + name);
        // The path of the new analyzer file goes along so that a run that fails later can still
        // remove it.
        sequencer_.begin(plan, madeAnalysis);
        status_.report("QELM Status : Mastering - Start.");
      }
    }
  }
  // 4.
  if (options_.followTabs.isChecked() && status_.run.mastering()) model_.mainTab().setIndex(AudioMaster);
  // 5.
  if (abortFlag) {
    // An analyzer file beside a Source that was not mastered would be reused next time.
    if (!madeAnalysis.isEmpty()) QFile::remove(madeAnalysis);
    // The flag is cleared for the next start, while abortReason is kept for startBatchRow.
    abortFlag = false;
    status_.run.setSequenceRunning(false);
  }
  // Released once the clean-up is done, so a new start cannot get at the shared fields before
  // that.
  starting_ = false;
  status_.SetIdle();
}

}  // namespace qelm
