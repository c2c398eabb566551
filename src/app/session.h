#pragma once
// The composition root: one instance of each subsystem, wired together, for the whole run.

#include "analysis/analyser.h"
#include "analysis/analysis_options.h"
#include "analysis/analyzer_file.h"
#include "analysis/band_layout.h"
#include "analysis/batch_analysis.h"
#include "analysis/file_browser.h"
#include "analysis/frequency_grid.h"
#include "analysis/full_data_file.h"
#include "analysis/slot_commands.h"
#include "analysis/slot_transfers.h"
#include "analysis/slots.h"
#include "app/analysis_surroundings.h"
#include "app/full_data_suggestions.h"
#include "app/kept_settings.h"
#include "app/peak_rms_settings.h"
#include "app/processing_indications.h"
#include "app/processor_results.h"
#include "app/processor_surroundings.h"
#include "app/session_lifetime.h"
#include "app/startup_steps.h"
#include "app/timer_surroundings.h"
#include "core/about_pages.h"
#include "core/always_timer.h"
#include "core/clock.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/processing_state.h"
#include "core/startup.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "core/system_info.h"
#include "processors/compressor/compressor.h"
#include "processors/compressor/compressor_bands.h"
#include "audio/io/preview_player.h"
#include "audio/io/sound_devices.h"
#include "processors/eq/eq_processor.h"
#include "processors/render/file_conversions.h"
#include "processors/loudness/loudness_processor.h"
#include "processors/processor_options.h"
#include "processors/processor_status_labels.h"
#include "processors/compressor/compressor_passes.h"
#include "processors/eq/eq_passes.h"
#include "processors/loudness/loudness_passes.h"
#include "processors/render/renders.h"
#include "processors/transport.h"
#include "export/firium_preset.h"
#include "export/printed_reports.h"
#include "mastering/batch_list.h"
#include "mastering/master_display.h"
#include "mastering/master_finishing.h"
#include "mastering/mastering_document.h"
#include "mastering/mastering_options.h"
#include "mastering/mastering_start.h"
#include "mastering/render_processors.h"
#include "mastering/mastering_run.h"
#include "mastering/sequencer.h"
#include "settings/mastering_presets.h"
#include "formats/options_file.h"
#include "settings/options_page.h"
#include "suggest/compressor_layout.h"
#include "suggest/compressor_suggestion.h"
#include "suggest/eq_copy.h"
#include "suggest/eq_suggestion.h"
#include "suggest/level_statistics.h"
#include "suggest/loudness_curves.h"
#include "suggest/loudness_presets.h"
#include "suggest/peak_rms_scan.h"
#include "suggest/recalculation.h"
#include "suggest/slot_charts.h"
#include "suggest/suggestion_envelopes.h"
#include "suggest/suggestion_grids.h"
#include "suggest/suggestion_texts.h"
#include "tools/converter.h"
#include "tools/lufs_scanner.h"

namespace qelm {

// One refusal for each of `named` (a role and a path: "the Source", "/x/song.wav") that lies in the
// working folders of the program folder a run with this home would use, naming the path and the
// folder. Asked before Session::start, whose clean-up would delete them.
QStringList workingFolderRefusals(const QString& explicitHome, const QString& executablePath,
                                  const QVector<std::pair<QString, QString>>& named);

class Session {
 public:
  // `dialogs` answers message boxes and file dialogs (the window's or a script's).
  Session(Dialogs* dialogs, double timeScale);
  ~Session();

  // Window creation and first show: program folder, working folders, settings, band layout.
  // A headless session then activates once, as the shown window would, without launchers.
  void start(const QString& explicitHome, const QString& executablePath, bool headless = true);
  void activate() { startup.FormActivate(); }
  void close();
  // The main window's "Stop" button, as a user would click it.
  void userStop();

  ControlModel model;
  Messenger messenger;
  Clock clock;
  Status status;
  SuggestionInputs inputs;  // what the suggestions are computed from; the recalculation listens
  SystemInfo systemInfo;
  SessionTimerSurroundings timerSurroundings;  // the recalculation and the analyser, built below
  AlwaysTimer alwaysTimer;
  SoundDevices soundDevices;
  PreviewPlayer previewPlayer;       // the file browser's previews
  SessionStartupSteps startupSteps;  // options, suggestion tables, compressor and slots, built below
  Startup startup;
  AboutPages about;
  FrequencyGrid grid;
  BandGains eqGains;
  BandLayout layout;
  ProcessingState processing;  // what is being processed: passes, modes, stages, files, loaded slots
  Slots slots;
  Converter converter;
  MasterLoudnessFilesDisplay loudnessFilesDisplay;  // the loudness files' names on the master display, built below
  LufsScanner lufs;
  AnalyzerFile analyzerFile;
  // From the mastering, transport, converter and suggestion parts built below.
  SessionAnalysisSurroundings analysisSurroundings;
  Analyser analyser;
  SlotTransfers transfers;
  FileBrowser browser;
  SlotCommands slotCommands;
  BatchAnalysis batch;
  SessionFullDataSuggestions fullDataSuggestions;  // curves, EQ gains and compressor bands, built below
  FullDataFile fullData;
  SuggestionEnvelopes envelopes;
  LevelStatistics levels;
  EqSuggestion eqSuggestion;
  LoudnessCurves loudnessCurves;
  EqCopy eqCopy;
  CompressorLayout compressorLayout;
  CompressorSuggestion compressorSuggestion;
  CompressorBands compressorBands;
  SessionIndications indications;  // answers from the compressor, equalisers and mastering start, built below
  Recalculation recalculation;
  SuggestionGrids grids;
  SuggestionTexts texts;
  LoudnessPresets loudnessPresets;
  SessionPeakRmsSettings peakRmsSettings;  // from the options, transport and mastering parts built below
  PeakRmsScan peakRms;
  SlotCharts slotCharts;
  ConverterConversions conversions;
  SessionMasteringStop masteringStop;  // the sequencer, built below
  Transport transport;
  MasterStageDisplay stageDisplay;  // the renders' stage texts on the master display, built below
  MasteringRun masteringRun;  // the run's plan, stages and outcome; the renders' passes move its stages
  EqProcessor eqProcessor;
  SessionLoudnessScans loudnessScans;
  LoudnessProcessor loudnessProcessor;
  Renders renders;  // asks the processors' passes, built next
  EqPasses eqPasses;
  CompressorPasses compressorPasses;  // the compressor, built below
  LoudnessPasses loudnessPasses;
  SessionKeptSettings keptSettings;  // the loudness mode, compressor layout, device, equalisers
  SessionLifetime lifetime;          // the window replaces what ends or restarts the program
  OptionsFile options;
  OptionsPage optionsPage;
  HuntRepeatLimit huntRepeat;
  Compressor compressor;
  ProcessorStatusLabels statusLabels;  // the compressor's and loudness processor's labels follow `processing`
  MasteringPresets presets;
  MasteringOptions masteringOptions;
  StoredBox matchReferenceSetting;  // on in new program folders
  MasterDisplay masterDisplay;
  SessionProcessorResults processorResults;  // what the document reports of the compressor and loudness
  MasteringDocument document;
  RenderProcessors masteringProcessors;
  MasterFinishing finishing;
  MasteringSequencer sequencer;
  MasteringStart masteringStart;
  BatchList batchList;
  FiriumExport firium;
  PrintedReports reports;
  // Built last, so their boxes close their option pages as the window has always shown them.
  AnalysisOptions analysisOptions;
  LoudnessScanOptions loudnessScanOptions;

  const ProgramFolder& folder() const { return startup.folder(); }
  // The program folder start() would use, found before its clean-up empties the working folders.
  static ProgramFolder folderFor(const QString& explicitHome, const QString& executablePath);

 private:
  void wire();
  // After a load or the defaults.
  void storedSettingsApplied();
  static QVector<FolderCandidate> candidates(const QString& executablePath);
  bool closed_ = false;
};

}  // namespace qelm
