/*
 * Builds the program's parts as members of one object, passes them references to each other and
 * takes that object from start-up to shutdown. The constructor binds the parts, and wire() then
 * adds the callbacks that need both ends standing. start() finds the program folder and runs the
 * start-up forms before the timer begins; close() stops the timer before the closing form. Many
 * parts share the same control model, status and suggestion inputs, so a change made through one
 * is seen by the others. The folder functions need no session, so a caller can check paths before
 * start() touches the working folders.
 */
#include "app/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/numbers.h"
#include "core/output_paths.h"
#include "processors/processor_options.h"
#include "suggest/suggestion_wiring.h"

namespace qelm {

// Members are built in the order session.h declares them, whatever the order of this list, so
// moving a declaration changes what is ready when. A part named here before it is built, such as
// `compressor` in `startupSteps`, may only be kept as a reference; calling it from a constructor
// would use an object that does not exist yet. Arguments that read a part, such as `*transport.eq`
// or `grids.agcGrid()`, need that part declared earlier. Parts that take no arguments, such as
// `inputs` and `grid`, are absent from the list but are built in their declared place too.
Session::Session(Dialogs* dialogs, double timeScale)
    : messenger(dialogs),
      clock(timeScale),
      status(model, messenger, clock),
      systemInfo(model, messenger),
      timerSurroundings(recalculation, analyser),
      alwaysTimer(model, status, systemInfo, timerSurroundings, clock),
      previewPlayer(soundDevices),
      startupSteps({options, analyser, analyzerFile, grid, slots, layout, loudnessCurves, levels, eqSuggestion,
                    slotCharts, texts, compressorLayout, compressorSuggestion, compressor, transport, loudnessProcessor,
                    matchReferenceSetting, browser, sequencer}),
      startup(model, status, inputs, messenger, systemInfo, alwaysTimer.decimalsLabel(), clock, &soundDevices,
              startupSteps),
      about(model),
      layout(model, status, inputs, grid, eqGains),
      slots(model, processing),
      converter(model, status, messenger, clock, [this] { return startup.folder(); }),
      loudnessFilesDisplay(masterDisplay),
      lufs(model, status, messenger, clock, converter, loudnessFilesDisplay, [this] { return startup.folder(); }),
      analyzerFile(model, status, messenger, slots),
      analysisSurroundings(masteringOptions, transport, masterDisplay, batchList, recalculation, grids, converter,
                           sequencer),
      analyser(model, status, messenger, slots, grid, analyzerFile, systemInfo.memoryScan, analysisSurroundings,
               startup.folder()),
      transfers(model, status, slots),
      browser(model, status, systemInfo, analyzerFile, transfers, previewPlayer, startup.folder()),
      slotCommands(model, status, inputs, messenger, slots, transfers, analyzerFile, analyser, browser,
                   startup.folder()),
      batch(model, status, inputs, messenger, slots, transfers, analyzerFile, analyser, browser, slotCommands,
            startup.folder()),
      fullDataSuggestions(eqSuggestion, compressorSuggestion, compressorLayout, compressorBands),
      fullData(model, status, inputs, messenger, slots, layout, fullDataSuggestions, startup.folder()),
      envelopes(model, inputs),
      levels(model, status, inputs, slots),
      eqSuggestion(model, status, inputs, slots, layout, envelopes, levels),
      loudnessCurves(model, status, inputs, messenger, slots, layout, eqSuggestion, analyzerFile, startup.folder()),
      eqCopy(model, status, inputs, slots, layout, eqGains, eqSuggestion),
      compressorLayout(model, status, inputs),
      compressorSuggestion(model, status, inputs, slots, compressorLayout, eqSuggestion, loudnessCurves),
      compressorBands(model, status, compressorSuggestion),
      indications(compressor, transport, masteringStart, eqProcessor, loudnessProcessor, masteringOptions),
      recalculation(model, status, inputs, slots, layout, levels, eqSuggestion, loudnessCurves, eqCopy,
                    compressorSuggestion, indications),
      grids(model, status, inputs, layout, eqSuggestion, compressorLayout, compressorSuggestion, levels,
            recalculation.deviation),
      texts(model, status, slots, layout, eqSuggestion, levels, compressorLayout, compressorSuggestion, grids),
      loudnessPresets(model),
      peakRmsSettings(analysisOptions, loudnessScanOptions, transport, masteringOptions, masterDisplay),
      peakRms(model, status, clock, converter, lufs, loudnessPresets, eqSuggestion.trueMono(), peakRmsSettings,
              [this] { return startup.folder(); }),
      slotCharts(model, status, inputs, slots, layout, eqSuggestion, envelopes, compressorLayout, compressorSuggestion),
      conversions(converter),
      masteringStop(sequencer),
      transport(model, status, processing, messenger, clock, soundDevices, conversions, masteringStop,
                [this] { return folder(); }),
      stageDisplay(masterDisplay),
      masteringRun(processing, status, stageDisplay),
      eqProcessor(model, status, inputs, layout, eqGains, eqSuggestion.gains, transport.eqChain, *transport.eq,
                  processing),
      loudnessScans(peakRms, levels),
      loudnessProcessor(model, status, messenger, transport.loudnessChain, *transport.loudness, loudnessPresets,
                        loudnessScans, eqProcessor),
      renders(model, status, messenger, transport, conversions, processing, masteringRun, eqPasses, compressorPasses,
              loudnessPasses, [this] { return folder(); }),
      eqPasses(model, status, renders, eqProcessor, eqCopy),
      compressorPasses(model, status, renders, compressor, transport),
      loudnessPasses(model, status, renders, loudnessProcessor),
      keptSettings(loudnessPresets, compressorLayout, soundDevices, eqProcessor),
      lifetime([this] { close(); },
               [this] {
                 // The folder is asked for when the callback runs, not when it is built, so the
                 // message names the options file of the folder in use at that moment.
                 status.report("QELM Options : Options file replaced with the defaults: " + folder().optionsFile());
               }),
      options(model, status, messenger, clock, keptSettings, lifetime, [this] { return folder(); }),
      optionsPage(model, status, inputs, messenger, options, startup, loudnessPresets, lifetime,
                  [this] { return folder(); }),
      huntRepeat(model),
      compressor(model, status, compressorBands, compressorLayout, compressorSuggestion, transport, eqProcessor,
                 huntRepeat, grids.agcGrid(), status.compressorStatusLabel(),
                 {eqProcessor.autoLowerGain, eqProcessor.autoRewind, loudnessProcessor.meters.saveProcessorTimeBox()}),
      statusLabels(processing, status.compressorStatusLabel(), status.loudnessStatusLabel(), compressor),
      presets(model, status, messenger, huntRepeat, eqProcessor),
      masteringOptions(model, transport.showFileName),
      matchReferenceSetting(masteringOptions.matchReference, "MatchReferenceLoudness", true, status, startup.folder()),
      masterDisplay(model, analyser.counterLabel()),
      processorResults(compressor, huntRepeat, loudnessProcessor, peakRms),
      document(model, status, slots, layout, eqSuggestion, texts, compressorLayout, compressorSuggestion,
               processorResults),
      masteringProcessors(renders, transport, eqProcessor, compressor, loudnessProcessor),
      finishing(status, messenger, clock, converter, lufs, peakRms, document, masteringProcessors, masteringOptions,
                masterDisplay, sequencer),
      sequencer(model, status, messenger, clock, masteringRun, masteringProcessors, document, finishing, masteringOptions,
                masterDisplay, batchList, masteringStart, [this] { return folder(); }),
      masteringStart(model, status, messenger, slots, slotCommands, analyser, analyzerFile, converter, lufs, sequencer,
                     masteringOptions, masterDisplay, [this] { return folder(); }),
      batchList(model, status, messenger, sequencer, [this] { return folder(); }),
      firium(model, status, messenger, slots, layout, eqSuggestion, slotCommands),
      reports(model, status, slots, layout, eqSuggestion, compressorLayout, compressorSuggestion,
              recalculation.deviation, grids, slotCharts, compressor, huntRepeat),
      analysisOptions(model),
      loudnessScanOptions(model) {
  // Runs after the last member is built, so the callbacks set there may reach any part.
  wire();
}

// Members go in reverse order of declaration. `alwaysTimer` is declared before the recalculation
// and the analyser it reaches through `timerSurroundings`, so it outlives both and must not tick
// by then; close() is what stops it.
Session::~Session() = default;

void Session::wire() {
  masteringRun.listenTo(renders);
  options.applied = [this] { storedSettingsApplied(); };
  // These parts are passed together because their links run in both directions and cannot all be
  // made by constructor arguments.
  wireSuggestions({layout, eqSuggestion, loudnessCurves, recalculation, grids, slotCharts, texts});
  status.addActivity("conversion", [this] { return converter.running(); });
  // Two scanners share one activity name: with the LUFS scanner idle and the peak and RMS scan
  // running, the answer is still true. The functions read the live state at each call, so nothing
  // has to be registered or cleared when a job starts or ends.
  status.addActivity("loudness scan", [this] { return lufs.running() || peakRms.running(); });
  status.addActivity("render", [this] { return renders.active(); });
}

// What the lists a load restores silently select, and the on-target time it ticks, are put in force.
// Start-up, which holds the loading flag, applies the layouts and recalculates once its engines stand;
// any other load does so here, with one recalculation.
void Session::storedSettingsApplied() {
  // This and the next call stand before the loading test because start-up needs them as well;
  // below the return they would be skipped there.
  loudnessPresets.SelectLimiterPreset();
  compressor.takeLoadedOnTargetTime();
  if (status.settingsLoading) return;
  // The batch has to be a named local: it lasts to the end of the function and so covers both
  // selections and the change report. An unnamed temporary would end at its own semicolon.
  const SuggestionInputs::Batch once(inputs);
  layout.selectStored();
  compressorLayout.selectStored();
  // Reported unconditionally, so the recalculation does not depend on whether either selection
  // reported a change itself.
  inputs.changed();
}

// Both folderFor() and start() take their list from here, which keeps a folder looked up
// beforehand the same as the one start-up is offered. An executable "/opt/q/sonvarra" gives
// "/opt/q"; an empty path gives ".", the current directory. An unset QELM_HOME is passed on as an
// empty string.
QVector<FolderCandidate> Session::candidates(const QString& executablePath) {
  const QString exeDir = executablePath.isEmpty() ? QString(".") : QFileInfo(executablePath).absolutePath();
  return programFolderCandidates(qEnvironmentVariable("QELM_HOME"), QDir::homePath(), exeDir);
}

ProgramFolder Session::folderFor(const QString& explicitHome, const QString& executablePath) {
  return locateProgramFolder(explicitHome, candidates(executablePath), executablePath);
}

// Refusals come in the order of `named`, and a path listed under two roles is judged once for
// each. An empty result means that no path was refused.
QStringList workingFolderRefusals(const QString& explicitHome, const QString& executablePath,
                                  const QVector<std::pair<QString, QString>>& named) {
  const ProgramFolder folder = Session::folderFor(explicitHome, executablePath);
  QStringList refusals;
  for (const auto& [role, path] : named) {
    // An empty path stands for a file the caller did not name; made absolute, it would no longer
    // be recognisable as empty.
    if (path.isEmpty()) continue;
    // A relative name is resolved against the current directory first: "song.wav" given in "/x" is
    // compared as "/x/song.wav".
    const QString why = workingFolderRefusal(QFileInfo(path).absoluteFilePath(), folder);
    if (!why.isEmpty()) refusals << role + " " + why;
  }
  return refusals;
}

// Meant for one call per session: `closed_` is never reset, so after close() a second start could
// not be closed again.
void Session::start(const QString& explicitHome, const QString& executablePath, bool headless) {
  startup.FormCreate(explicitHome, candidates(executablePath), executablePath);
  startup.FormShow();
  // With a window, activation is left to activate(), which the window calls itself.
  if (headless) startup.FormActivate(false);
  // Started last, so that no tick arrives before the folder and the settings have been dealt with.
  alwaysTimer.start();
}

// Goes through the button's click, so a script's stop takes the same path as the user's.
void Session::userStop() { transport.stopButton().click(); }

void Session::close() {
  if (closed_) return;
  // Set before the work, so a close() that arrives while the closing form runs, for instance
  // through the `lifetime` callback, returns at once.
  closed_ = true;
  alwaysTimer.stop();
  startup.FormClose();
}

}  // namespace qelm
