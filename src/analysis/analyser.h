#pragma once
// The audio analyser: measures a 16-bit stereo 44100 Hz WAV file into the Buffer slot (spectrum of
// 1000 points, envelope of 1000 slices), shows its progress, and offers the result for saving as
// an analyzer file. Also the analyse-only import and the Stop button of the analysis page.

#include <QString>
#include <functional>

#include "analysis/analysis_spectrum.h"
#include "analysis/analyzer_file.h"
#include "analysis/chunk_envelope.h"
#include "analysis/frequency_grid.h"
#include "analysis/precise_spectrum.h"
#include "analysis/slots.h"
#include "formats/wav_input.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_folder.h"
#include "core/settings_file.h"
#include "core/status.h"

namespace qelm {

// The analyzer file proposed for an audio file: its path with the extension replaced by ".qlz".
QString analyzerFileFor(const QString& audioPath);

// What the analyser shows, follows and asks of the parts built above the analysis: the mastering
// options and displays, the batch list's item, the EQ player's normalise box, the suggestion
// grids, the converter, the mastering run and the players. The composition root answers from
// those parts; `nothingBuilt()` answers for an analyser on its own (nothing to show in, nothing
// followed, no converter, nothing to stop).
class AnalysisSurroundings {
 public:
  virtual bool followTabs() const = 0;                               // QELMfollowTabs
  virtual bool normaliseImport() const = 0;                          // DSPEQnormalizePlay
  virtual void showMasteringProcess(const QString& text) const = 0;  // processmaster
  virtual void showAnalysedFile(const QString& text) const = 0;      // Masterbatchsourcefile, MasterAudioFilex
  virtual void showSuggestionsState(const QString& text) const = 0;  // Masteringsuggestionsstatusx
  // The suggestion grids, after an analysis changed what they show.
  virtual void refreshSuggestionGrids() = 0;
  // A 16-bit 44100 Hz stereo WAV of source at destination: the converted file, empty on failure.
  virtual QString convertToWav(const QString& source, const QString& destination, bool normalise) = 0;
  // The analysis page's Stop ends a mastering run, then the players.
  virtual void stopMastering() = 0;
  virtual void stopPlayers() = 0;
  static AnalysisSurroundings& nothingBuilt();

 protected:
  ~AnalysisSurroundings() = default;
};

class Analyser {
 public:
  enum class Result { None, Done, Stopped, Failed };

  // `memoryScan` is the status page's memscan box: with it the file sizes show in MB too.
  Analyser(ControlModel& model, Status& status, Messenger& messenger, Slots& slots, FrequencyGrid& grid,
           AnalyzerFile& analyzerFile, const CheckBox& memoryScan, AnalysisSurroundings& surroundings,
           const ProgramFolder& folder);

  // Analyses currentAudioFile into the Buffer and, unless stopped or in batch-analysis mode,
  // saves it as an analyzer file. lastResult says how it ended.
  void AnalyseAudioFile();
  // Makes a 16-bit 44100 Hz stereo working copy of `original` at `destination` when a converter is
  // wired and analyses that; the tags still come from `original`. False when no copy was made.
  bool useWorkingCopy(const QString& original, const QString& destination, bool normalise);
  // Analyse only: asks for an audio file (unless one is given), converts it when a converter is
  // wired, and analyses it.
  void ImportAudio(const QString& suppliedPath = QString());
  // The analysis page's Stop button.
  void StopButtonClick();

  // Inputs set by callers.
  QString currentAudioFile;
  QString lastImportFile;       // the audio file last chosen in ImportAudio
  QString tagSource;            // the user's file currentAudioFile was converted from; cleared by a run
  bool batchAnalysis = false;   // skips the save step
  int masteringMode = 0;        // mode 2 saves without a dialog
  bool batchMastering = false;  // saves without a dialog
  SpectrumAnalysis::Method method = SpectrumAnalysis::Method::Fast;
  int envelopeCapacity = ChunkEnvelope::kCapacity;

  // The suggestion grids after an analysis (batch analysis and the slot commands too).
  void refreshSuggestionGrids() { surroundings_.refreshSuggestionGrids(); }
  // Whatever the players sound stops ("Stop All Processing" too).
  void stopPlayers() { surroundings_.stopPlayers(); }
  // Progress for headless callers: percent done and the progress text.
  std::function<void(int percent, const QString& text)> progress;

  // Outcome of the last run.
  Result lastResult = Result::None;
  QString lastError;         // why it failed
  QString lastAnalyzerFile;  // the file the save step wrote, empty when none
  long long framesRead = 0;
  long long blocksAnalysed = 0;
  bool running() const { return running_; }

  CheckBox& balanceSource() { return balanceSource_; }
  // `AnalyzerProcessing` and `AnalyzerFilename`, which batch analysis and the slot commands share.
  Label& processingLabel() { return processing_; }
  Label& fileNameLabel() { return fileNameLabel_; }
  // `EQanaCounter`, which the mastering run shares.
  Label& counterLabel() { return counter_; }
  CheckBox& showSpectrumBuffer() { return showSpectrumBuffer_; }
  // "Precise Analysis (windowed FFT)": the method of the next analysis.
  CheckBox& preciseAnalysis() { return precise_; }
  StoredBox& methodSetting() { return methodSetting_; }

 private:
  struct Run;
  bool openInput(WavReader& reader);
  void fail(const QString& text);
  long long showHeader();  // returns the expected block count
  void analyseBatch(Run& run, int count);
  void showProgress(Run& run);
  void drawLive(const Run& run);
  void drawFinal();
  // Empty metadata texts in the Buffer, then the tags of `taggedFile`.
  void fillMetadata(const QString& taggedFile);
  void saveStep();
  void deleteTemp(const QString& name) const;

  ControlModel& model_;
  Status& status_;
  Messenger& messenger_;
  Slots& slots_;
  FrequencyGrid& grid_;
  AnalyzerFile& analyzerFile_;
  const CheckBox& memoryScan_;
  AnalysisSurroundings& surroundings_;
  const ProgramFolder& folder_;
  bool running_ = false;

  CheckBox& balanceSource_;
  CheckBox& showSpectrumBuffer_;
  CheckBox& precise_;
  StoredBox methodSetting_;  // "PreciseAnalysis" in sonvarra.ini, on in new program folders
  Label& processing_;
  Label& fileNameLabel_;
  Label& counter_;
  Edit& channels_;
  Edit& bits_;
  Edit& sampleRate_;
  Edit& format_;
  Edit& fileSize_;
  Edit& maxData_;
  Edit& maxDataChunks_;
  Label& fileSizeMb_;
  Label& maxDataMb_;
  Label& startTime_;
  Label& timeToGo_;
  Label& chunks_;
  Label& bufferIndex_;
  Label& bufferSize_;
  Label& frameCounter_;
  Chart& liveLeft_;
  Chart& liveRight_;
  Chart& pageLeft_;
  Chart& pageRight_;
  Button& stop_;
  Button& quickStart_;
  QVector<QString> pointLabels_;
};

}  // namespace qelm
