#include "dsp/chains.h"

#include <cmath>

namespace qelm {

bool Chain::open(const QString& path) {
  error_.clear();
  for (WaveReader* r : allReaders()) r->setFileName(QString());
  for (WaveReader* r : activeReaders()) {
    if (!r->setFileName(path)) {
      error_ = r->lastError();
      unload();
      return false;
    }
  }
  if (converter) converter->setSourceRate(activeReaders().front()->fileSampleRate());
  resetComponents();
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

void Chain::seekFrames(std::int64_t frame) {
  for (WaveReader* r : activeReaders()) r->setPositionFrames(frame);
  afterSeek();
}

EqChain::EqChain() {
  Vl1.setInput(&MMWaveFileL);
  Vr1.setInput(&MMWaveFileR);
  Vl1.setPanning(-16384);
  Vr1.setPanning(16384);
  EQl.setInput(&Vl1);
  EQr.setInput(&Vr1);
  WaveMixer1.setInput(0, &EQl);
  WaveMixer1.setInput(1, &EQr);
  MMDSPInterfaceEQ.setInput(&WaveMixer1);
  MMPCMConverter1.setInput(&MMDSPInterfaceEQ);
  Connector_.setInput(&MMPCMConverter1);
  MMPeakDetect1.setInput(&Connector_);
  ring.setInput(&MMPeakDetect1);
  connector = &Connector_;
  peak = &MMPeakDetect1;
  converter = &MMPCMConverter1;
}

void EqChain::resetComponents() {
  EQl.reset();
  EQr.reset();
  MMPCMConverter1.reset();
  Connector_.reset();
  MMPeakDetect1.reset();
}

CompressorChain::CompressorChain() {
  bank.setInput(&Cv[0]);
  for (int n = 0; n < kBands; ++n) {
    Cv[n].setInput(&MMWaveFileC[n]);
    FIRFilter[n].setInput(&Cv[n]);
    MMDSPInterface[n].setInput(&bank.band(n));
    (n < 4 ? MMWaveMixer1 : MMWaveMixer2).setInput(n % 4, &MMDSPInterface[n]);
  }
  MMWaveMixer3.setInput(0, &MMWaveMixer1);
  MMWaveMixer3.setInput(1, &MMWaveMixer2);
  Coutvol1.setInput(&MMWaveMixer3);
  MMPCMConverter2.setInput(&Coutvol1);
  MMConnector1.setInput(&MMPCMConverter2);
  MMPeakDetect2.setInput(&MMConnector1);
  ring.setInput(&MMPeakDetect2);
  connector = &MMConnector1;
  peak = &MMPeakDetect2;
  converter = &MMPCMConverter2;
  std::array<double, 12> xo{};
  xo[1] = 0;
  xo[2] = 22050;
  setupBands(1, xo);
}

QVector<WaveReader*> CompressorChain::activeReaders() {
  QVector<WaveReader*> out;
  for (int n = 0; n < bands_; ++n) out << &MMWaveFileC[n];
  return out;
}

QVector<WaveReader*> CompressorChain::allReaders() {
  QVector<WaveReader*> out;
  for (auto& r : MMWaveFileC) out << &r;
  return out;
}

void CompressorChain::resetComponents() {
  for (auto& f : FIRFilter) f.reset();
  bank.reset();
  MMPCMConverter2.reset();
  MMConnector1.reset();
  MMPeakDetect2.reset();
}

void CompressorChain::setupBands(int n, const std::array<double, 12>& xo) {
  bands_ = std::clamp(n, 1, kBands);
  auto at = [&](int m) { return double(std::lround(xo[std::size_t(m)])); };
  for (int k = 1; k <= kBands; ++k) {
    FirFilter& f = FIRFilter[k - 1];
    f.setEnabled(false);
    // (gain dB, Hz): band k passes xo[k]..xo[k+1]; bands outside the layout have no response.
    std::vector<std::pair<double, double>> response;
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
  LV1.setInput(&MMWaveFileL1);
  Lv2.setInput(&LV1);
  Lv3.setInput(&Lv2);
  Lv4.setInput(&Lv3);
  LDSPinterface1.setInput(&Lv4);
  MMDSPL1.setInput(&LDSPinterface1);
  MMDSPL3.setInput(&MMDSPL1);
  LDSPL2.setInput(&MMDSPL3);
  Lvolout1.setInput(&LDSPL2);
  MMPCMConverter3.setInput(&Lvolout1);
  MMConnector2.setInput(&MMPCMConverter3);
  MMPeakDetect3.setInput(&MMConnector2);
  ring.setInput(&MMPeakDetect3);
  connector = &MMConnector2;
  peak = &MMPeakDetect3;
  converter = &MMPCMConverter3;
}

void LoudnessChain::resetComponents() {
  MMPCMConverter3.reset();
  MMConnector2.reset();
  MMPeakDetect3.reset();
}

}  // namespace qelm
