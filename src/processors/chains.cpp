/*
 * Links readers, gains, filters, mixers and the metering end into three pull chains, and opens,
 * prepares, seeks and clears each chain as one unit. Each constructor calls wire(), which sets a
 * component's input and records both ends as members, so prepare(), resetComponents() and
 * afterSeek() can walk a flat list without knowing the chain's shape. Data is pulled from the ring
 * back to the readers. open() finishes by preparing the members with the stored spec, so a new
 * file starts without remains of the last one.
 */
#include "processors/chains.h"

#include <algorithm>
#include <cmath>

namespace qelm {

bool Chain::open(const QString& path) {
  error_.clear();
  // Inactive readers are closed too, so a band that left the layout does not keep the previous
  // file.
  for (WaveReader* r : allReaders()) r->setFileName(QString());
  for (WaveReader* r : activeReaders()) {
    if (!r->setFileName(path)) {
      // On failure no reader keeps a file, even if earlier ones opened it; the message is copied
      // before unload() uses the readers again.
      error_ = r->lastError();
      unload();
      return false;
    }
  }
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

// The active readers hold the same file at the same position, so the first one answers for the
// chain. The list must not be empty; setupBands() ensures that by clamping to at least one band.
bool Chain::isOpen() { return activeReaders().front()->isOpen(); }
QString Chain::fileName() { return activeReaders().front()->fileName(); }
std::int64_t Chain::lengthFrames() { return activeReaders().front()->lengthFrames(); }
std::int64_t Chain::positionFrames() { return activeReaders().front()->positionFrames(); }
std::int64_t Chain::lengthMs() { return activeReaders().front()->durationMs(); }
std::int64_t Chain::positionMs() { return activeReaders().front()->positionMs(); }

void Chain::seekFrames(std::int64_t frame) {
  for (WaveReader* r : activeReaders()) r->setPositionFrames(frame);
  afterSeek();
}

// Most components are wired twice, once as a stage and once as the next stage's input; the search
// keeps one entry, so each is prepared and reset once per pass.
void Chain::adopt(AudioSource& member) {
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
  banks_.push_back(&bank);
}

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

// Members without latency keep their state over a seek. A member that reports latency but is no
// AudioStage has no requestReset() to call and is passed over.
void Chain::afterSeek() {
  for (AudioSource* m : members_)
    if (m->latency() > 0)
      if (auto* stage = dynamic_cast<AudioStage*>(m)) stage->requestReset();
  for (FirBank* bank : banks_) bank->requestReset();
}

EqChain::EqChain() {
  activeReaders_ = allReaders_ = {&readerLeft, &readerRight};
  wire(inputGainLeft, readerLeft);
  wire(inputGainRight, readerRight);
  inputGainLeft.setPanning(-16384);
  inputGainRight.setPanning(16384);
  wire(eqLeft, inputGainLeft);
  wire(eqRight, inputGainRight);
  wire(mixer, 0, eqLeft);
  wire(mixer, 1, eqRight);
  wire(hook, mixer);
  wireOutput(hook, converterStage, connectorStage, peakStage);
}

CompressorChain::CompressorChain() {
  // The full reader list must exist before setupBands(), which takes the active readers from its
  // front.
  for (auto& r : bandReaders) allReaders_.push_back(&r);
  wire(bank, bandInputGains[0]);
  for (int n = 0; n < kBands; ++n) {
    wire(bandInputGains[n], bandReaders[n]);
    wire(bandHooks[n], bank.band(n));
    // Band index 5, for example, goes to input 1 of the second group mixer.
    wire(n < 4 ? mixerBands1to4 : mixerBands5to8, n % 4, bandHooks[n]);
  }
  wire(mixer, 0, mixerBands1to4);
  wire(mixer, 1, mixerBands5to8);
  wire(outputGain, mixer);
  wireOutput(outputGain, converterStage, connectorStage, peakStage);
  std::array<double, 12> xo{};
  xo[1] = 0;
  xo[2] = 22050;
  setupBands(1, xo);
}

void CompressorChain::setupBands(int n, const std::array<double, 12>& xo) {
  bands_ = std::clamp(n, 1, kBands);
  // Newly active readers have no file yet, so a caller that changes the layout must call open()
  // afterwards.
  activeReaders_.assign(allReaders_.begin(), allReaders_.begin() + bands_);
  // Band k passes xo[k]..xo[k+1] at -0.2 dB, the crossovers rounded to whole Hz; bands outside the
  // layout have no response.
  std::array<double, 12> edges{};
  for (std::size_t m = 0; m < edges.size(); ++m) edges[m] = double(std::lround(xo[m]));
  crossover_ = designCrossover(bands_, edges, -0.2);
  for (int k = 1; k <= kBands; ++k) {
    bandInputGains[k - 1].setVolume(k > bands_ ? 0 : Volume::kUnity);
    // The floor of 20 Hz also keeps a lower edge of 0 from dividing by zero: at 44100 frames per
    // second band 1 would hold for 2205 frames.
    const double lowest = std::max(20.0, (k == 1 ? 0.0 : edges[std::size_t(k)]) / Crossover::kTransition);
    holdFrames_[std::size_t(k - 1)] = int(std::ceil(kSampleRate / lowest));
  }
  bank.setKernels(crossover_.kernels, bands_, crossover_.latency());
  // Readers of bands outside the layout stay closed, so they add nothing to the mix.
  for (int k = bands_; k < kBands; ++k) bandReaders[k].setFileName(QString());
}

LoudnessChain::LoudnessChain() {
  activeReaders_ = allReaders_ = {&reader};
  wire(balanceStage, reader);
  wire(limiterSection, balanceStage);
  wire(outputGain, limiterSection);
  wireOutput(outputGain, converterStage, connectorStage, peakStage);
}

}  // namespace qelm
