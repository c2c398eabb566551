#pragma once
// Peak detector: the peak sample value of the latest block and, on request, the magnitude
// spectrum (FFT length 4096) of the latest frames.

#include <vector>

#include "audio/audio_source.h"
#include "audio/fft.h"

namespace qelm {

class PeakDetector : public AudioStage {
 public:
  static constexpr int kFftLength = 4096;
  PeakDetector();
  void process(Sample* block, int frames) override;

  int peak() const { return peak_.load(); }  // largest magnitude in the latest block
  int binCount() const { return kFftLength / 2; }
  int binForFrequency(double hz) const;
  // Refreshes the spectrum from the latest frames (call on the pulling thread or while idle).
  void analyse();
  float magnitude(int bin) const;  // fraction of full scale

 protected:
  void prepareStage(const ProcessSpec& spec) override;
  void resetStage() override;

 private:
  const RealFft* fft_ = nullptr;
  FftBuffer<float> window_;  // the Hann window
  FftBuffer<float> in_;
  FftBuffer<std::complex<float>> bins_;
  std::vector<float> history_;  // mono, ring of kFftLength
  int write_ = 0;
  std::vector<float> magnitudes_;
  std::atomic<int> peak_{0};
};

}  // namespace qelm
