/*
 * Joins the compressor's controls, commands and suggestion values to the band processing that runs
 * where the chain is pulled. The constructor hangs the processing steps into the chain and
 * connects the signals that start, stop or clear the automatic gain control. Settings are written
 * to the shared band state, while one-off actions are posted as requests: a pulled chain applies
 * them before the bands of its next block, and for a stopped chain they are applied here at once.
 * Results come back through a readout that refresh() fetches and shows.
 */
#include "processors/compressor/compressor.h"

#include <QFileInfo>

#include "core/main_thread.h"
#include "core/page_paths.h"
#include "processors/eq/eq_processor.h"

namespace qelm {

namespace {
const char* kMenu = menus::kDspCompressor;
QString bandPage(int k) { return QString("DSP-Compressor Processor/DSP-Compressor Controls/Multiband %1").arg(k); }
// Index 0 is left and 1 is right, the same channel index as in the shared band entries.
const char* kSide[2] = {"L", "R"};
const char* kGroup[2] = {"Left", "Right"};
}  // namespace

Compressor::Compressor(ControlModel& model, Status& status, CompressorBands& bands, CompressorLayout& layout,
                       CompressorSuggestion& suggestion, Transport& transport, EqProcessor& eq,
                       const HuntRepeatLimit& repeat, StringGrid& agcGrid, Label& statusLabel,
                       const CompressorForeignBoxes& foreign)
    : processing(bands.shared, transport.compressorChain, *transport.compressor, repeat),
      faders(model, transport.compressorChain, bands.shared),
      view(model, bands, agcGrid, statusLabel),
      status_(status),
      bands_(bands),
      shared_(bands.shared),
      layout_(layout),
      suggestion_(suggestion),
      transport_(transport),
      eq_(eq),
      chain_(*transport.compressor),
      startThresholdBox_(model.checkBox(
          {"AGCfadersstart", "Auto Compress - Start Threshold  at -2.75 dB", pages::kCompressorOptions, "AGC"}, true)),
      faderResetBox_(model.checkBox(
          {"DSPcompressorfaderreset", "Reset AGC Multiband Faders before Auto Hunting", pages::kCompressorOptions, ""},
          true)),
      huntAtStartBox_(model.checkBox(
          {"c1huntall", "Auto Compress - On Startup turn AGC On (Gain Control)", pages::kCompressorOptions, "AGC"},
          true)),
      onTargetTimes_(agcTimeOptions(model)) {
  // The bank counts bands from 0 and the processing from 1, hence the first + 1 below: a group
  // that starts at bank index 4 arrives as band 5. Since groups run on two threads at once,
  // bandHook() must not rely on another group of the same block having finished.
  CompressorChain& chain = transport.compressorChain;
  // The band routine runs inside the filter bank on groups of bands at once, the groups of a block
  // shared between two threads; the requests of the window side apply before any band of the block.
  chain.bank.setBandStage([this](int first, Sample* const* bands, int count,
                                 int frames) { processing.bandHook(first + 1, bands, count, frames); },
                          [this] { processing.applyRequests(); });
  // These three steps run on the pulling thread, so they may not touch controls directly; what
  // they measured is published and shown later.
  chain_.controlStep = [this] { processing.controlStep(); };
  chain_.displayStep = [this] { processing.displayStep(); };
  chain_.eachBlock = [this] { processing.eachBlock(); };
  // With context_ as the receiver, Qt drops these connections when it is destroyed, so the lambdas
  // do not run on a compressor that is gone.
  QObject::connect(&chain_, &ChainTransport::opened, &context_, [this] {
    // A newly loaded file starts the automatic gain control afresh.
    huntingModeOff();
    // Coming last, this leaves the chain in Hunting mode after each load, whatever the start-up
    // box says; that box is read only in initialise().
    huntingModeOn();
  });
  QObject::connect(&chain_, &ChainTransport::levelRecordsRestart, &context_, [this] { clearLevelRecords(); });
  // During automatic mastering the end of a file must not switch hunting off, because the run
  // itself decides which mode the next render uses.
  QObject::connect(&chain_, &ChainTransport::fileEnded, &context_, [this] {
    if (!chain_.automaticMastering()) huntingModeOff();
  });
  QObject::connect(&chain_, &ChainTransport::playStarted, &context_, [this] { view.showMode(mode()); });
  for (Label* l : chain_.maxPeakLabels()) l->setReaction([this] { chain_.resetIndicators(); });
  // The bands' own controls can post requests without going through post(); this signal gets them
  // applied when no block is running.
  QObject::connect(&bands_, &CompressorBands::requestsPosted, &context_, [this] { requestsPosted(); });

  processing.automaticMastering = [this] { return chain_.automaticMastering(); };
  // The processing calls these from its steps, so they only request the work: the refresh, the
  // status text and the settings display then follow outside the step.
  processing.published = [this] { refreshCall_.request(); };
  processing.report = [this](const char* text) { reports_.request(text); };
  processing.keptThresholdsApplied = [this] { settingsCall_.request(); };
  processing.eqChartStep = [this] { eq_.refreshRealtimeChart(); };
  // The layout's filter set-up and the suggestion's start values reach the processor.
  QObject::connect(&layout_, &CompressorLayout::filtersChanged, &context_, [this] { applyLayout(); });
  QObject::connect(&suggestion_, &CompressorSuggestion::agcStarted, &context_,
                   [this](const AgcStartValues& start) { suggestionStarted(start); });
  mirrorChecked(model.checkBox({"HuntingRepeatCH", "Hunting Mode Repeat Incorrect Rewind from 90% to 10%",
                                pages::kEqOptions, "Hunting"},
                               true),
                processing.repeatRewind);
  mirrorChecked(foreign.lowerGainOnOverflow, processing.autoLowerGain);
  mirrorChecked(foreign.rewindOnOverflow, processing.overflowRewind);
  mirrorChecked(foreign.saveProcessorTime, processing.saveProcessorTime);

  // On-target time: a click asks for more steps than the option a load ticks.
  for (int i = 0; i < 5; ++i) {
    RadioButton* r = onTargetTimes_[std::size_t(i)];
    r->setReaction([this, r, i] {
      // The check matters because a button's reaction may also run when it loses its tick; without
      // it the option being left could overwrite the new time.
      if (r->isChecked()) setRequiredSeconds(status_.settingsLoading ? kLoadedSeconds[i] : kClickedSeconds[i]);
    });
  }
  declareCommands(model);
}

Compressor::~Compressor() {
  for (auto& dsp : transport_.compressorChain.bandHooks) dsp.onBufferFilled = nullptr;
  chain_.controlStep = nullptr;
  chain_.displayStep = nullptr;
  chain_.eachBlock = nullptr;
}

bool Compressor::pulled() const { return chain_.pulled(); }

// A stopped chain has no next block to apply requests, so without this call they would wait until
// play or a render. While the chain is pulled they are left to the band stage, which applies them
// between blocks and not in the middle of one.
void Compressor::requestsPosted() {
  if (!pulled()) processing.applyRequests();
}

// The flags must be stored before requestsPosted(), which on a stopped chain consumes them
// immediately.
void Compressor::post(std::uint32_t flags) {
  shared_.requests.post(flags);
  requestsPosted();
}

// Publishes by hand for a stopped chain, where no control or display step would do it and the
// window would keep its old values.
void Compressor::showNow() {
  if (pulled()) return;  // the next step shows it
  processing.publish();
}

void Compressor::setRequiredSeconds(int seconds) {
  shared_.requiredSeconds = seconds;
  showNow();
}

// Reads the tick directly and uses the loaded times rather than the clicked ones. With no option
// ticked the required time stays as it was.
void Compressor::takeLoadedOnTargetTime() {
  for (int i = 0; i < 5; ++i)
    if (onTargetTimes_[std::size_t(i)]->isChecked()) setRequiredSeconds(kLoadedSeconds[i]);
}

void Compressor::initialise() {
  if (huntAtStartBox_.isChecked()) huntingModeOn();
}

// Rebuilds the filter bank for a new band layout. The file name has to be read before unload()
// clears it, and the chain must be stopped before its readers and kernels are exchanged under the
// pulling thread. Reopening through the chain itself emits no opened signal, so unlike a load it
// does not restart the automatic gain control.
void Compressor::applyLayout() {
  CompressorChain& chain = transport_.compressorChain;
  // 1.
  const QString file = chain.fileName();
  if (pulled()) chain_.stop();
  chain_.resetProgressBars();
  // Only the input faders return to zero; the output faders keep their positions over a layout
  // change.
  faders.inputLevel.setPosition(0);
  faders.inputBalance.setPosition(0);
  // 2. to 4.
  chain.unload();
  // The processing and the chain must agree on the number of bands, so both take it from the
  // layout while nothing is pulled.
  shared_.activeBands = layout_.bands;
  chain.setupBands(layout_.bands, layout_.xo);
  // The active bands' readers take the file they held again.
  if (!file.isEmpty() && QFileInfo::exists(file)) chain.open(file);
}

// Sets the flag in every entry, also those outside the layout, but gives a start threshold only to
// bands 1 to layout_.bands. With four bands, entry 5 is flagged and keeps its old threshold. The
// mode changes last, after flags and thresholds are in place.
void Compressor::huntingModeOn() {
  takeStartValues();
  for (auto& band : shared_.bands)
    for (CompressorChannel& c : band) c.agcFlag = true;
  const float start = startThresholdBox_.isChecked() ? kHuntingOnThreshold : 32767;
  for (int b = 1; b <= layout_.bands; ++b)
    for (CompressorChannel& c : shared_.bands[std::size_t(b)]) c.threshold = start;
  shared_.mode = HuntingMode::Hunting;
}

// The thresholds are left where hunting brought them, so a recording that follows works with the
// values found.
void Compressor::huntingModeOff() {
  takeStartValues();
  for (auto& band : shared_.bands)
    for (CompressorChannel& c : band) c.agcFlag = false;
  shared_.mode = HuntingMode::Record;
}

// Each channel can be restarted alone, which the per-band Hunting buttons use. On a stopped chain
// the values are taken before this returns, so callers must have written new start values first.
void Compressor::takeStartValues(bool left, bool right) {
  processing.takeStartValues(left, right);
  requestsPosted();
}

// Copies the suggestion's averages and targets into the shared entries. takeStartValues() has to
// come after the loop: on a stopped chain it acts at once and would otherwise start from the
// previous suggestion.
void Compressor::suggestionStarted(const AgcStartValues& start) {
  // The threshold-control speed is read with the suggestion's selector factors.
  shared_.controlFactor = float(suggestion_.thresholdControl);
  shared_.startFromSuggestion = start.fromSuggestion;
  for (int b = 0; b < kCompressorEntries; ++b)
    for (int c = 0; c < 2; ++c) {
      CompressorChannel& s = shared_.bands[std::size_t(b)][std::size_t(c)];
      s.startAverage = float(start.averageReduction[std::size_t(b)][std::size_t(c)]);
      // The loop also covers entries that are no bands, such as entry 0; these get target 0 and
      // the table is not read for them.
      s.target = b >= 1 && b <= kCompressorBands ? suggestion_.table[std::size_t(b)][c == 0 ? CLeft : CRight] : 0.f;
    }
  takeStartValues();
}

// Prepares only the two compressor renders; other kinds leave the settings alone. A recording
// switches the gain control off and keeps the thresholds, while a hunting restarts it. Both clear
// counters and records, so figures from an earlier run do not enter the new one.
void Compressor::prepareRender(RenderKind kind) {
  if (kind != RenderKind::CompressorHunting && kind != RenderKind::CompressorRecording) return;
  if (kind == RenderKind::CompressorRecording) {
    huntingModeOff();
    // Runs to the last entry rather than the last band of the layout, so no counts stay behind in
    // bands that a later layout brings back.
    clearCounters(false, 1, kCompressorEntries - 1, true, true);
    post(CompressorRequests::ClearLevels | CompressorRequests::ClearReductions);
    return;
  }
  post(CompressorRequests::RepeatCount);
  // With the box cleared, hunting works on the levels the user has set.
  if (faderResetBox_.isChecked())
    for (TrackBar* f : {&faders.inputLevel, &faders.inputBalance, &faders.outputLevel, &faders.outputBalance})
      f->setPosition(0);
  setAllThresholds(CompressorProcessing::kHuntingStartThreshold);
  huntingModeOn();
  post(CompressorRequests::ClearReductions | CompressorRequests::ClearLevels);
  clearCounters(false, 1, kCompressorEntries - 1, true, true);
}

void Compressor::startAgcFromAnalysis() {
  takeStartValues();
  clearReductionRecords();
}

// Bands outside the layout keep their thresholds.
void Compressor::setAllThresholds(float value) {
  for (int b = 1; b <= layout_.bands; ++b)
    for (CompressorChannel& c : shared_.bands[std::size_t(b)]) c.threshold = value;
}

void Compressor::clearLevelRecords() { post(CompressorRequests::ClearLevels); }

void Compressor::clearReductionRecords() { post(CompressorRequests::ClearReductions); }

// Both band limits are inclusive, and the channel flags choose independently: limits 3 and 3 with
// only right set touch just band 3's right channel. The requests are gathered first and handed
// over once, after the loops.
void Compressor::clearCounters(bool locks, int firstBand, int lastBand, bool left, bool right) {
  for (int b = firstBand; b <= lastBand; ++b)
    for (int c = 0; c < 2; ++c)
      if (c == 0 ? left : right) shared_.requests.clearCounters(b, c, locks);
  requestsPosted();
}

// clearRunning() only stores its requests; the post() that follows also gets them applied.
// showNow() comes last so that a stopped chain publishes the cleared values.
void Compressor::clearBandWorkingValues() {
  for (int b = 0; b < kCompressorEntries; ++b) shared_.requests.clearRunning(b);
  post(CompressorRequests::DoneIndicators | CompressorRequests::OnTargetSeconds | CompressorRequests::RepeatCount);
  showNow();
}

// The settings are shown again because the copy changes the thresholds behind the controls.
void Compressor::applyKeptThresholds() {
  processing.copyKeptThresholds();
  bands_.showSettings();
}

// Fetches the newest readout once and shows everything from that one reference, so the figures in
// the window belong together.
void Compressor::refresh() {
  processing.readout.update();
  const CompressorReadout& r = processing.readout.front();
  const bool running = pulled();
  view.show(r, running);
  // The processing can change the input level by itself, for example to lower the gain after an
  // overflow, and the fader then follows. Comparing first leaves an unchanged fader alone.
  if (faders.inputLevel.position() != shared_.inputLevel.load()) faders.showInputLevel(shared_.inputLevel.load());
  // A refresh that was requested before a stop can arrive after it; without the test it would put
  // the old per cent back on bars that were already reset.
  if (running) chain_.showProgressNow(r.progress, chain_.automaticMastering());
}

// Updates before reading, so a caller need not wait for a refresh. The reference points into the
// readout, and a later update may change what it shows, so copy values that must last.
const CompressorReadout& Compressor::results() {
  processing.readout.update();
  return processing.readout.front();
}

// The menus and the page buttons share the lambdas below, so one action behaves alike in both
// places and only its status text differs. The model keeps the copies, which hold this pointer.
void Compressor::declareCommands(ControlModel& model) {
  auto report = [this](const char* text, std::function<void()> fn) { return status_.reporting(text, std::move(fn)); };
  // Covers the layout's bands and passes locks as true, in contrast to the compression reset
  // below, which passes false, reaches every entry from 1 on and takes no start values.
  auto resetAllAgc = [this] {
    takeStartValues();
    clearCounters(true, 1, layout_.bands, true, true);
    showNow();
  };
  auto resetCompression = [this] {
    clearCounters(false, 1, kCompressorEntries - 1, true, true);
    post(CompressorRequests::ClearReductions | CompressorRequests::OnTargetSeconds);
    // Clears the chain's overflow indicators as well, without a status text of their own.
    chain_.resetIndicators();
    showNow();
  };
  auto resetAllTargets = [this] {
    for (int b = 1; b <= layout_.bands; ++b)
      for (CompressorChannel& c : shared_.bands[std::size_t(b)]) c.keptThreshold = 0;
  };
  auto bandOneThresholdsTo0Db = [this] {
    for (int c = 0; c < 2; ++c) bands_.thresholdSlider(1, c).setPosition(32768);
  };
  // Moves band one's sliders first and then copies their positions to every band of the layout,
  // channel by channel. Reading the position back means the bands get what the slider accepted,
  // should its range limit the value.
  auto resetAllThresholds = [this, bandOneThresholdsTo0Db] {
    bandOneThresholdsTo0Db();
    for (int b = 1; b <= layout_.bands; ++b)
      for (int c = 0; c < 2; ++c)
        shared_.bands[std::size_t(b)][std::size_t(c)].threshold = float(bands_.thresholdSlider(1, c).position());
  };
  auto keptThresholds = [this] { applyKeptThresholds(); };

  model.menuCommand(kMenu, "Threshold 0 dB", bandOneThresholdsTo0Db);
  model.menuCommand(kMenu, "Bypass Compressor On",
                    report("DSP-Compressor : Bypassing Compressor Off.", [this] { shared_.bypass = true; }));
  model.menuCommand(kMenu, "Bypass Compressor Off",
                    report("DSP-Compressor : Bypassing Compressor On.", [this] { shared_.bypass = false; }));
  model.menuCommand(kMenu, "AGC On", report("DSP-Compressor : AGC On.", [this] { huntingModeOn(); }));
  model.menuCommand(kMenu, "AGC Off", report("DSP-Compressor : AGC Off.", [this] { huntingModeOff(); }));
  model.menuCommand(kMenu, "Reset All AGC", report("DSP-Compressor : Reset All AGC.", resetAllAgc));
  model.menuCommand(kMenu, "Reset Multiband AGC", report("DSP-Compressor : Reset AGC.", resetAllAgc));
  model.menuCommand(kMenu, "AGC Reset", report("DSP-Compressor : Reset All Values.", resetCompression));
  model.menuCommand(kMenu, "Reset All Targets", report("DSP-Compressor : Reset All Targets.", resetAllTargets));
  // Clears the kept thresholds of band 1 only, left and right; the command above it does so for
  // the whole layout.
  model.menuCommand(kMenu, "Reset Multiband Target", report("DSP-Compressor : Reset Multiband Targets.", [this] {
                      for (CompressorChannel& c : shared_.bands[1]) c.keptThreshold = 0;
                    }));
  model.menuCommand(kMenu, "Reset All Threshold", report("DSP-Compressor : Reset All Thresholds.", resetAllThresholds));
  model.menuCommand(kMenu, "Reset Multiband Threshold", bandOneThresholdsTo0Db);
  model.menuCommand(kMenu, "Set All Target Threshold", report("DSP-Compressor : Set All Targets.", keptThresholds));

  model.command({"", "Reset All AGC", pages::kCompressorCommands, "AGC"},
                report("DSP-Compressor : AGC Automatic Gain Controls Reset.", resetAllAgc));
  model.command({"", "Reset Compression", pages::kCompressorCommands, "AGC"},
                report("DSP-Compressor : All AGC Automatic Gain Controls Reset.", resetCompression));
  model.command({"", "Reset All Targets", pages::kCompressorCommands, "AGC"},
                report("DSP-Compressor : Reset All Target Thresholds.", resetAllTargets));
  model.command({"", "Reset All Threshold", pages::kCompressorCommands, "AGC"},
                report("DSP-Compressor : Reset Multiband Thresholds.", resetAllThresholds));
  model.command({"", "Set All Th  0 dB", pages::kCompressorCommands, "AGC"}, keptThresholds);

  // Buttons are declared once for every possible band, not just those of the current layout, since
  // the layout can change later without the commands being declared again.
  for (int k = 1; k <= kCompressorBands; ++k) {
    for (int c = 0; c < 2; ++c) {
      const QString side = kSide[c], group = kGroup[c];
      const QString text =
          c == 0 ? QString("DSP-Compressor : Reset Multiband %1 AGC Autoamatic Gain Controls.").arg(k)
                 : QString("DSP-Compressor : Reset Multiband Right %1 AGC Autoamatic Gain Controls.").arg(k);
      // The name is built from side and band, so band 3 on the right is CHuntBtnR3. The lambda
      // holds its own copies of text, k and c, because it runs long after the loop has ended.
      model.command({QString("CHuntBtn%1%2").arg(side).arg(k), "Hunting", bandPage(k), group}, [this, text, k, c] {
        status_.report(text);
        clearCounters(true, k, k, c == 0, c == 1);
        // Every right button and the last left one take their channel's start values.
        if (c == 1 || k == kCompressorBands) takeStartValues(c == 0, c == 1);
        showNow();
      });
      // A kept threshold is written straight to the shared entry; it needs no request.
      model.command({QString("CTargetBtn%1%2").arg(side).arg(k), "Target", bandPage(k), group},
                    [this, k, c] { shared_.bands[std::size_t(k)][std::size_t(c)].keptThreshold = 0; });
      // Works through the slider rather than the shared threshold, so the control itself moves to
      // the new value.
      model.command({QString("CThresh0Btn%1%2").arg(side).arg(k), "Thresh 0", bandPage(k), group},
                    [this, k, c] { bands_.thresholdSlider(k, c).setPosition(32768); });
    }
  }
}

}  // namespace qelm
