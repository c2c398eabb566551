#include "analysis/precise_spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelm {

PreciseSpectrum::PreciseSpectrum(const FrequencyGrid& grid, int sampleRate)
    : fft_(RealFft::forSize(kFrameSize)),
      window_(std::size_t(kFrameSize)),
      points_(std::size_t(kPoints + 1)),
      leftIn_(std::size_t(kFrameSize)),
      rightIn_(std::size_t(kFrameSize)),
      in_(fftRealBuffer(kFrameSize)),
      out_(fftComplexBuffer(kFrameSize / 2 + 1)),
      left_(std::size_t(kFrameSize / 2 + 1)),
      right_(std::size_t(kFrameSize / 2 + 1)) {
  double sumSquares = 0;
  for (int n = 0; n < kFrameSize; ++n) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kFrameSize);
    window_[std::size_t(n)] = float(w);
    sumSquares += w * w;
  }
  // One-sided bin powers that add up to the signal's mean square: a sine of amplitude a gives a²/2
  // over its bins. Samples are fractions of 32768.
  scale_ = 2.0 / (double(kFrameSize) * sumSquares * 32768.0 * 32768.0);

  // Each point owns the log-axis interval halfway to its neighbours (the grid ratio is constant).
  const double binHz = double(sampleRate) / kFrameSize;
  const double halfRatio = std::sqrt(grid[2] / grid[1]);
  const int lastBin = kFrameSize / 2;
  for (int k = 1; k <= kPoints; ++k) {
    const double f = grid[k];
    double lo = f / halfRatio / binHz, hi = f * halfRatio / binHz;
    if (hi - lo < kMinWidthBins) {
      const double c = f / binHz;
      lo = c - kMinWidthBins / 2;
      hi = c + kMinWidthBins / 2;
    }
    // Bin j covers [j - 0.5, j + 0.5] in bin units; its weight is the part of it inside [lo, hi].
    PointWeights& p = points_[std::size_t(k)];
    const int first = std::max(0, int(std::floor(lo + 0.5)));
    const int last = std::min(lastBin, int(std::floor(hi + 0.5)));
    p.firstBin = first;
    for (int j = first; j <= last; ++j) {
      const double part = std::min(hi, j + 0.5) - std::max(lo, j - 0.5);
      p.weights.push_back(float(std::max(0.0, part)));
    }
  }
}

void PreciseSpectrum::add(const std::int16_t* interleaved, int frames) {
  for (int f = 0; f < frames; ++f) {
    leftIn_[std::size_t(fill_)] = float(interleaved[2 * f]);
    rightIn_[std::size_t(fill_)] = float(interleaved[2 * f + 1]);
    if (++fill_ < kFrameSize) continue;
    analyseFrame();
    // Half-frame overlap: the second half becomes the first half of the next frame.
    std::copy(leftIn_.begin() + kHop, leftIn_.end(), leftIn_.begin());
    std::copy(rightIn_.begin() + kHop, rightIn_.end(), rightIn_.begin());
    fill_ = kFrameSize - kHop;
  }
}

void PreciseSpectrum::finish() {
  if (frames_ > 0 || fill_ == 0) return;
  std::fill(leftIn_.begin() + fill_, leftIn_.end(), 0.0f);
  std::fill(rightIn_.begin() + fill_, rightIn_.end(), 0.0f);
  analyseFrame();
  fill_ = 0;
}

void PreciseSpectrum::analyseFrame() {
  transform(leftIn_.data(), left_);
  transform(rightIn_.data(), right_);
  ++frames_;
}

void PreciseSpectrum::transform(const float* samples, std::vector<double>& power) {
  float* in = in_.get();
  const float* w = window_.data();
  for (int n = 0; n < kFrameSize; ++n) in[n] = samples[n] * w[n];
  fft_.forward(in, out_.get());
  const std::complex<float>* out = out_.get();
  double* p = power.data();
  for (int j = 0; j <= kFrameSize / 2; ++j) p[j] += double(std::norm(out[j]));
}

double PreciseSpectrum::level(const std::vector<double>& power, int k) const {
  const PointWeights& p = points_[std::size_t(k)];
  double sum = 0;
  for (std::size_t i = 0; i < p.weights.size(); ++i) sum += double(p.weights[i]) * power[std::size_t(p.firstBin) + i];
  const double meanSquare = sum * scale_ / double(std::max(1LL, frames_));
  // A sine's mean square is a²/2; the correlation detector reads it as 2a/π.
  const double amplitude = std::sqrt(2.0 * meanSquare) * 2.0 / std::numbers::pi;
  return LevelDb(std::max(amplitude, 0.000001));
}

}  // namespace qelm
