#include "app/startup_steps.h"

#include <QFileInfo>

#include "core/settings_file.h"
#include "core/short_date.h"
#include "suggest/iso226.h"

namespace qelm {

void SessionStartupSteps::loadOptions(const ProgramFolder& folder) {
  // A folder with neither the options file nor our settings file is laid out by this start: it
  // gets our settings' new defaults; an older folder keeps the old ones.
  const bool newFolder = !QFileInfo::exists(folder.optionsFile()) && !SettingsFile(SettingsFile::in(folder)).exists();
  p_.analyser.methodSetting().load(newFolder);
  p_.matchReference.load(newFolder);
  // A program folder named on the command line or by $QELM_HOME may be new, and so is the user's
  // folder an installed program lays out at its first start: they get the defaults, without the
  // damaged-file procedure a lost options file of an installed program goes through.
  const QString kind = folder.kind;
  if (!QFileInfo::exists(folder.optionsFile()) && (kind == "(Home)" || kind == "(QELM_HOME)" || kind == "(User)")) {
    p_.options.RestoreDefaults();
    p_.options.writeFile();
    return;
  }
  p_.options.LoadOptions();
}

void SessionStartupSteps::initialiseEngines() {
  p_.loudnessCurves.BuildLoudnessCurves();
  p_.compressorSuggestion.SuggestCompressorSettings();
}

void SessionStartupSteps::loadWeightingSpectrum(const ProgramFolder& folder) {
  // The weighting spectrum is the program's own data: a folder without it gets it written.
  const QString path = folder.root + "EQ.qlz";
  if (!QFileInfo::exists(path)) {
    p_.slots.buffer = iso226WeightingRecord();
    p_.slots.buffer.date = shortDateToday();
    p_.analyzerFile.WriteAnalyzerFile(path);
  }
  p_.loudnessCurves.LoadWeightingSpectrum(path);
}

void SessionStartupSteps::resetQFactors() {
  p_.eqSuggestion.qFactorEdit().setText("35", Notify::Silent);
  p_.slotCharts.qFactorEdit().setText("35", Notify::Silent);
}

void SessionStartupSteps::showSetup() {
  p_.compressorLayout.xo.fill(5);
  p_.compressorLayout.applySelected();
  p_.compressor.initialise();  // hunting mode on the layout's bands
}

void SessionStartupSteps::createFrequencies() {
  p_.grid.create();
  p_.grid.copyTo(p_.slots.buffer.spectrum);
}

void SessionStartupSteps::clearSlots() {
  p_.slots.setSourceName({});
  p_.slots.setReferenceName({});
}

void SessionStartupSteps::selectBandLayout() { p_.layout.SelectBandLayout(); }

void SessionStartupSteps::showFileBrowser(const ProgramFolder& folder) {
  p_.browser.setHome(p_.options.hasAudioFolder() ? p_.options.audioFolder : folder.sources());
  p_.browser.Home();
}

namespace {
bool anyChainPulled(const Transport& t) { return t.eq->pulled() || t.compressor->pulled() || t.loudness->pulled(); }
}  // namespace

// A chain that plays keeps its filters; otherwise the layout in force is checked against the
// selected entry (and applied when they differ).
void SessionStartupSteps::compressorSetUp() {
  if (!anyChainPulled(p_.transport)) p_.compressorLayout.selectStored();
}

void SessionStartupSteps::resetCompressorBands() {
  if (!anyChainPulled(p_.transport)) p_.compressor.clearLevelRecords();
}

void SessionStartupSteps::stopWork() {
  if (p_.sequencer.running()) p_.sequencer.StopMastering();
  p_.sequencer.stepTimer.stop();
  p_.sequencer.batchTimer.stop();
  p_.transport.stopAllChains();
}

int SessionStartupSteps::storedDevice() const { return p_.options.storedDevice >= -1 ? p_.options.storedDevice : -2; }

// A chosen device is kept for the options file; the loudness suggestion and the loaded loudness
// file's scans are made again.
void SessionStartupSteps::deviceChosen(int device) {
  p_.options.storedDevice = device;
  p_.levels.ComputeLevelStatistics();
  if (p_.slots.sourceLoaded() && p_.slots.referenceLoaded()) p_.levels.computeLevelOffset();
  p_.texts.WriteSuggestionTexts();
  p_.loudness.rescanLoaded();
}

}  // namespace qelm
