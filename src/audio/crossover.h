#pragma once
// Linear-phase crossover kernels for the compressor bands. Each crossover is a Hamming-windowed
// sinc lowpass at the edge frequency, all of one length; band k passes its upper edge's lowpass less
// its lower edge's, so the bands sum to the top lowpass, a pure delay of (taps - 1) / 2 frames up to
// 21 kHz. The length is what the lowest edge needs for its transition to fit within a third of an
// octave on either side of it: inside a band, more than a third of an octave from its edges, the
// response is flat (its gain within 0.05 dB).

#include <array>
#include <vector>

namespace qelm {

struct Crossover {
  static constexpr int kMaxBands = 8;
  static constexpr int kMinTaps = 127;
  static constexpr int kMaxTaps = 8191;
  // Half the width of the transition around an edge, as a frequency ratio: a third of an octave.
  static constexpr double kTransition = 1.2599210498948732;
  // The top edge's lowpass sits between the top crossover (20 kHz) and the Nyquist frequency.
  static constexpr double kTopHz = 21025;

  std::array<std::vector<float>, kMaxBands> kernels;
  int taps = 0;
  int latency() const { return (taps - 1) / 2; }
};

// The kernels of n bands over the edges xo[1..n+1] (Hz; xo[1] is 0 and xo[n+1] the top), each at
// `gainDb` in its band.
Crossover designCrossover(int n, const std::array<double, 12>& xo, double gainDb);
// The odd length whose transition fits around the lowest interior edge (kMinTaps for one band).
int crossoverTaps(double lowestEdgeHz);

}  // namespace qelm
