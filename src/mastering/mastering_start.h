#pragma once
// The start of a mastering run: the audio file, the Reference, the Source analysis (an analyzer
// file beside the audio file is reused), the suggestions and the 16-bit working copy; then the
// sequencer takes over. Four buttons and a menu item start it, one of them as a wizard.

#include <QString>
#include <QStringList>
#include <functional>
#include <limits>

#include "analysis/analyser.h"
#include "analysis/analyzer_file.h"
#include "analysis/slot_commands.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "mastering/master_display.h"
#include "mastering/mastering_options.h"
#include "mastering/sequencer.h"
#include "tools/converter.h"
#include "tools/lufs_scanner.h"

namespace qelm {

// What a start is asked to master; what it leaves empty the window asks for.
struct MasteringRequest {
  QString audio;      // the audio file (or its analyzer file beside it); empty: asked
  QString reference;  // the Reference analyzer file; empty: asked
  // The output folder; empty: the folder of the audio file.
  QString outputFolder;
  // Files the run reads that the start does not see itself (the command line's Reference audio).
  QStringList protectedInputs;
  // Lines the caller adds to the run's summary in the document (the Reference's loudness).
  QStringList summaryNotes;
  // The Reference's integrated loudness measured on its audio; NaN: from the Reference's analysis.
  double referenceLufs = std::numeric_limits<double>::quiet_NaN();
  bool wizard = false;    // the wizard's two messages come before the run
  bool batchRow = false;  // a batch row: no dialogs, failures go to the row
};

class MasteringStart final : public BatchRowStart {
 public:
  static const char* const kWizardMessage1;
  static const char* const kWizardMessage2;
  static constexpr const char* kNoFileMessage =
      "QELM Mastering - Please Select a Source File. This function will abort.";
  static constexpr const char* kAlreadyRunningMessage =
      "QELM Mastering - A mastering run is already in progress. Wait until it has finished, or press Stop first.";

  MasteringStart(ControlModel& model, Status& status, Messenger& messenger, Slots& slots, SlotCommands& slotCommands,
                 Analyser& analyser, AnalyzerFile& analyzerFile, Converter& converter, const LufsScanner& lufs,
                 MasteringSequencer& sequencer, const MasteringOptions& options, MasterDisplay& display,
                 std::function<ProgramFolder()> folder);

  void StartMastering(const MasteringRequest& request = {});
  // The batch driver's start of a row: no dialogs, the row's files. Returns why the start was
  // abandoned, empty when the run started.
  QString startBatchRow(const BatchRow& row) override;

  // The working copy of an audio file: "<temp>/<base>_Source.wav".
  static QString workingCopyFor(const QString& tempFolder, const QString& audioFile);

  bool abortFlag = false;
  QString currentFile;
  QString workingCopy;
  QString outputFolder;
  bool starting() const { return starting_; }
  QString abortReason;  // why the last start was abandoned

  // Analyses an audio file and writes its analyzer file to `target` (into Temp when that folder
  // cannot take it); returns the analyzer file written, empty when the analysis did not finish.
  // `method`: analyse by this method instead of the stored choice.
  QString analyse(const QString& audio, const QString& target, std::optional<AnalysisMethod> method = {});

 private:
  QString madeAnalysis;  // the analyzer file this start wrote, removed when the start is abandoned
  // A button or menu item: indicators, its status text, the start, progress bars back to 0.
  std::function<void()> entry(const QString& text, bool wizard);
  void wizardMessage(const char* text);
  void abandon(const QString& why);
  // Why the run may not write into the output folder: it lies in a working folder, or a
  // deliverable would replace a file the run reads. Empty when it may.
  QString outputProblem(const QString& audio, const QString& analyzer) const;
  QStringList runSummary(const QString& source, const RunPlan& plan) const;
  // The master's loudness target when it is to match the Reference's.
  void chooseLoudnessTarget(RunPlan& plan);
  // Why batch row `index` may not run after the rows before it (they would write over each other).
  QString collisionWithEarlierRows(int index) const;

  ControlModel& model_;
  Status& status_;
  Messenger& messenger_;
  Slots& slots_;
  SlotCommands& slotCommands_;
  Analyser& analyser_;
  AnalyzerFile& analyzerFile_;
  Converter& converter_;
  const LufsScanner& lufs_;  // its services name the streaming-loudness deliverables
  MasteringSequencer& sequencer_;
  const MasteringOptions& options_;
  MasterDisplay& display_;
  std::function<ProgramFolder()> folder_;
  bool starting_ = false;
  MasteringRequest request_;  // the start's request while it runs
};

}  // namespace qelm
