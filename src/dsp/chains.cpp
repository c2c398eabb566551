/*
 * Builds three audio graphs from components the derived chains own, and runs them as one unit.
 * Wiring sets each component's input and also records it as a member, so prepare, reset and seek
 * handling reach it without knowing the graph. Audio is pulled from the ring back through peak
 * detector, connector and converter to the mix, and from there to the readers. A chain must be
 * wired and have an active reader before open() or the position queries are used, since these take
 * the first active reader.
 */
#include "dsp/chains.h"

#include <algorithm>
#include <cmath>

namespace qelm {

bool Chain::open(const QString& path) {
  // Closes all readers first, inactive ones too, so none keeps the previous file. If one active
  // reader fails, its message is kept and the readers already opened are closed again: a chain is
  // never left half open.
  error_.clear();
  for (WaveReader* r : allReaders()) r->setFileName(QString());
  for (WaveReader* r : activeReaders()) {
    if (!r->setFileName(path)) {
      error_ = r->lastError();
      unload();
      return false;
    }
  }
  // The active readers have the same file, so the first one's rate holds for all.
  if (converter) converter->setSourceRate(activeReaders().front()->fileSampleRate());
  // Prepared again for the same blocks, nothing is allocated anew: this clears every member.
  prepare(spec_);
  return true;
}

void Chain::unload() {
  for (WaveReader* r : allReaders()) r->setFileName(QString());
}

void Chain::stopReaders() {
  for (WaveReader* r : allReaders()) r->stop();
}

bool Chain::isOpen() { return activeReaders().front()->isOpen(); }
QString Chain::fileName() { return activeReaders().front()->fileName(); }
std::int64_t Chain::lengthFrames() { return activeReaders().front()->lengthFrames(); }
std::int64_t Chain::positionFrames() { return activeReaders().front()->positionFrames(); }
std::int64_t Chain::lengthMs() { return activeReaders().front()->durationMs(); }
std::int64_t Chain::positionMs() { return activeReaders().front()->positionMs(); }

// Moves the active readers together to one frame; then the stages holding audio from the old
// position are told to drop it.
void Chain::seekFrames(std::int64_t frame) {
  for (WaveReader* r : activeReaders()) r->setPositionFrames(frame);
  afterSeek();
}

void Chain::adopt(AudioSource& member) {
  // A component is often wired twice, as input of one link and as stage of the next, and a mixer
  // once per input. Listing it once keeps prepare() and reset() to one call each.
  if (std::find(members_.begin(), members_.end(), &member) == members_.end()) members_.push_back(&member);
}

void Chain::wire(AudioStage& stage, AudioSource& input) {
  stage.setInput(&input);
  adopt(stage);
  adopt(input);
}

void Chain::wire(Mixer& mixer, int index, AudioSource& input) {
  mixer.setInput(index, &input);
  adopt(mixer);
  adopt(input);
}

void Chain::wire(FirBank& bank, AudioSource& input) {
  bank.setInput(&input);
  // The bank is reached through its bands, which the band stages wire.
  adopt(input);
}

// Also publishes the three stages through the base class pointers, which stay null until this has
// run.
void Chain::wireOutput(AudioSource& mix, PcmConverter& converterStage, Connector& connectorStage,
                       PeakDetector& peakStage) {
  wire(converterStage, mix);
  wire(connectorStage, converterStage);
  wire(peakStage, connectorStage);
  wire(ring, peakStage);
  converter = &converterStage;
  connector = &connectorStage;
  peak = &peakStage;
}

void Chain::prepare(const ProcessSpec& spec) {
  spec_ = spec;
  for (AudioSource* m : members_) m->prepare(spec);
}

void Chain::resetComponents() {
  for (AudioSource* m : members_) m->reset();
}

void Chain::afterSeek() {
  // A member without latency is left alone. The others are only asked to reset, and only when they
  // are stages.
  for (AudioSource* m : members_)
    if (m->latency() > 0)
      if (auto* stage = dynamic_cast<AudioStage*>(m)) stage->requestReset();
}

EqChain::EqChain() {
  // Both readers open the same file: one feeds the left equaliser path, the other the right, and
  // the mixer joins them again.
  activeReaders_ = allReaders_ = {&MMWaveFileL, &MMWaveFileR};
  wire(Vl1, MMWaveFileL);
  wire(Vr1, MMWaveFileR);
  Vl1.setPanning(-16384);
  Vr1.setPanning(16384);
  wire(EQl, Vl1);
  wire(EQr, Vr1);
  wire(WaveMixer1, 0, EQl);
  wire(WaveMixer1, 1, EQr);
  wire(MMDSPInterfaceEQ, WaveMixer1);
  wireOutput(MMDSPInterfaceEQ, MMPCMConverter1, Connector_, MMPeakDetect1);
}

CompressorChain::CompressorChain() {
  for (auto& r : MMWaveFileC) allReaders_.push_back(&r);
  // The sound of each band comes from the bank, fed by Cv[0] alone. The FIRFilter stages are wired
  // too, but no later stage reads them; they supply the taps for the bank.
  wire(bank, Cv[0]);
  for (int n = 0; n < kBands; ++n) {
    wire(Cv[n], MMWaveFileC[n]);
    wire(FIRFilter[n], Cv[n]);
    wire(MMDSPInterface[n], bank.band(n));
    // Bands fill two mixers of four inputs: n = 5 goes to input 1 of MMWaveMixer2.
    wire(n < 4 ? MMWaveMixer1 : MMWaveMixer2, n % 4, MMDSPInterface[n]);
  }
  wire(MMWaveMixer3, 0, MMWaveMixer1);
  wire(MMWaveMixer3, 1, MMWaveMixer2);
  wire(Coutvol1, MMWaveMixer3);
  wireOutput(Coutvol1, MMPCMConverter2, MMConnector1, MMPeakDetect2);
  std::array<double, 12> xo{};
  xo[1] = 0;
  xo[2] = 22050;
  // Starts with one band, which also puts the first reader into the active list.
  setupBands(1, xo);
}

void CompressorChain::setupBands(int n, const std::array<double, 12>& xo) {
  // A count of 0 becomes 1 and 12 becomes 8. The active readers are then the first bands_ ones; a
  // band that becomes active here gets its file at the next open().
  bands_ = std::clamp(n, 1, kBands);
  activeReaders_.assign(allReaders_.begin(), allReaders_.begin() + bands_);
  // Crossovers are rounded to whole Hz, so 249.6 becomes 250 in both bands that meet there.
  auto at = [&](int m) { return double(std::lround(xo[std::size_t(m)])); };
  for (int k = 1; k <= kBands; ++k) {
    FirFilter& f = FIRFilter[k - 1];
    f.setEnabled(false);
    // (gain dB, Hz): band k passes xo[k]..xo[k+1]; bands outside the layout have no response.
    std::vector<std::pair<double, double>> response;
    // Two points at one frequency make a vertical edge. With three bands, band 2 rises at xo[2]
    // and falls at xo[3]; a single band ignores xo.
    if (k > bands_)
      response = {};
    else if (bands_ == 1)
      response = {{-0.2, 0}, {-0.2, 20000}, {-96, 22050}};
    else if (k == 1)
      response = {{-0.2, 0}, {-0.2, at(2)}, {-96, at(2)}, {-96, 22050}};
    else
      response = {{-96, 0}, {-96, at(k)}, {-0.2, at(k)}, {-0.2, at(k + 1)}, {-96, at(k + 1)}, {-96, 22050}};
    f.setResponse(127, response);
    Cv[k - 1].setVolume(k > bands_ ? 0 : Volume::kUnity);
    if (k <= bands_) f.setEnabled(true);
  }
  std::array<std::vector<float>, FirBank::kMaxBands> kernels;
  for (int k = 0; k < bands_; ++k)
    if (FIRFilter[k].isEnabled()) kernels[k] = FIRFilter[k].taps();
  bank.setKernels(kernels, bands_);
  // Readers of bands outside the layout stay closed, so they add nothing to the mix.
  for (int k = bands_; k < kBands; ++k) MMWaveFileC[k].setFileName(QString());
}

LoudnessChain::LoudnessChain() {
  // One reader feeds a single line of stages here, so no mixer is needed.
  activeReaders_ = allReaders_ = {&MMWaveFileL1};
  wire(LV1, MMWaveFileL1);
  wire(Lv2, LV1);
  wire(Lv3, Lv2);
  wire(Lv4, Lv3);
  wire(LDSPinterface1, Lv4);
  wire(MMDSPL1, LDSPinterface1);
  wire(MMDSPL3, MMDSPL1);
  wire(LDSPL2, MMDSPL3);
  wire(Lvolout1, LDSPL2);
  wireOutput(Lvolout1, MMPCMConverter3, MMConnector2, MMPeakDetect3);
}

}  // namespace qelm
