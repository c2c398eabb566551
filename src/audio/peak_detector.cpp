/*
 * Records each block's peak and keeps the latest kFftLength mono samples in a ring, leaving the
 * audio itself unchanged. The spectrum is computed only when analyse() is called; magnitude()
 * returns the results of the last such call, or zero after a reset.
 */
#include "audio/peak_detector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/target_clones.h"

namespace qelm {

PeakDetector::PeakDetector() { prepare(ProcessSpec{}); }

void PeakDetector::prepareStage(const ProcessSpec&) {
  // The buffers depend on kFftLength alone, so preparing again keeps them and the history.
  if (fft_) return;
  fft_ = &RealFft::forSize(kFftLength);
  window_ = fftRealBuffer(kFftLength);
  for (int i = 0; i < kFftLength; ++i) window_[i] = float(0.5 - 0.5 * std::cos(2 * M_PI * i / kFftLength));
  in_ = fftRealBuffer(kFftLength);
  bins_ = fftComplexBuffer(kFftLength / 2 + 1);
  history_.assign(kFftLength, 0.f);
  magnitudes_.assign(kFftLength / 2, 0.f);
}

namespace {
// The block's largest magnitude; its mono frames go into the ring at `write`, in at most two runs.
QELM_TARGET_CLONES("avx2", "default")
__attribute__((optimize("O3"))) int takeBlock(const Sample* block, int frames, float* history, int size, int& write) {
  int peak = 0;
  // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
  for (int i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::abs(int(block[i])));
  for (int done = 0; done < frames;) {
    // Stops at the ring's end: with size 1024 and write at 1000, 100 frames go in as 24 and then
    // 76.
    const int run = std::min(frames - done, size - write);
    const Sample* in = block + 2 * done;
    float* out = history + write;
    for (int i = 0; i < run; ++i) out[i] = 0.5f * (float(in[2 * i]) + float(in[2 * i + 1])) * (1.f / 32768.f);
    done += run;
    write = (write + run) % size;
  }
  return peak;
}
}  // namespace

void PeakDetector::process(Sample* block, int frames) {
  peak_ = takeBlock(block, frames, history_.data(), kFftLength, write_);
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
  // write_ points at the oldest sample, so reading from there puts the ring in time order under
  // the window.
  for (int i = 0; i < kFftLength; ++i) in_[i] = history_[std::size_t((write_ + i) % kFftLength)] * window_[i];
  fft_->forward(in_.get(), bins_.get());
  for (int b = 0; b < binCount(); ++b) magnitudes_[std::size_t(b)] = std::abs(bins_[b]) * 4.f / kFftLength;
}

float PeakDetector::magnitude(int bin) const {
  return bin >= 0 && bin < binCount() ? magnitudes_[std::size_t(bin)] : 0.f;
}

}  // namespace qelm
