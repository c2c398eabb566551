#include "app/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/numbers.h"
#include "core/short_date.h"
#include "dsp/processor_options.h"
#include "suggest/iso226.h"
#include "suggest/suggestion_wiring.h"

namespace qelm {

Session::Session(Dialogs* dialogs, double timeScale)
    : messenger(dialogs),
      clock(timeScale),
      status(model, messenger, clock),
      systemInfo(model, messenger),
      alwaysTimer(model, status, systemInfo, clock),
      startup(model, status, inputs, messenger, systemInfo, alwaysTimer.decimalsLabel(), clock, &soundDevices),
      about(model),
      layout(model, status, inputs, grid, eqGains),
      slots(model, processing),
      converter(model, status, messenger, clock, [this] { return startup.folder(); }),
      lufs(model, status, messenger, clock, converter, [this] { return startup.folder(); }),
      analyzerFile(model, status, messenger, slots),
      analysisSurroundings(masteringOptions, transport, masterDisplay, batchList, recalculation),
      analyser(model, status, messenger, slots, grid, analyzerFile, systemInfo.memoryScan, analysisSurroundings,
               startup.folder()),
      transfers(model, status, slots),
      browser(model, status, systemInfo, analyzerFile, transfers, startup.folder()),
      slotCommands(model, status, inputs, messenger, slots, transfers, analyzerFile, analyser, browser,
                   startup.folder()),
      batch(model, status, inputs, messenger, slots, transfers, analyzerFile, analyser, browser, slotCommands,
            startup.folder()),
      fullData(model, status, inputs, messenger, slots, layout, startup.folder()),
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
      transport(model, status, processing, messenger, clock, soundDevices, conversions, [this] { return folder(); }),
      stageDisplay(masterDisplay),
      eqProcessor(model, status, inputs, layout, eqGains, transport.eqChain, *transport.eq, processing),
      loudnessProcessor(model, status, messenger, transport.loudnessChain, *transport.loudness, loudnessPresets),
      renders(model, status, messenger, transport, eqProcessor, conversions, processing, stageDisplay,
              [this] { return folder(); }),
      options(model, status, messenger, clock, [this] { return folder(); }),
      optionsPage(model, status, inputs, messenger, options, startup, [this] { return folder(); }),
      huntRepeat(model),
      compressor(model, status, compressorBands, compressorLayout, compressorSuggestion, transport, huntRepeat,
                 grids.agcGrid(), status.compressorStatusLabel(),
                 {eqProcessor.autoLowerGain, eqProcessor.autoRewind, loudnessProcessor.meters.saveProcessorTimeBox()}),
      statusLabels(processing, status.compressorStatusLabel(), status.loudnessStatusLabel(), compressor),
      presets(model, status, messenger),
      previewPlayer(soundDevices),
      masteringOptions(model, transport.showFileName),
      masterDisplay(model, analyser.counterLabel()),
      document(model, status, slots, layout, eqSuggestion, texts, compressorLayout, compressorSuggestion),
      masteringProcessors(renders, transport, eqProcessor),
      finishing(status, messenger, clock, converter, lufs, peakRms, document, masteringProcessors, masteringOptions,
                masterDisplay),
      sequencer(model, status, messenger, clock, processing.stages, masteringProcessors, document, finishing,
                masteringOptions, masterDisplay, [this] { return folder(); }),
      masteringStart(model, status, messenger, slots, slotCommands, analyser, analyzerFile, converter, sequencer,
                     masteringOptions, masterDisplay, [this] { return folder(); }),
      batchList(model, status, messenger, sequencer, [this] { return folder(); }),
      firium(model, status, messenger, slots, layout, eqSuggestion, slotCommands),
      reports(model, status, slots, layout, eqSuggestion, compressorLayout, compressorSuggestion,
              recalculation.deviation, grids, slotCharts, compressor, huntRepeat),
      analysisOptions(model),
      loudnessScanOptions(model) {
  wire();
}

Session::~Session() = default;

void Session::wire() {
  startup.hooks.createFrequencies = [this] {
    grid.create();
    grid.copyTo(slots.buffer.spectrum);
  };
  startup.hooks.clearSlots = [this] {
    slots.setSourceName({});
    slots.setReferenceName({});
  };
  startup.hooks.selectBandLayout = [this] { layout.SelectBandLayout(); };
  startup.hooks.initialiseEngines = [this] { initialiseSuggestionTables(); };
  startup.hooks.loadWeightingSpectrum = [this] { loadWeightingSpectrum(); };

  wireSuggestions({layout, eqSuggestion, loudnessCurves, recalculation, grids, slotCharts, texts});
  compressorSuggestion.resetBandState = [this](int b) { compressorBands.resetBandState(b); };
  compressorSuggestion.settingsSuggested = [this](const auto& s) { compressorBands.applySuggestion(s); };
  startup.hooks.showSetup = [this] {
    compressorLayout.xo.fill(5);
    compressorLayout.applySelected();
    compressor.initialise();  // hunting mode on the layout's bands
  };
  analyser.refreshSuggestionGrids = [this] { grids.RefreshSuggestionGrids(); };
  // Every audio file the analysis reads goes through the converter: a 16-bit 44100 Hz stereo WAV in Temp.
  analyser.convertToWav = [this](const QString& source, const QString& destination, bool normalise) {
    QFile::remove(destination);
    QDir().mkpath(QFileInfo(destination).absolutePath());
    return converter.ConvertToWav(source, destination, normalise, 16, "." + QFileInfo(source).suffix()) ? destination
                                                                                                        : QString();
  };
  status.addActivity("conversion", [this] { return converter.running(); });
  status.addActivity("loudness scan", [this] { return lufs.running() || peakRms.running(); });
  wireProcessors();
  wireOptions();
  wireMastering();
}

void Session::wireMastering() {
  transport.stopSequencer = [this] { sequencer.StopMastering(); };
  analyser.stopMastering = [this] { sequencer.StopMastering(); };
  DocumentProcessorValues& v = document.values;
  v.agcMeasured = [this](int m) {
    const auto& b = compressor.results().bands[std::size_t(m)];
    return std::array<double, 2>{b[0].average, b[1].average};
  };
  v.agcKept = [this](int m) {
    const auto& b = compressor.results().bands[std::size_t(m)];
    return std::array<double, 2>{b[0].keptThreshold, b[1].keptThreshold};
  };
  v.huntingRepeats = [this] { return compressor.results().repeatCount; };
  v.huntingRepeatLimit = [this] { return huntRepeat.limit(); };
  v.inputLevel = [this] { return compressor.faders.inputLevelText.text(); };
  v.inputBalance = [this] { return compressor.faders.inputBalanceText.text(); };
  v.preGainText = [this] { return loudnessProcessor.keptGainText; };
  v.balanceGain = [this] { return loudnessProcessor.keptPreGain; };
  v.loudnessGain = [this] { return peakRms.result().gain; };
  masteringProcessors.compressorHuntingOff = [this] { compressor.huntingModeOff(); };
  masteringProcessors.clearCompressorWorkingValues = [this] { compressor.clearBandWorkingValues(); };
  masteringProcessors.clearLoudnessWorkingValues = [this] {
    loudnessProcessor.balancePending = 0;
    loudnessProcessor.gainPending = 0;
  };
  masteringProcessors.resetCompressorAndLoudnessFaders = [this] {
    for (TrackBar* f : {&compressor.faders.inputLevel, &compressor.faders.inputBalance, &compressor.faders.outputLevel,
                        &compressor.faders.outputBalance})
      f->setPosition(0);
    loudnessProcessor.setGain(0);
    loudnessProcessor.setBalance(0);
  };
}

void Session::wireOptions() {
  browser.playPreview = [this](const QString& path) {
    if (!previewPlayer.play(path)) status.report("QELM Status : No sound device to play " + path + ".");
  };
  crossovers_.fill(20000);
  OptionsBindings& b = options.bindings;
  b.loudnessMode = [this] { return loudnessPresets.mode(); };
  b.compressorName = [this] { return compressorLayout.name; };
  b.compressorBands = [this] { return compressorLayout.bands; };
  b.crossover = [this](int i) { return i <= 11 ? compressorLayout.xo[i] : crossovers_[i]; };
  b.setCrossover = [this](int i, double v) {
    if (i <= 11)
      compressorLayout.xo[i] = v;
    else if (i <= 21)
      crossovers_[i] = v;
  };
  b.setCompressorLayout = [this](const QString& name, int bands) {
    compressorLayout.name = name;
    if (bands >= 1 && bands <= 8) compressorLayout.bands = bands;
  };
  b.device = [this] { return soundDevices.count() > 0 ? soundDevices.selected() : -1; };
  auto equalisersOn = [this] {
    if (!eqProcessor.isEnabled()) eqProcessor.toggleEnabled();
  };
  b.restoreProcessors = equalisersOn;
  presets.enableEqualisers = equalisersOn;
  presets.setRepeatLimit = [this](int limit) { huntRepeat.set(limit); };
  b.restart = [this] {
    if (restartProgram) restartProgram();
  };
  restartProgram = [this] {
    status.report("QELM Options : Options file replaced with the defaults: " + folder().optionsFile());
  };
  exitProgram = [this] { close(); };
  optionsPage.exitProgram = [this] {
    if (exitProgram) exitProgram();
  };
  optionsPage.executable = [this] { return executable_; };
  optionsPage.soundcardReset = [this] {
    loudnessPresets.SelectLoudnessTarget();
    if (loudnessPresets.rescanLoaded) loudnessPresets.rescanLoaded();
  };
  messenger.setDefaultFolder([this] {
    return options.audioFolder != "None." && QFileInfo(options.audioFolder).isDir() ? options.audioFolder : QString();
  });
  startup.hooks.loadOptions = [this] { loadOptionsAtStart(); };
  // A chosen device is kept for the options file; the loudness suggestion and the loaded loudness
  // file's scans are made again.
  startup.hooks.deviceChosen = [this](int device) {
    options.storedDevice = device;
    levels.ComputeLevelStatistics();
    if (slots.sourceLoaded() && slots.referenceLoaded()) levels.computeLevelOffset();
    texts.WriteSuggestionTexts();
    ChainTransport& l = *transport.loudness;
    if (l.loaded() && l.beforeOpen && !l.workingCopy.isEmpty()) l.beforeOpen(l.workingCopy);
  };
  startup.hooks.storedDevice = [this] { return options.storedDevice >= -1 ? options.storedDevice : -2; };
}

void Session::loadOptionsAtStart() {
  analyser.methodSetting().load();
  // A program folder named on the command line or by $QELM_HOME may be new, and so is the user's
  // folder an installed program lays out at its first start: they get the defaults, without the
  // damaged-file procedure a lost options file of an installed program goes through.
  const QString kind = folder().kind;
  if (!QFileInfo::exists(folder().optionsFile()) && (kind == "(Home)" || kind == "(QELM_HOME)" || kind == "(User)")) {
    options.RestoreDefaults();
    options.writeFile();
    return;
  }
  options.LoadOptions();
}

void Session::wireProcessors() {
  auto mastering = [this] { return status.masteringActive == 1; };
  conversions.convertToWav = [this](const QString& source, const QString& destination, bool normalise, int bits,
                                    const QString& extension) {
    return converter.ConvertToWav(source, destination, normalise, bits, extension);
  };
  conversions.encodeMp3 = [this](const QString& source, const QString& destination, bool normalise,
                                 const QString& extension, bool at320) {
    converter.ForceMp3At320 = at320;
    const bool made = converter.EncodeMp3(source, destination, normalise, Mp3RateOrigin::MasteringBoxes, extension);
    converter.ForceMp3At320 = false;
    return made;
  };
  conversions.lastConverted = [this] { return converter.lastConverted; };
  layout.filtersRebuilt = [this] { eqProcessor.applyFilterItems(); };
  analyser.stopPlayers = [this] { transport.stopPlayers(); };
  transport.eq->controlStep = [this] { eqProcessor.HuntingStep(); };
  transport.eq->automaticMastering = mastering;
  eqProcessor.automaticMastering = mastering;
  eqProcessor.referenceLoaded = [this] { return slots.referenceLoaded(); };
  eqProcessor.suggestedGain = [this](int k) {
    return std::pair<double, double>(eqSuggestion.gains.left[std::size_t(k)], eqSuggestion.gains.right[std::size_t(k)]);
  };
  renders.automaticMastering = mastering;
  renders.copyEqSuggestion = [this] { eqCopy.CopyEqSuggestion(); };
  compressorLayout.filtersChanged = [this] { compressor.applyLayout(); };
  transport.compressor->automaticMastering = mastering;
  compressorSuggestion.agcStarted = [this](const AgcStartValues& start) { compressor.suggestionStarted(start); };
  renders.prepare = [this](RenderKind kind) { compressor.prepareRender(kind); };
  renders.compressorHuntingOff = [this] { compressor.huntingModeOff(); };
  renders.startAgcFromAnalysis = [this] { compressor.startAgcFromAnalysis(); };
  compressor.startHunting = [this] { renders.start(RenderKind::CompressorHunting); };
  compressor.eqChartStep = [this] { eqProcessor.refreshRealtimeChart(); };
  wireLoudness();
  status.addActivity("render", [this] { return renders.active(); });
  wireFullData();
}

void Session::wireLoudness() {
  LoudnessProcessor& l = loudnessProcessor;
  l.scan = [this](const QString& file, bool forBalanceRender) { peakRms.huntLoudness(file, forBalanceRender); };
  lufs.masteringLabels = {&masterDisplay.output, &masterDisplay.endFileMp3};
  l.suggestion = [this] {
    const PeakRmsResult& r = peakRms.result();
    return LoudnessSuggestion{r.balance, r.gain, r.preGain, r.silent};
  };
  l.recomputeSuggestion = [this] { levels.ComputeLevelStatistics(); };
  l.meters.automaticMastering = [this] { return status.masteringActive == 1; };
  l.meters.eqChartRefresh = [this] { eqProcessor.refreshRealtimeChart(); };
  renders.prepareLoudness = [this](RenderKind kind, const QString& input) {
    loudnessProcessor.prepareRender(kind == RenderKind::LoudnessBalance, input);
  };
}

void Session::wireFullData() {
  auto copyCurve = [](const Curve& from, Spectrum& to) {
    to.frequency = from.frequency;
    to.left = from.left;
    to.right = from.right;
  };
  auto copySpectrum = [](const Spectrum& from, Curve& to) {
    to.frequency = from.frequency;
    to.left = from.left;
    to.right = from.right;
  };
  fullData.captureLater = [this, copyCurve](FullData& d) {
    copyCurve(eqSuggestion.parametric, d.spectra[4]);
    copyCurve(eqSuggestion.check, d.spectra[5]);
    copyCurve(compressorSuggestion.compression, d.spectra[6]);
    for (int k = 1; k <= d.bandCount; ++k) {
      d.eqLeft[k] = eqSuggestion.gains.left[k];
      d.eqRight[k] = eqSuggestion.gains.right[k];
    }
    d.compressorBands = std::clamp(compressorLayout.bands, 0, kFullDataMaxCompressorBands);
    for (int m = 1; m <= d.compressorBands; ++m) {
      const auto& b = compressorBands.bands[std::size_t(m)];
      d.compressor[m] = {b[0].keptThreshold, b[1].keptThreshold, b[0].threshold, b[1].threshold, b[0].attack,
                         b[1].attack,        b[0].release,       b[1].release,   b[0].ratio,     b[1].ratio};
    }
  };
  fullData.applyLater = [this, copySpectrum](const FullData& d) {
    copySpectrum(d.spectra[4], eqSuggestion.parametric);
    copySpectrum(d.spectra[5], eqSuggestion.check);
    copySpectrum(d.spectra[6], compressorSuggestion.compression);
    for (int k = 1; k <= d.bandCount; ++k) {
      eqSuggestion.gains.left[k] = float(d.eqLeft[k]);
      eqSuggestion.gains.right[k] = float(d.eqRight[k]);
    }
    if (d.compressorBands >= 1) compressorLayout.bands = d.compressorBands;
    for (int m = 1; m <= d.compressorBands; ++m) {
      auto& b = compressorBands.bands[std::size_t(m)];
      const auto& v = d.compressor[m];
      b[0].keptThreshold = float(v[0]);
      b[1].keptThreshold = float(v[1]);
      b[0].threshold = float(v[2]);
      b[1].threshold = float(v[3]);
      b[0].attack = float(v[4]);
      b[1].attack = float(v[5]);
      b[0].release = float(v[6]);
      b[1].release = float(v[7]);
      b[0].ratio = float(v[8]);
      b[1].ratio = float(v[9]);
    }
  };
  fullData.compressorSetup = [this] {
    if (compressorLayout.filtersChanged) compressorLayout.filtersChanged();
  };
}

void Session::initialiseSuggestionTables() {
  loudnessCurves.BuildLoudnessCurves();
  compressorSuggestion.SuggestCompressorSettings();
}

bool Session::writeWeightingFile(const QString& path) {
  slots.buffer = iso226WeightingRecord();
  slots.buffer.date = shortDateToday();
  return analyzerFile.WriteAnalyzerFile(path);
}

void Session::loadWeightingSpectrum() {
  // The weighting spectrum is the program's own data: a folder without it gets it written.
  const QString path = folder().root + "EQ.qlz";
  if (!QFileInfo::exists(path)) writeWeightingFile(path);
  loudnessCurves.LoadWeightingSpectrum(path);
}

void Session::start(const QString& explicitHome, const QString& executablePath, bool headless) {
  executable_ = executablePath;
  const QString exeDir = executablePath.isEmpty() ? QString(".") : QFileInfo(executablePath).absolutePath();
  startup.FormCreate(explicitHome, programFolderCandidates(qEnvironmentVariable("QELM_HOME"), QDir::homePath(), exeDir),
                     executablePath);
  startup.FormShow();
  if (headless) startup.FormActivate(false);
  alwaysTimer.start();
}

void Session::userStop() {
  for (Control* c : model.findByCaption("Stop"))
    if (auto* b = dynamic_cast<Button*>(c); b && c->page().isEmpty()) return b->click();
  sequencer.StopMastering();
}

void Session::close() {
  if (closed_) return;
  closed_ = true;
  alwaysTimer.stop();
  if (sequencer.running()) sequencer.StopMastering();
  sequencer.stepTimer.stop();
  sequencer.batchTimer.stop();
  transport.stopAllChains();
  startup.FormClose();
}

}  // namespace qelm
