/*
 * Measures each block and keeps a copy of its end for the displays. process() stores raw peaks and
 * sums of squares; trigger() turns them into level and dB values, which then hold until the next
 * trigger or reset. spectrum() and waveform() work directly on the kept samples instead.
 */
#include "audio/connector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/fft.h"
#include "audio/stereo_stats.h"

namespace qelm {

void Connector::process(Sample* block, int frames) {
  const StereoStats stats = stereoStats(block, frames);
  const std::array<int, 2> peak{stats.peak[0], stats.peak[1]};
  const std::array<double, 2> squares{double(stats.squares[0]), double(stats.squares[1])};
  // The displays show the latest block as the chain's blocks are, at most kBlockFrames.
  const int kept = std::min(frames, kBlockFrames);
  std::copy(block + 2 * (frames - kept), block + 2 * frames, last_.begin());
  lastFrames_ = kept;
  blockFrames_ = frames;
  blockPeak_ = peak;
  blockSquares_ = squares;
  for (int c = 0; c < 2; ++c)
    if (peak[std::size_t(c)] >= kClip && onPcmOverflow) onPcmOverflow(c);
}

void Connector::resetStage() {
  // Zero lengths hide the old samples in last_, which are not cleared: waveform() then gives zeros
  // and spectrum() the -100 dB floor.
  lastFrames_ = blockFrames_ = 0;
  blockPeak_ = {0, 0};
  blockSquares_ = {0, 0};
  for (auto& l : level_) l = 0;
  for (auto& m : meterDb_) m = -96;
}

void Connector::trigger() {
  for (int c = 0; c < 2; ++c) {
    level_[std::size_t(c)] = float(blockPeak_[std::size_t(c)]) / 32768.f;
    const double rms = blockFrames_ > 0 ? std::sqrt(blockSquares_[std::size_t(c)] / blockFrames_) / 32768.0 : 0;
    // The floor keeps 0 out of the logarithm; an RMS of 0.1 of full scale reads -20 dB.
    meterDb_[std::size_t(c)] = rms > 1e-5 ? float(20 * std::log10(rms)) : -100.f;
  }
  if (onTrigger) onTrigger();
}

std::vector<float> Connector::spectrum(int channel, int bands) const {
  constexpr int n = kBlockFrames;
  const RealFft& fft = RealFft::forSize(n);
  FftBuffer<float> in = fftRealBuffer(n);
  FftBuffer<std::complex<float>> out = fftComplexBuffer(n / 2 + 1);
  for (int i = 0; i < lastFrames_; ++i)
    in[i] = float(last_[std::size_t(2 * i + channel)]) / 32768.f * float(0.5 - 0.5 * std::cos(2 * M_PI * i / n));
  fft.forward(in.get(), out.get());
  std::vector<float> result(std::size_t(std::max(bands, 0)), -100.f);
  for (int b = 0; b < bands; ++b) {
    // Bands from 20 Hz to 20 kHz on a log scale.
    const double f0 = 20 * std::pow(1000.0, double(b) / bands), f1 = 20 * std::pow(1000.0, double(b + 1) / bands);
    // Bin 0 (DC) is left out, and i1 is at least i0, so a band narrower than a bin still reads
    // one.
    const int i0 = std::clamp(int(f0 * n / kSampleRate), 1, n / 2),
              i1 = std::clamp(int(f1 * n / kSampleRate), i0, n / 2);
    float m = 0;
    for (int i = i0; i <= i1; ++i) m = std::max(m, std::abs(out[i]));
    // A full-scale sine centred on a bin peaks at n / 4 under the Hann window, so 4 / n makes it
    // read 0 dB.
    result[std::size_t(b)] = m > 1e-6f ? float(20 * std::log10(m * 4.0 / n)) : -100.f;
  }
  return result;
}

std::vector<float> Connector::waveform(int channel, int points) const {
  std::vector<float> out(std::size_t(std::max(points, 0)), 0.f);
  if (lastFrames_ <= 0) return out;
  for (int i = 0; i < points; ++i) {
    // Always below lastFrames_: 1000 frames in 4 points read frames 0, 250, 500 and 750.
    const int frame = int(std::int64_t(i) * lastFrames_ / points);
    out[std::size_t(i)] = float(last_[std::size_t(2 * frame + channel)]) / 32768.f;
  }
  return out;
}

}  // namespace qelm
