/*
 * Passes audio through unchanged while measuring it. read() notes the peak of the latest block and
 * writes a mono mix into a ring of kFftLength samples; analyse() turns that ring into a spectrum,
 * which magnitude() then serves until the next analysis or reset.
 */
#include "dsp/engine/peak_detector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dsp/engine/fft.h"

namespace qelm {

PeakDetector::PeakDetector() : history_(kFftLength, 0.f), magnitudes_(kFftLength / 2, 0.f) {}

int PeakDetector::read(Sample* out, int frames) {
  int produced = 0;
  while (produced < frames) {
    const int want = std::min(kBlockFrames, frames - produced);
    Sample* block = out + 2 * produced;
    const int got = pull(block, want);
    if (got > 0) {
      int peak = 0;
      // Widening to int first lets -32768 give 32768.
      for (int i = 0; i < 2 * got; ++i) peak = std::max(peak, std::abs(int(block[i])));
      peak_ = peak;
      // kFftLength is a power of two: the ring index wraps by masking.
      static_assert((kFftLength & (kFftLength - 1)) == 0);
      unsigned write = unsigned(write_);
      float* history = history_.data();
      for (int i = 0; i < got; ++i) {
        history[write] = 0.5f * (float(block[2 * i]) + float(block[2 * i + 1])) * (1.f / 32768.f);
        write = (write + 1) & unsigned(kFftLength - 1);
      }
      write_ = int(write);
    }
    produced += got;
    if (got < want) break;
  }
  return produced;
}

void PeakDetector::reset() {
  std::fill(history_.begin(), history_.end(), 0.f);
  std::fill(magnitudes_.begin(), magnitudes_.end(), 0.f);
  write_ = 0;
  peak_ = 0;
}

int PeakDetector::binForFrequency(double hz) const {
  return std::clamp(int(std::lround(hz * kFftLength / kSampleRate)), 0, binCount() - 1);
}

void PeakDetector::analyse() {
  const RealFft& fft = RealFft::forSize(kFftLength);
  FftBuffer<float> in = fftRealBuffer(kFftLength);
  FftBuffer<std::complex<float>> out = fftComplexBuffer(kFftLength / 2 + 1);
  for (int i = 0; i < kFftLength; ++i) {
    const float w = float(0.5 - 0.5 * std::cos(2 * M_PI * i / kFftLength));
    // write_ points at the oldest sample, so reading from there puts the ring in time order under
    // the Hann window.
    in[i] = history_[std::size_t((write_ + i) % kFftLength)] * w;
  }
  fft.forward(in.get(), out.get());
  // A sine of amplitude A centred on a bin comes out as A * kFftLength / 4 after the window, so
  // this factor gives A back: full scale in both channels reads about 1.
  for (int b = 0; b < binCount(); ++b) magnitudes_[std::size_t(b)] = std::abs(out[b]) * 4.f / kFftLength;
}

float PeakDetector::magnitude(int bin) const {
  return bin >= 0 && bin < binCount() ? magnitudes_[std::size_t(bin)] : 0.f;
}

}  // namespace qelm
