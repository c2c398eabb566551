/*
 * Registers the buttons and menu entries that fill and save the Source and Reference slots, and
 * carries out their work. Data passes through one shared record, slots_.buffer: a load or import
 * fills it and then transfers it to a slot, while a slot save transfers the slot back into it
 * before writing. Because that record is shared, the order of read, adjust, transfer and write
 * matters in each method. The remembered dialog folder and the last file paths link one command to
 * the next, and status_.stop lets the stop command cancel an import. The free functions at the top
 * resolve file names without regard to case.
 */
#include "analysis/slot_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "analysis/analysis_beside.h"
#include "core/numbers.h"
#include "core/page_paths.h"
#include "core/short_date.h"
#include "tools/reporting_copy.h"

namespace qelm {

namespace {
const char* kQlzOpenFilter = "QELM Analyzer File (*.qlz)|*.qlz";
const char* kQlzFilter = "QLZ file format (*.qlz)|*.qlz";
const char* kAudioFilter = "Audio Files|*.wav;*.mp3;*.mp2;*.flac;*.ogg;*.wv;*.aac;*.m4a;*.ape;*.wma;";

}  // namespace

// An exact match returns the path unchanged. Otherwise the folder is listed and the name found on
// disk is returned, so asking for "Song.qlz" where "song.QLZ" exists gives the path with
// "song.QLZ". If several names differ only in case, the first one listed wins.
QString existingIgnoringCase(const QString& path) {
  const QFileInfo fi(path);
  if (fi.isFile()) return path;
  const QDir dir = fi.dir();
  // A missing folder gives the same empty result as a missing file, so callers need just one test.
  if (!dir.exists()) return QString();
  for (const QString& name : dir.entryList(QDir::Files))
    if (name.compare(fi.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(name);
  return QString();
}

QString FindAnalyzerFileFor(const QString& audioPath) {
  QString found;
  // The cuts fit extensions of three, two and four letters plus the dot. For "song.wv" the cut of
  // 3 gives "song.qlz"; for "song.flac" the cut of 5 does, while the cut of 4 tries "song..qlz".
  // Changing the order changes which file wins.
  for (int cut : {4, 3, 5}) {
    // At least one character must remain in front of the new extension.
    if (audioPath.size() <= cut) continue;
    // The file system is case-sensitive: a candidate differing only in case counts as found.
    const QString hit = existingIgnoringCase(audioPath.left(audioPath.size() - cut) + ".qlz");
    // There is no break here: a later hit replaces an earlier one, and a miss keeps what was found
    // before.
    if (!hit.isEmpty()) found = hit;
  }
  return found;
}

// The folder stays in the result: "/ref/Mix.QLZ" becomes "/ref/Mix_Adjusted.qlz". With an empty
// input the proposal is just "_Adjusted.qlz".
QString adjustedReferenceName(const QString& lastReferenceFile) {
  QString base = lastReferenceFile;
  base.remove(QRegularExpression("\\.qlz", QRegularExpression::CaseInsensitiveOption));
  return base + "_Adjusted.qlz";
}

// The registered actions capture this, so the object must stay alive and at the same address for
// as long as the model or the labels can call them.
SlotCommands::SlotCommands(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger,
                           Slots& slots, SlotTransfers& transfers, AnalyzerFile& analyzerFile, Analyser& analyser,
                           FileBrowser& browser, const ProgramFolder& folder)
    : status_(status),
      inputs_(inputs),
      messenger_(messenger),
      slots_(slots),
      transfers_(transfers),
      analyzerFile_(analyzerFile),
      analyser_(analyser),
      browser_(browser),
      folder_(folder),
      fileNameLabel_(analyser.fileNameLabel()) {
  auto loadSource = status_.reporting("QELM Status : Load Source.", [this] { LoadSourceFile(); });
  auto loadReference = status_.reporting("QELM Status : Load Reference.", [this] { LoadReferenceFile(); });
  model.command({"", "Load Source", pages::kSlots, "Loaded"}, loadSource);
  model.command({"", "Load Reference", pages::kSlots, "Loaded"}, loadReference);
  model.menuCommand(menus::kSpectrum, "Spectrum : Load Source File", loadSource);
  model.menuCommand(menus::kSpectrum, "Spectrum : Load Reference File", loadReference);
  // The label reactions call the loads directly, without the reporting wrapper used for the
  // buttons and menu entries. No path is supplied, so the dialog opens here too.
  slots_.sourceLabel().setReaction([this] { LoadSourceFile(); });
  slots_.referenceLabel().setReaction([this] { LoadReferenceFile(); });

  model.command({"", "Load as Source", pages::kSources, "Source"},
                status_.reporting("Source : Load as Source.", [this] { LoadSelectedAsSource(); }));
  model.menuCommand("Source", "Source : Load Selected Source",
                    status_.reporting("QELM Status : Load as Source.", [this] { LoadSelectedAsSource(); }));
  model.command({"", "Load as Reference", pages::kReferences, "Reference"},
                status_.reporting("Reference : Load as Reference.", [this] { LoadSelectedAsReference(); }));
  model.menuCommand("Reference", "Source : Load as Reference",
                    status_.reporting("QELM Status : Load as Reference.", [this] { LoadSelectedAsReference(); }));
  // The next two commands cross over: a file selected on the Sources page goes into the Reference
  // slot, and the reverse. This works because loadSelected takes the path from the browser and the
  // slot from its argument.
  model.command({"Button18", "Load Selected File as Reference", pages::kSources, "Source"},
                status_.reporting("QELM Status : Load Source as Reference.", [this] { LoadSelectedAsReference(); }));
  model.command({"Button19", "Load Selected File as Source", pages::kReferences, "Reference"},
                status_.reporting("QELM Status : Load Reference as Source.", [this] { LoadSelectedAsSource(); }));

  // Builds an action that differs just in its opening text. The pointer is captured, not the
  // characters, so pass string literals; text held in a temporary would be gone when the button is
  // pressed. The "Ended" text is reported even when the import returns early.
  auto importSource = [this](const char* text) {
    return [this, text] {
      status_.report(text);
      ImportAndLoadSource();
      status_.report("QELM Status : Analyze Audio and Load as Source Ended.");
    };
  };
  model.command({"", "Analyze Audio and Load as Source", pages::kSlots, "Loaded"},
                importSource("QELM Status : Analyze Audio and Load as Source."));
  model.menuCommand("Analyze", "Analyze Audio and Load as Source",
                    importSource("QELM Status : Analyze Audio File as Source."));

  model.command({"", "Save Source", pages::kSlots, "Save"},
                status_.reporting("QELM Status :  Reference EQ Save Source.", [this] { SaveSource(); }));
  model.command({"", "Save Reference", pages::kSlots, "Save"},
                status_.reporting("QELM Status : Reference EQ Save Reference.", [this] { SaveReference(); }));
  model.command({"", "Save Adjusted Reference", pages::kSlots, "Save"}, [this] { SaveAdjustedReference(); });
  model.command({"", "Save Source as Analyzer File", pages::kSources, "Properties"},
                status_.reporting("QELM Status : Analyzer Source Save.", [this] { SavePreviewed(false); }));
  model.command({"", "Save Reference as Analyzer File", pages::kReferences, "Properties"},
                status_.reporting("QELM Status : Analyzer Reference Save.", [this] { SavePreviewed(true); }));
  model.menuCommand("Source", "Source : Save Source as Analyzer File",
                    status_.reporting("QELM Analyzer : Save Source.", [this] { SavePreviewed(false); }));
  model.menuCommand("Reference", "Reference : Save Reference as Analyzer File",
                    status_.reporting("QELM Analyzer : Reference Save.", [this] { SavePreviewed(true); }));
  // Nothing is loaded or stored here; the action signals inputs_.changed(), as the loads do once a
  // slot has new data.
  model.command({"", "Spectrum - Do Flatline Reference", pages::kSlots, "Loaded"},
                status_.reporting("QELM Analyzer : Spectrum - Do Flatline Reference.", [this] { inputs_.changed(); }));
  // Index 5 is the date in the record order of MetadataEdits, counted from 0 for the file name.
  // The new date sits in the edit until SavePreviewed copies the edits into the Buffer.
  model.command({"", "Now", pages::kSources, "Properties"},
                status_.reporting("QELM Status : Source - Set Date Now.",
                                  [this] { transfers_.sourcePreview.edits[5]->setText(shortDateToday()); }));
  model.command({"", "Now", pages::kReferences, "Properties"},
                status_.reporting("QELM Status : Reference - Set Date Now.",
                                  [this] { transfers_.referencePreview.edits[5]->setText(shortDateToday()); }));
  // The flag set here is tested by ImportAndLoadSource after its analysis returns, and cleared at
  // the end of that import.
  model.command({"", "Stop All Processing", "Analyzer Files", "Files"}, [this] {
    status_.report("QELM Status : *** User Stopped Processing ***");
    analyser_.stopPlayers();
    status_.stop = true;
  });
}

// Loads, the import and SaveSource share this start folder. The check for existence is made on
// each call, so a folder deleted or unmounted since its last use gives way to the fallback.
QString SlotCommands::dialogFolder(const QString& fallback) const {
  return !lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir() ? lastFolder_ : fallback;
}

// An empty path, as from a cancelled dialog, keeps the earlier folder.
void SlotCommands::remember(const QString& path) {
  if (!path.isEmpty()) lastFolder_ = QFileInfo(path).absolutePath();
}

// Draws what the Buffer holds at the time of the call, so call it after the file is read and
// before the Buffer is filled with something else.
void SlotCommands::drawPreview(Chart& chart) {
  // Levels against the point index, labelled with the frequency.
  if (!analyzerFile_.showPreview().isChecked()) return;
  const Spectrum& s = slots_.buffer.spectrum;
  QVector<ChartPoint> left(kPoints), right(kPoints);
  // Spectrum points count from 1 and the chart vectors from 0: point 1 goes to element 0 but keeps
  // the x value 1.
  for (int k = 1; k <= kPoints; ++k) {
    const QString label = fmt("%3.0f", s.frequency[k]);
    left[k - 1] = {double(k), s.left[k], label};
    right[k - 1] = {double(k), s.right[k], label};
  }
  chart.setAxisX({true, 0, 1, false, "Hz"});
  chart.setPoints(0, std::move(left));
  chart.setPoints(1, std::move(right));
}

bool SlotCommands::loadFile(bool reference, const QString& supplied) {
  // Both results are reset before anything can fail, so after the call they describe this load and
  // not an earlier one.
  aborted = false;
  refusal.clear();
  const QString what = reference ? "Reference" : "Source";
  QString path = supplied;
  if (supplied.isEmpty()) {
    path = messenger_.openFile("Load " + what + " File", kQlzOpenFilter,
                               dialogFolder(reference ? folder_.references() : folder_.sources()));
  }
  // A cancelled dialog and a path that is not a file end alike: aborted is set and refusal stays
  // empty. A refused file instead leaves aborted false and sets refusal from the reader's
  // lastRefusal.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    aborted = true;
    messenger_.message("Please choose a " + what + " file. This funtion will abort.");
    return false;
  }
  // A supplied path does not move the folder where the user's next dialog opens.
  if (supplied.isEmpty()) {
    remember(path);
    status_.setText("QELM Status : Load " + what + " - " + path);
  }
  status_.ReportStatus();
  // A refused file leaves the Buffer as it was: nothing is loaded, and it is not the last file either.
  if (analyzerFile_.ReadAnalyzerFile(path, what) == AnalyzerFile::ReadResult::Refused) {
    refusal = analyzerFile_.lastRefusal;
    return false;
  }
  (reference ? lastReferenceFile : lastSourceFile) = path;
  const QString name = QFileInfo(path).fileName();
  reference ? slots_.setReferenceName(name) : slots_.setSourceName(name);
  // Balancing works on the Buffer, so it must come after the read and before both the preview and
  // the transfer. If the left levels average -20 and the right -22, the difference of 2 is taken
  // from each left level and both then average -22. The file on disk is not changed.
  CheckBox& balance = reference ? transfers_.balanceReference() : analyser_.balanceSource();
  if (balance.isChecked()) SlotTransfers::balanceBuffer(slots_.buffer);
  drawPreview(reference ? analyzerFile_.referencePreview() : analyzerFile_.sourcePreview());
  if (reference) {
    transfers_.BufferToReference();
    transfers_.ReferenceToReferenceParametric();
  } else {
    transfers_.BufferToSource();
  }
  // Signalled after the transfers, so whatever reacts to it finds the new data in the slot.
  inputs_.changed();
  status_.report("QELM Status : Load " + what + " - " + name);
  warnMixedMethods();
  return true;
}

void SlotCommands::warnMixedMethods() {
  // Last in the status line, so the loaded file's own texts do not hide it.
  const QString warning = slots_.methodMismatch();
  if (!warning.isEmpty()) status_.report("QELM Analyzer : " + warning);
}

bool SlotCommands::LoadSourceFile(const QString& supplied) { return loadFile(false, supplied); }
bool SlotCommands::LoadReferenceFile(const QString& supplied) { return loadFile(true, supplied); }

// The path comes from the browser's selection, not from a dialog, so the remembered folder stays
// as it is. aborted and refusal are not touched either.
void SlotCommands::loadSelected(bool reference) {
  const QString path = browser_.selectedFile();
  const QString name = QFileInfo(path).fileName();
  // With nothing selected the name is empty and the command ends without a message; names of one
  // or two characters are treated the same way.
  if (name.size() <= 2) return;
  // On a refusal the slot, its name and the last file path keep their earlier values, but the
  // status is still reported below.
  if (analyzerFile_.ReadAnalyzerFile(path) != AnalyzerFile::ReadResult::Refused) {
    reference ? slots_.setReferenceName(name) : slots_.setSourceName(name);
    if (reference) {
      transfers_.BufferToReference();
      lastReferenceFile = path;
    } else {
      transfers_.BufferToSource();
      lastSourceFile = path;
    }
    inputs_.changed();
    status_.setText(reference ? "QELM Status : Load Reference : " + name : "QELM Status : Load Source " + name);
  }
  status_.ReportStatus();
  warnMixedMethods();
}

void SlotCommands::LoadSelectedAsSource() { loadSelected(false); }
void SlotCommands::LoadSelectedAsReference() { loadSelected(true); }

void SlotCommands::ImportAndLoadSource(const QString& supplied) {
  status_.report("QELM Status : Import Audio Source Started.");
  // Read once at the start, so the choice between asking and saving directly does not shift if the
  // run's state changes during the analysis.
  const bool mastering = status_.run.mastering();
  QString chosen = supplied;
  if (chosen.isEmpty()) {
    chosen = messenger_.openFile("Analyze Audio File", kAudioFilter, dialogFolder(folder_.sources()));
    status_.CheckFileNameCharacters(chosen);
  }
  // This return comes before processingOn(), so there is no processing state to undo.
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) {
    messenger_.message("Please choose an Audio file. This funtion will abort.");
    return;
  }
  if (supplied.isEmpty()) remember(chosen);
  status_.processingOn();
  analyser_.currentAudioFile = chosen;

  // The working copy: 16-bit 44100 Hz stereo WAV in Temp.
  const QString destination = QDir(folder_.temp()).filePath(QFileInfo(chosen).completeBaseName() + ".wav");
  // completeBaseName() drops just the last extension: "mix.v2.mp3" gets the working copy
  // "mix.v2.wav".
  analyser_.useWorkingCopy(chosen, destination, false);
  status_.report("QELM Analyzer : Source File.");
  status_.report("QELM Analyzer : Destination File.");

  // Read back after useWorkingCopy() and not taken from chosen, so the label and the analyzer
  // file's name follow the path the analyser holds now.
  const QString audio = analyser_.currentAudioFile;
  fileNameLabel_.setText(QFileInfo(audio).fileName());
  status_.report("QELM Analyzer : Import Audio Source Load.");
  // Kept so that the else branch can put the text back. Writing the label is display only and does
  // not load or unload the Source.
  const QString labelBefore = slots_.sourceLabel().text();
  analyser_.AnalyseAudioFile();
  status_.report("QELM Analyzer : Import Audio Source Analyze Ready.");

  if (!status_.stop && analyser_.lastResult == Analyser::Result::Done) {
    status_.report("QELM Analyzer : Import Audio Source Analyze RMS Start.");
    analyser_.refreshSuggestionGrids();
    QString target = analyzerFileFor(audio);
    status_.report("QELM Analyzer : Import Audio Source Save.");
    bool write = true;
    // A mastering run shows no save dialog and writes straight to the target.
    if (!mastering) {
      const QString answer =
          messenger_.saveFile("Save as QELM Analyzer File", kQlzFilter, QFileInfo(target).absolutePath(), target);
      // Cancelled: the analysis is loaded all the same, but no file is written.
      if (answer.isEmpty())
        write = false;
      else
        target = answer;
    }
    const QString name = QFileInfo(target).fileName();
    // Name and date go into the Buffer before the write, so that the file carries them.
    slots_.buffer.fileName = name;
    slots_.buffer.date = analysisDate(slots_.buffer.date);
    // The short circuit skips the write when the dialog was cancelled. After this block, written
    // is true only if the file was both written and read back without refusal.
    bool written = write && analyzerFile_.WriteAnalyzerFile(target);
    if (written) {
      status_.report("QELM Analyzer : Load QLZ file.");
      written = analyzerFile_.ReadAnalyzerFile(target) != AnalyzerFile::ReadResult::Refused;
    }
    slots_.setSourceName(name);
    status_.report("QELM Analyzer : Import Audio Source Loading Source.");
    transfers_.BufferToSource();
    // Without a usable file the path is emptied, so SaveSource does not propose the file of an
    // earlier Source for this new analysis.
    lastSourceFile = written ? target : QString();
    inputs_.changed();
  } else {
    // A stopped or failed analysis leaves the Source as it was.
    slots_.sourceLabel().setText(labelBefore);
  }
  // Both branches meet here, which pairs this call with processingOn() above.
  status_.processingOff();
  status_.report("QELM Analyzer : Import Audio Source End.");
  warnMixedMethods();
  // Cleared after the test above has used it, so this stop does not carry over to the next import.
  status_.stop = false;
}

// The Source is copied into the Buffer before the dialog opens, so cancelling writes no file but
// still leaves the Buffer replaced. lastSourceFile is not updated by a save.
void SlotCommands::SaveSource() {
  if (!slots_.sourceLoaded()) return;
  transfers_.SourceToBuffer();
  status_.report("QELM Status : Save Source.");
  const QString path = messenger_.saveFile("Save Source as QELM Analyzer File", kQlzFilter,
                                           dialogFolder(folder_.sources()), lastSourceFile);
  if (path.isEmpty()) return;
  remember(path);
  // Set after the transfer, so the chosen name and today's date are what gets written.
  slots_.buffer.fileName = QFileInfo(path).fileName();
  slots_.buffer.date = shortDateToday();
  analyzerFile_.WriteAnalyzerFile(path);
}

void SlotCommands::SaveReference() {
  if (!slots_.referenceLoaded()) return;
  transfers_.ReferenceToBuffer();
  status_.report("QELM Status : Save Reference.");
  // No start folder is passed here; the proposal is the full path of the Reference last loaded.
  const QString path =
      messenger_.saveFile("Save Reference as QELM Analyzer File", kQlzFilter, QString(), lastReferenceFile);
  if (path.isEmpty()) return;
  remember(path);
  slots_.buffer.fileName = QFileInfo(path).fileName();
  slots_.buffer.date = shortDateToday();
  analyzerFile_.WriteAnalyzerFile(path);
}

// The guard tests the Reference, since the loaded state is kept for Source and Reference and not
// for the adjusted record.
void SlotCommands::SaveAdjustedReference() {
  if (!slots_.referenceLoaded()) return;
  transfers_.AdjustedReferenceToBuffer();
  const QString proposed = adjustedReferenceName(lastReferenceFile);
  status_.report("QELM Status : Save Adjusted Reference.");
  // The dialog's folder is taken from the proposal, so it is the folder of the loaded Reference
  // and not the one last used.
  const QString path = messenger_.saveFile("Save Reference as QELM Analyzer File", kQlzFilter,
                                           QFileInfo(proposed).absolutePath(), proposed);
  if (path.isEmpty()) return;
  remember(path);
  slots_.buffer.fileName = QFileInfo(path).fileName();
  slots_.buffer.date = shortDateToday();
  analyzerFile_.WriteAnalyzerFile(path);
}

// No slot is transferred first: the levels written are those the Buffer already holds, and the
// preview edits replace its seven texts. The stored file name therefore comes from the edit, not
// from the path chosen here.
void SlotCommands::SavePreviewed(bool reference) {
  const QString proposed = browser_.selectedFile();
  status_.report(reference ? "QELM Status : Save Reference." : "QELM Status : Save Source.");
  const QString path =
      messenger_.saveFile(reference ? "Save Reference as QELM Analyzer File" : "Save Source as QELM Analyzer File",
                          kQlzFilter, QFileInfo(proposed).absolutePath(), proposed);
  // Returning before the edits are copied leaves the Buffer untouched on a cancel, unlike the slot
  // saves above.
  if (path.isEmpty()) return;
  (reference ? transfers_.referencePreview : transfers_.sourcePreview).toRecord(slots_.buffer);
  analyzerFile_.WriteAnalyzerFile(path);
  // Lists the folder again after the write, so a newly saved file can show up.
  browser_.refresh();
}

QString SlotCommands::FindAudioFileFor() {
  // A reference, so the assignment in the loop changes the analyser's own current file.
  QString& current = analyser_.currentAudioFile;
  if (!current.endsWith(".qlz", Qt::CaseInsensitive)) return current;
  status_.setText("QELM Analyzer : QLZ Original Audio File.");
  // Four characters are the length of ".qlz", which the test above has confirmed in any case.
  const QString base = current.left(current.size() - 4);
  // The loop runs to the end, so with both "song.wav" and "song.flac" present the later kind,
  // flac, wins. If no kind matches, the current file remains the ".qlz" path, and callers get that
  // back.
  for (const AudioKind& kind : kAudioKinds) {
    const QString hit = existingIgnoringCase(base + kind.extension);
    if (hit.isEmpty()) continue;
    current = hit;
    status_.setText(QString("QELM Analyzer : %1 Original Audio File.").arg(kind.name));
  }
  return current;
}

}  // namespace qelm
