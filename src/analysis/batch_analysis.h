#pragma once
// Batch work of the analysis pages: analysing every audio file of the browser's list, averaging
// analyzer files into one, averaging Source and Reference, and saving the EQ Spectrum.

#include <QString>
#include <QStringList>
#include <functional>

#include "analysis/analyser.h"
#include "analysis/analyzer_file.h"
#include "analysis/file_browser.h"
#include "analysis/slot_commands.h"
#include "analysis/slot_transfers.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"

namespace qelm {

// The message listing a batch: the heading, an empty line, the first 49 names, "More then 50..."
// in place of the 50th and later ones, and the total.
QString batchListMessage(const QString& heading, const QStringList& paths, bool audioBatch);

// Why two analyses cannot be averaged: they were measured with different methods.
QString mixedMethodsMessage(const QString& first, AnalysisMethod firstMethod, const QString& other,
                            AnalysisMethod otherMethod);

class BatchAnalysis {
 public:
  enum class Side { Source, Reference };

  BatchAnalysis(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger, Slots& slots,
                SlotTransfers& transfers, AnalyzerFile& analyzerFile, Analyser& analyser, FileBrowser& browser,
                SlotCommands& commands, const ProgramFolder& folder);

  // The browser's batch list (nothing happens when no file of the list is selected).
  void BatchAnalyseAudio();
  void BatchAnalyseAudio(const QStringList& list);
  void AnalyseSelectedAudio();
  // Averages the analyzer files of the list into the Buffer and writes it to the chosen file
  // (supplied: no dialog). True when a file was written.
  bool CombineAnalyzerFiles(Side side);
  bool CombineAnalyzerFiles(Side side, const QStringList& list, const QString& suppliedOut = QString());
  void CombineSourceAndReference(const QString& suppliedOut = QString());
  void SaveEqSpectrum(const QString& suppliedOut = QString());

  // Outcome of the last audio batch and combination.
  QStringList written;  // analyzer files written
  QStringList skipped;  // files that could not be converted, analysed or read
  int acceptedCount = 0;

 private:
  void analyseOne(int i, const QString& path);
  Status& status_;
  SuggestionInputs& inputs_;
  Messenger& messenger_;
  Slots& slots_;
  SlotTransfers& transfers_;
  AnalyzerFile& analyzerFile_;
  Analyser& analyser_;
  FileBrowser& browser_;
  SlotCommands& commands_;
  const ProgramFolder& folder_;
  Label& audioFilesLabel_;
  Label& processing_;
  QString lastFolder_;
  bool running_ = false;
};

}  // namespace qelm
