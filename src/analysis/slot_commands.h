#pragma once
// The load, import and save commands of the Source and Reference slots, and the search for the
// analyzer file or audio file that belongs to a given file.

#include <QString>
#include <functional>

#include "analysis/analyser.h"
#include "analysis/analyzer_file.h"
#include "analysis/file_browser.h"
#include "analysis/slot_transfers.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"

namespace qelm {

// The analyzer file beside an audio file: the path without its last 4, 3 and then 5 characters
// plus ".qlz"; the last of these that exists wins. Empty when none exists.
QString FindAnalyzerFileFor(const QString& audioPath);
// The name proposed for the adjusted Reference: every ".qlz" removed (any case) + "_Adjusted.qlz".
QString adjustedReferenceName(const QString& lastReferenceFile);
// path itself when it exists, else a file in the same folder whose name differs only in case.
QString existingIgnoringCase(const QString& path);

class SlotCommands {
 public:
  SlotCommands(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger, Slots& slots,
               SlotTransfers& transfers, AnalyzerFile& analyzerFile, Analyser& analyser, FileBrowser& browser,
               const ProgramFolder& folder);

  // A supplied path (the mastering sequencer's) skips the dialog.
  // True when the file was read into its slot.
  bool LoadSourceFile(const QString& supplied = QString());
  bool LoadReferenceFile(const QString& supplied = QString());
  void LoadSelectedAsSource();
  void LoadSelectedAsReference();
  void ImportAndLoadSource(const QString& supplied = QString());
  void SaveSource();
  void SaveReference();
  void SaveAdjustedReference();
  void SavePreviewed(bool reference);
  // For a current audio file "*.qlz": the audio file of the same name beside it (the last of
  // .wav .mp3 .mp2 .flac .ogg .wv .aac .m4a .ape .wma that exists) becomes the current audio file.
  QString FindAudioFileFor();

  QString lastSourceFile, lastReferenceFile;
  // The folder of the file last chosen in a dialog; empty before the first.
  QString lastUsedFolder() const { return lastFolder_; }
  bool aborted = false;  // the last load found no file
  QString refusal;       // why the last load's file was refused, when it was

 private:
  void warnMixedMethods();
  bool loadFile(bool reference, const QString& supplied);
  void loadSelected(bool reference);
  void drawPreview(Chart& chart);
  QString dialogFolder(const QString& fallback) const;
  void remember(const QString& path);

  Status& status_;
  SuggestionInputs& inputs_;
  Messenger& messenger_;
  Slots& slots_;
  SlotTransfers& transfers_;
  AnalyzerFile& analyzerFile_;
  Analyser& analyser_;
  FileBrowser& browser_;
  const ProgramFolder& folder_;
  QString lastFolder_;
  Label& fileNameLabel_;
};

}  // namespace qelm
