#include "analysis/loudness_estimate.h"

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace qelm {

namespace {
// What remains between the measured and the estimated loudness of real music in four styles
// (eight tracks, their precise analyses), as a mean.
constexpr double kResidualDb = 0.24;

// Mean square (fraction of full scale) of a slice's RMS on the LevelDb scale.
double power(float level) { return std::exp(double(level) * 2.302 / 10.0); }
double loudness(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

// |H(f)|² of the K-weighting filter (BS.1770's two biquads as given for 48 kHz).
double kWeighting(double f) {
  struct Biquad {
    double b0, b1, b2, a1, a2;
  };
  static constexpr Biquad kStages[] = {
      {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585},
      {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621}};
  const std::complex<double> z = std::polar(1.0, -2 * M_PI * f / 48000.0);
  double gain = 1;
  for (const Biquad& q : kStages)
    gain *= std::norm((q.b0 + q.b1 * z + q.b2 * z * z) / (1.0 + q.a1 * z + q.a2 * z * z));
  return gain;
}

// How much the K-weighting changes the spectrum's power, in dB: each point's power spread over the
// frequencies between its neighbours.
double weightingDb(const Spectrum& s) {
  double weighted = 0, plain = 0;
  for (int k = 2; k < kPoints; ++k) {
    const auto p = std::size_t(k);
    const double width = double(s.frequency[p + 1]) - double(s.frequency[p - 1]);
    if (!(width > 0) || !(s.frequency[p] > 0)) continue;
    const double power = (std::exp(double(s.left[p]) * 2.302 / 10.0) + std::exp(double(s.right[p]) * 2.302 / 10.0)) * width;
    weighted += power * kWeighting(double(s.frequency[p]));
    plain += power;
  }
  return weighted > 0 && plain > 0 ? 10.0 * std::log10(weighted / plain) : 0.0;
}
}  // namespace

double estimatedLoudness(const AnalysisRecord& r) {
  std::vector<double> blocks;
  blocks.reserve(kPoints);
  for (int j = 1; j <= kPoints; ++j) {
    const auto p = std::size_t(j);
    const double z = power(r.signals.leftRms[p]) + power(r.signals.rightRms[p]);
    if (z > 0 && loudness(z) > -70) blocks.push_back(z);
  }
  if (blocks.empty()) return std::numeric_limits<double>::quiet_NaN();
  double sum = 0;
  for (double z : blocks) sum += z;
  const double relativeGate = loudness(sum / double(blocks.size())) - 10;
  double gated = 0;
  int n = 0;
  for (double z : blocks) {
    if (loudness(z) <= relativeGate) continue;
    gated += z;
    ++n;
  }
  if (n == 0) return std::numeric_limits<double>::quiet_NaN();
  return loudness(gated / n) + weightingDb(r.spectrum) + kResidualDb;
}

double loudnessOf(const AnalysisRecord& record, bool* estimated) {
  const bool measured = std::isfinite(record.integratedLufs);
  if (estimated) *estimated = !measured;
  return measured ? record.integratedLufs : estimatedLoudness(record);
}

}  // namespace qelm
