#pragma once
// The precise spectrum: Hann-windowed FFT frames with half-frame overlap, power averaged over the
// whole file per channel, then integrated over each grid point's share of the log-frequency axis.
// Levels are calibrated to the correlation detector: a sine of amplitude a reads LevelDb(2a/π), as
// a square-wave correlation reads it.

#include <complex>
#include <cstdint>
#include <vector>

#include "analysis/frequency_grid.h"
#include "audio/fft.h"

namespace qelm {

class PreciseSpectrum {
 public:
  static constexpr int kFrameSize = 8192;
  static constexpr int kHop = kFrameSize / 2;
  // Where a point's share is narrower than this many bins, the point integrates this width around
  // its frequency instead: the window's main lobe is four bins wide, so narrower shares would only
  // see part of a tone between two bins.
  static constexpr double kMinWidthBins = 3.0;

  PreciseSpectrum(const FrequencyGrid& grid, int sampleRate);

  // Adds interleaved 16-bit stereo frames.
  void add(const std::int16_t* interleaved, int frames);
  // Analyses what is left when no frame was complete yet (zero-padded), so a short file still
  // gives a spectrum.
  void finish();
  long long frameCount() const { return frames_; }
  // The level of point k (1..1000) from the power averaged so far.
  double leftLevel(int k) const { return level(left_, k); }
  double rightLevel(int k) const { return level(right_, k); }

 private:
  struct PointWeights {
    int firstBin = 0;
    std::vector<float> weights;  // per bin from firstBin: the part of the bin inside the point's interval
  };
  void analyseFrame();
  void transform(const float* ring, std::vector<double>& power);
  double level(const std::vector<double>& power, int k) const;

  const RealFft& fft_;
  std::vector<float> window_;
  double scale_ = 0;  // bin power to signal power
  std::vector<PointWeights> points_;
  std::vector<float> leftIn_, rightIn_;  // the current frame, filled up to fill_
  int fill_ = 0;
  FftBuffer<float> in_;
  FftBuffer<std::complex<float>> out_;
  std::vector<double> left_, right_;  // summed bin powers
  long long frames_ = 0;
};

}  // namespace qelm
