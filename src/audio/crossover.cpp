/*
 * Designs the band kernels as differences of lowpasses. The lowest interior edge sets one length
 * for all of them, lowpass() makes one prototype per edge, and each band subtracts its lower
 * prototype from its upper one. The equal length gives every prototype the same delay, without
 * which the differences would not cancel cleanly.
 */
#include "audio/crossover.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_source.h"

namespace qelm {

namespace {

// A Hamming-windowed sinc lowpass at `hz` with unity gain at 0 Hz.
std::vector<double> lowpass(double hz, int taps) {
  std::vector<double> h(static_cast<std::size_t>(taps));
  const double fc = hz / kSampleRate, centre = (taps - 1) / 2.0;
  double sum = 0;
  for (int i = 0; i < taps; ++i) {
    const double t = i - centre;
    // At t = 0 the quotient is 0 / 0, so its limit stands in; an odd length puts a tap exactly
    // there.
    const double sinc = t == 0 ? 2 * fc : std::sin(2 * M_PI * fc * t) / (M_PI * t);
    const double w = 0.54 - 0.46 * std::cos(2 * M_PI * i / (taps - 1));
    h[std::size_t(i)] = sinc * w;
    sum += h[std::size_t(i)];
  }
  for (double& v : h) v /= sum;
  return h;
}

}  // namespace

int crossoverTaps(double lowestEdgeHz) {
  // Written as a negation so that NaN also takes the shortest length.
  if (!(lowestEdgeHz > 0)) return Crossover::kMinTaps;
  // A Hamming window's transition is about 3.3 sample rates over the length wide.
  const double width = lowestEdgeHz * (Crossover::kTransition - 1 / Crossover::kTransition);
  // The | 1 makes the length odd, for a whole-frame delay. At 44100 Hz an edge of 100 Hz gives
  // 3122, then 3123 taps; edges below about 38 Hz reach kMaxTaps and get a wider transition.
  const int taps = int(std::ceil(3.3 * kSampleRate / width)) | 1;
  return std::clamp(taps, Crossover::kMinTaps, Crossover::kMaxTaps);
}

Crossover designCrossover(int n, const std::array<double, 12>& xo, double gainDb) {
  n = std::clamp(n, 1, Crossover::kMaxBands);
  Crossover c;
  double lowest = 0;
  for (int k = 2; k <= n; ++k)
    if (xo[std::size_t(k)] > 0 && (lowest == 0 || xo[std::size_t(k)] < lowest)) lowest = xo[std::size_t(k)];
  c.taps = crossoverTaps(lowest);
  const double gain = std::pow(10.0, gainDb / 20);
  // Edge e = 2..n are the interior crossovers; the top lowpass closes the last band.
  std::vector<std::vector<double>> edges(std::size_t(n + 2));
  // An edge of 0 Hz would make every tap 0 and the normalising division 0 / 0, hence the 1 Hz
  // minimum.
  for (int e = 2; e <= n; ++e) edges[std::size_t(e)] = lowpass(std::max(1.0, xo[std::size_t(e)]), c.taps);
  edges[std::size_t(n + 1)] = lowpass(Crossover::kTopHz, c.taps);
  for (int k = 1; k <= n; ++k) {
    std::vector<float>& kernel = c.kernels[std::size_t(k - 1)];
    kernel.assign(std::size_t(c.taps), 0.f);
    const std::vector<double>& upper = edges[std::size_t(k + 1)];
    // The first band has nothing below it to subtract and so reaches down to 0 Hz.
    const std::vector<double>* lower = k > 1 ? &edges[std::size_t(k)] : nullptr;
    for (int i = 0; i < c.taps; ++i)
      kernel[std::size_t(i)] = float(gain * (upper[std::size_t(i)] - (lower ? (*lower)[std::size_t(i)] : 0.0)));
  }
  return c;
}

}  // namespace qelm
