/*
 * Describes the EQ, compressor and loudness chains by their control names and texts, and joins
 * them to the one sound output, recorder and recording file they share. Buffer hooks pass each
 * filled buffer on to the chain that is heard or rendered, which then triggers its connector. A
 * user stop runs through stopPlayers(), whose two signals frame the shutdown: userStopped before
 * anything closes, stoppedAll once everything is quiet.
 */
#include "processors/transport.h"

#include "core/page_paths.h"

namespace qelm {

namespace {

// Sets no processor, unlike the other two, and so relies on the default in ChainConfig. The
// control names are plain strings with uneven capitals ("VRLed1", "VRled5"), and the compiler will
// not notice a changed letter.
ChainConfig eqConfig() {
  ChainConfig c;
  c.key = "EQ";
  c.page = pages::kEqPlayer;
  c.optionsPage = pages::kEqOptions;
  c.prefix = "DSP-EQ : ";
  c.loadCommandText = "DSP-EQ : Load Audio File.";
  c.menuLoadText = "DSP-EQ : Load File.";
  c.menu = menus::kDspEq;
  c.loadingText = "DSP-EQ : Loading Audio File.";
  c.processingText = "DSP-EQ : Processing Loaded Audio.";
  c.playLoadingText = "DSP-EQ : Play Open File.";
  c.playProcessingText = "DSP-EQ : Processing Audio.";
  c.clearText = "QELM Status : Overflow Cleared.";
  c.sliders = {"SLposition", "SLposition1"};
  c.seekTimer = "SeekTimer";
  c.current = {QStringList{"VLled1", "VLled5"}, QStringList{"VRLed1", "VRled5"}};
  c.latched = {QStringList{"VLled2"}, QStringList{"VRled2"}};
  c.displayCurrent = {QStringList{"LLsptr1"}, QStringList{"LRsptr1"}};
  c.displayLatched = {QStringList{"LLsptr2"}, QStringList{"LRsptr2"}};
  c.run = {QStringList{"VLled6"}, QStringList{"VRled6"}};
  c.maxPeakLabels = {"EqMaxpeak", "EQMAxPeak1"};
  c.displays.page = c.page;
  c.displays.spectrogramPage = pages::kSpectrogram;
  c.displays.levels = {"Ll1", "Lr1"};
  c.displays.meters = {"MMMeter1", "MMMeter2"};
  c.displays.oscilloscopes = {"MMOscope1", "MMOscope2"};
  c.displays.spectrograms = {"MMSpectrogram1", "MMSpectrogram2"};
  c.peakLimit = 32765;
  c.displayFrames = 11025;
  c.renderFactor = 4;
  c.normaliseName = "DSPEQnormalizePlay";
  return c;
}

// Fields left out keep their ChainConfig defaults: this chain names spectra but no meters or
// spectrograms, and no run labels.
ChainConfig compressorConfig() {
  ChainConfig c;
  c.processor = Processor::Compressor;
  c.key = "C";
  c.page = pages::kCompressorPlayer;
  c.optionsPage = pages::kCompressorOptions;
  c.prefix = "DSP-Compressor : ";
  c.loadCommandText = "DSP-Compressor : Load Audio File.";
  c.loadingText = "DSP-Compressor : Load Open File.";
  c.processingText = "DSP-Compressor : Processing Audio.";
  c.playFirstText = "DSP-Compressor : Play.";
  c.playLoadingText = "DSP-Compressor : Play Open File.";
  c.playProcessingText = "DSP-Compressor : Play Processing Audio.";
  c.clearText = "DSP-Compressor : Audio Overflow Cleared.";
  c.sliders = {"CSLposition"};
  c.seekTimer = "CSeekTimer";
  c.current = {QStringList{"CVLled1"}, QStringList{"CVRLed1"}};
  c.latched = {QStringList{"CVLled2"}, QStringList{"CVRled2"}};
  c.displayCurrent = {QStringList{"CLLspect1"}, QStringList{"CLRspect1"}};
  c.displayLatched = {QStringList{"CLLspect2"}, QStringList{"CLRspect2"}};
  c.maxPeakLabels = {"CMaxPeakC"};
  c.displays.page = c.page;
  c.displays.levels = {"ClevelL", "ClevelR"};
  c.displays.oscilloscopes = {"COscopeL", "COscopeR"};
  c.displays.spectra = {"CSpectrumL", "CSpectrumR"};
  c.peakLimit = 32766;
  c.displayFrames = 8820;
  c.renderFactor = 8;
  c.normaliseName = "DSPcompressorNormalizePlay";
  return c;
}

ChainConfig loudnessConfig() {
  ChainConfig c;
  c.processor = Processor::Loudness;
  c.key = "L";
  c.page = pages::kLoudnessPlayer;
  c.optionsPage = pages::kLoudnessOptions;
  c.prefix = "DSP-Loudness : ";
  c.loadCommandText = "DSP-Loudness : Load Audio File.";
  c.loadingText = "DSP-Loudness : Load Open File.";
  c.processingText = "DSP-Loudness : Processing Audio.";
  c.playLoadingText = "DSP-Loudness : Play Open File.";
  c.playProcessingText = "DSP-Loudness : Processing Audio.";
  c.clearText = "QELM Status : Audio Overflow Cleared.";
  c.sliders = {"LSLposition"};
  c.displays.page = c.page;
  c.displays.levels = {"LlevelL", "LlevelR"};
  c.displays.meters = {"LMeterL", "LmeterR"};
  c.displays.oscilloscopes = {"LOscopeL", "LOscopeR"};
  c.seekTimer = "Lseektimer";
  c.current = {QStringList{"LVLled1"}, QStringList{"LVRLed1"}};
  c.latched = {QStringList{"LVLled2"}, QStringList{"LVRled2"}};
  c.displayCurrent = {QStringList{"LLLscope1"}, QStringList{"LLRscope1"}};
  c.displayLatched = {QStringList{"LLLscope2"}, QStringList{"LLRscope2"}};
  c.maxPeakLabels = {"LMaxPeakC"};
  c.peakLimit = 0;
  c.displayFrames = 8820;
  c.renderFactor = 4;
  // Set for this chain alone; the EQ and the compressor keep the default.
  c.endStopsAllChains = false;
  c.normaliseName = "DSPloudnessNormalizePlay";
  return c;
}

}  // namespace

// One shared object, made at the first call and kept until the program ends, so the transport can
// hold a reference and call it without a null test.
MasteringStop& MasteringStop::none() {
  struct None final : MasteringStop {
    void stopMastering() override {}
  };
  static None none;
  return none;
}

Transport::Transport(ControlModel& model, Status& status, ProcessingState& processing, Messenger& messenger,
                     const Clock& clock, SoundDevices& devices, FileConversions& conversions, MasteringStop& mastering,
                     std::function<ProgramFolder()> folder)
    : output(devices),
      showFileName(
          model.checkBox({"ShowAudioFilename1", "Show Audio Filename on Top Row", pages::kProgramOptions, ""}, false)),
      status_(status),
      mastering_(mastering) {
  // Captures the constructor's arguments by reference, so it must not be kept beyond the
  // constructor.
  auto make = [&](ChainConfig config, Chain& chain) {
    auto t = std::make_unique<ChainTransport>(std::move(config), chain, output, model, status, processing, messenger,
                                              clock, conversions, *this, folder, showFileName);
    // A stop made at a single chain is passed on as the transport's own signal, so it ends
    // automatic sequences just as the Stop button does.
    connect(t.get(), &ChainTransport::stoppedByUser, this, &Transport::userStopped);
    // Until a processor gives the chain its own control step, the step latches the indicators.
    t->controlStep = [raw = t.get()] { raw->latchIndicators(false); };
    return t;
  };
  // All three must exist before a hook below can run, because listening() and the close hook use
  // each of them untested.
  eq = make(eqConfig(), eqChain);
  compressor = make(compressorConfig(), compressorChain);
  loudness = make(loudnessConfig(), loudnessChain);

  output.soundCardFeed.onBufferFilled = [this](Sample*, int) {
    if (ChainTransport* t = listening()) t->triggerConnector();
  };
  // The pointer is loaded once and then tested and used, so a setRendering(nullptr) in between
  // cannot turn it null after the test.
  output.recorder.onBufferFilled = [this](Sample*, int) {
    if (ChainTransport* t = rendering_.load()) t->triggerConnector();
  };
  // Without a rendering chain the answer is false: no input has ended.
  output.recorder.onInputEnded = [this] {
    ChainTransport* t = rendering_.load();
    return t && t->inputEnded();
  };
  // The file does not know which chain was writing to it, so all three are told.
  output.recordingFile.onClose = [this] {
    for (ChainTransport* t : {eq.get(), compressor.get(), loudness.get()}) t->renderEnded();
  };

  // The button stops players, recorder and mastering through stopAll(); the menu command below
  // reports its text and asks only the mastering to stop.
  stopButton_ = &model.button({"", "Stop", "", ""});
  stopButton_->setReaction([this] { stopAll(); });
  model.menuCommand(
      "Files", "Stop Processing",
      status_.reporting("QELM Status : *** User Stopped QELM Processing ***", [this] { mastering_.stopMastering(); }));
}

Transport::~Transport() {
  // The hook leads into a RenderRunner, which may already be gone when the transport is destroyed,
  // so it is cleared before the stop that could call it.
  output.recorder.onStop = nullptr;
  output.recorder.stop();
}

// Compares the connected source with each chain's ring by address. Any other source, or none,
// gives null, and the sound card hook then does nothing.
ChainTransport* Transport::listening() {
  AudioSource* in = output.connected();
  for (ChainTransport* t : {eq.get(), compressor.get(), loudness.get()})
    if (in == &t->chain().ring) return t;
  return nullptr;
}

void Transport::stopAllChains() {
  eq->stop();
  compressor->stop();
  loudness->stop();
}

void Transport::stopAll() {
  status_.report("QELM Status : Analyzing *** User Stop ***");
  status_.SetBusy();
  // The flag and the mastering stop come before the players are stopped, so a run has been told to
  // end by the time its chains fall silent.
  status_.stop = true;
  mastering_.stopMastering();
  stopPlayers();
  status_.report("QELM Status : User STOP.");
  status_.EndProcessing();
}

void Transport::stopPlayers() {
  // Must come first: Renders ends the sequences here and marks the runner as stopped by the user.
  // If the recorder closed before that, a return set off by the closing could still convert the
  // recording and start a second pass.
  Q_EMIT userStopped();
  output.soundOut.close();
  output.soundOut.silence();
  for (Chain* c :
       {static_cast<Chain*>(&eqChain), static_cast<Chain*>(&compressorChain), static_cast<Chain*>(&loudnessChain)})
    c->stopReaders();
  // The recorder closes before the file it writes into, the same order as in
  // RenderRunner::releaseWriter().
  output.recorder.close();
  output.recordingFile.stop();
  for (ChainTransport* t : {eq.get(), compressor.get(), loudness.get()}) t->forget();
  for (ChainTransport* t : {eq.get(), compressor.get(), loudness.get()}) t->resetProgressBars();
  // Comes last because Renders clears the running passes on it; a return during the shutdown above
  // still needs its pass to be recognised.
  Q_EMIT stoppedAll();
}

}  // namespace qelm
