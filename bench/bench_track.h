#pragma once
// The benches' material, one generator for all: a music-like stereo mix that gives the analysis,
// every processor and every limiter work. Two tones under a slow beat, a high tone on the left, noise
// on both channels, a slow swell, and a hot peak of 5 ms every two seconds. The same samples every
// time.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace qelm::bench {

inline std::vector<std::int16_t> track(double seconds) {
  const auto n = std::size_t(seconds * 44100);
  std::vector<std::int16_t> f(n * 2);
  std::mt19937 rng(42);
  std::normal_distribution<double> noise(0.0, 0.08);
  constexpr double kTwoPi = 2 * std::numbers::pi;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = double(i) / 44100;
    const double beat = 0.5 + 0.5 * std::sin(kTwoPi * 2 * t);
    const double swell = (0.75 + 0.25 * std::sin(kTwoPi * 0.25 * t)) * (std::fmod(t, 2.0) < 0.005 ? 2.5 : 1.0);
    const double l = swell * (0.3 * std::sin(kTwoPi * 110 * t) * beat + 0.1 * std::sin(kTwoPi * 2500 * t) + noise(rng));
    const double r = swell * (0.25 * std::sin(kTwoPi * 220 * t) * beat + noise(rng));
    f[2 * i] = std::int16_t(std::lround(std::clamp(l, -1.0, 1.0) * 32767));
    f[2 * i + 1] = std::int16_t(std::lround(std::clamp(r, -1.0, 1.0) * 32767));
  }
  return f;
}

}  // namespace qelm::bench
