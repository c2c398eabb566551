#include "audio/peak_detector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qelm {

PeakDetector::PeakDetector() { prepare(ProcessSpec{}); }

void PeakDetector::prepareStage(const ProcessSpec&) {
  if (fft_) return;
  fft_ = &RealFft::forSize(kFftLength);
  window_ = fftRealBuffer(kFftLength);
  for (int i = 0; i < kFftLength; ++i) window_[i] = float(0.5 - 0.5 * std::cos(2 * M_PI * i / kFftLength));
  in_ = fftRealBuffer(kFftLength);
  bins_ = fftComplexBuffer(kFftLength / 2 + 1);
  history_.assign(kFftLength, 0.f);
  magnitudes_.assign(kFftLength / 2, 0.f);
}

void PeakDetector::process(Sample* block, int frames) {
  int peak = 0;
  for (int i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::abs(int(block[i])));
  peak_ = peak;
  // kFftLength is a power of two: the ring index wraps by masking.
  static_assert((kFftLength & (kFftLength - 1)) == 0);
  unsigned write = unsigned(write_);
  float* history = history_.data();
  for (int i = 0; i < frames; ++i) {
    history[write] = 0.5f * (float(block[2 * i]) + float(block[2 * i + 1])) * (1.f / 32768.f);
    write = (write + 1) & unsigned(kFftLength - 1);
  }
  write_ = int(write);
}

void PeakDetector::resetStage() {
  std::fill(history_.begin(), history_.end(), 0.f);
  std::fill(magnitudes_.begin(), magnitudes_.end(), 0.f);
  write_ = 0;
  peak_ = 0;
}

int PeakDetector::binForFrequency(double hz) const {
  return std::clamp(int(std::lround(hz * kFftLength / kSampleRate)), 0, binCount() - 1);
}

void PeakDetector::analyse() {
  for (int i = 0; i < kFftLength; ++i) in_[i] = history_[std::size_t((write_ + i) % kFftLength)] * window_[i];
  fft_->forward(in_.get(), bins_.get());
  for (int b = 0; b < binCount(); ++b) magnitudes_[std::size_t(b)] = std::abs(bins_[b]) * 4.f / kFftLength;
}

float PeakDetector::magnitude(int bin) const {
  return bin >= 0 && bin < binCount() ? magnitudes_[std::size_t(bin)] : 0.f;
}

}  // namespace qelm
