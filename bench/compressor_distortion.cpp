// Distortion of the compressor bands at about 3 dB of band reduction: steady tones through the
// as-built 8-band layout, each band carrying signal set to the threshold at which its block
// reduction (what the automatic gain control measures) settles at -3 dB, ratio 4, attack 10 ms,
// release 100 ms. Prints the strongest product that is not an input tone, relative to the
// strongest tone (dB, Blackman-Harris spectrum of the last 3 s), for the per-sample gain law (no
// hold) and the level detector the bands use; for tones that share a band it also prints an ideal
// RMS-detector compressor (the mean square smoothed at the same attack and release, a standard
// static curve) at the same 3 dB, which must modulate such tones too.
//   compressor_distortion
#include <cmath>
#include <cstdio>
#include <vector>

#include "processors/chains.h"
#include "audio/compression.h"
#include "audio/fft.h"
#include "dsp/layout_edges.h"
#include "dsp/memory_source.h"
#include "suggest/compressor_layout.h"

using namespace qelm;
using namespace qelm::test;

namespace {

constexpr double kSeconds = 16;
constexpr int kAnalysis = 1 << 17;
constexpr float kRatio = 4, kAttack = 10, kRelease = 100;


Frames tones(const std::vector<double>& hz, double amplitude) {
  const int n = int(kSeconds * 44100);
  Frames f(std::size_t(2 * n));
  for (int i = 0; i < n; ++i) {
    double x = 0;
    for (double h : hz) x += amplitude * std::sin(2 * M_PI * h * i / 44100);
    f[std::size_t(2 * i)] = f[std::size_t(2 * i + 1)] = Sample(std::lround(x * 32767));
  }
  return f;
}

// One band through the band routine at a threshold; the mean block reduction of the last 5 s.
double compressBand(Frames& band, float threshold, int hold) {
  std::array<CompressionSettings, 2> s;
  for (auto& c : s) c = {threshold, kRatio, kAttack, kRelease, true, true, hold};
  std::array<CompressionState, 2> st{};
  double sum = 0;
  int blocks = 0;
  const std::size_t late = band.size() - std::size_t(5 * 44100 * 2);
  for (std::size_t at = 0; at < band.size(); at += 2 * kBlockFrames) {
    compressBlock(band.data() + at, int(std::min<std::size_t>(kBlockFrames, (band.size() - at) / 2)), s, st);
    if (at >= late) sum += st[0].blockReduction, ++blocks;
  }
  return blocks ? sum / blocks : 0;
}

// The threshold at which the band's reduction settles at -3 dB (halving the sample-unit range).
float thresholdFor3Db(const Frames& band, int hold) {
  float lo = -59998, hi = 32766;
  for (int i = 0; i < 40; ++i) {
    const float mid = (lo + hi) / 2;
    Frames b = band;
    (compressBand(b, mid, hold) < -3 ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// The strongest product that is no input tone, in dB relative to the strongest tone.
double worstProduct(const Frames& out, const std::vector<double>& hz) {
  const RealFft& fft = RealFft::forSize(kAnalysis);
  FftBuffer<float> in = fftRealBuffer(kAnalysis);
  FftBuffer<std::complex<float>> spectrum = fftComplexBuffer(kAnalysis / 2 + 1);
  const std::size_t from = out.size() / 2 - kAnalysis;
  for (int i = 0; i < kAnalysis; ++i) {
    const double t = 2 * M_PI * i / kAnalysis;
    const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    in[std::size_t(i)] = float(out[2 * (from + std::size_t(i))] * w);
  }
  fft.forward(in.get(), spectrum.get());
  const double binHz = 44100.0 / kAnalysis;
  double tone = 0, other = 0;
  for (int k = int(20 / binHz); k <= kAnalysis / 2; ++k) {
    const double p = std::norm(spectrum[std::size_t(k)]);
    bool near = false;
    for (double h : hz) near = near || std::abs(k * binHz - h) < 6 * binHz;
    (near ? tone : other) = std::max(near ? tone : other, p);
  }
  return 10 * std::log10(std::max(other, 1e-30) / std::max(tone, 1e-30));
}

// The bands of the input (aligned with it), each compressed to -3 dB where it carries signal, mixed.
Frames bandCompressed(const Frames& input, bool detector) {
  CompressorChain chain;
  chain.setupBands(8, layoutEdges(7));  // the as-built layout
  MemorySource src(input);
  chain.bank.setInput(&src);
  chain.bank.reset();
  std::vector<Frames> bands(8);
  std::vector<Sample> buf(std::size_t(kBlockFrames) * 2);
  for (;;) {
    int got = 0;
    for (int k = 0; k < 8; ++k) {
      got = chain.bank.band(k).read(buf.data(), kBlockFrames);
      bands[std::size_t(k)].insert(bands[std::size_t(k)].end(), buf.begin(), buf.begin() + 2 * got);
    }
    if (got < kBlockFrames) break;
  }
  std::vector<double> mix(input.size(), 0.0);
  for (int k = 0; k < 8; ++k) {
    Frames& b = bands[std::size_t(k)];
    int peak = 0;
    for (Sample x : b) peak = std::max(peak, std::abs(int(x)));
    const int hold = detector ? chain.holdFrames(k + 1) : 0;
    if (peak > 33) compressBand(b, thresholdFor3Db(b, hold), hold);  // above -60 dBFS
    for (std::size_t i = 0; i < b.size(); ++i) mix[i] += b[i];
  }
  Frames out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) out[i] = clipSample(float(mix[i]));
  return out;
}

// An ideal RMS-detector compressor on the whole input at 3 dB of mean reduction.
Frames rmsCompressed(const Frames& input) {
  const double attack = 1 - std::exp(-1 / (kAttack * 44.1)), release = 1 - std::exp(-1 / (kRelease * 44.1));
  auto run = [&](double thresholdDb, Frames* out) {
    double ms = 0, reduction = 0;
    long counted = 0;
    for (std::size_t i = 0; i < input.size(); i += 2) {
      const double x = input[i] / 32768.0;
      ms += (x * x - ms) * (x * x > ms ? attack : release);
      const double levelDb = 10 * std::log10(2 * ms + 1e-20);  // a sine's peak level
      const double over = levelDb - thresholdDb;
      const double gainDb = over > 0 ? -over * (1 - 1 / kRatio) : 0;
      if (i >= input.size() / 2) reduction += gainDb, ++counted;
      if (out) (*out)[i] = (*out)[i + 1] = clipSample(float(input[i] * std::pow(10, gainDb / 20)));
    }
    return reduction / double(std::max(counted, 1L));
  };
  double lo = -60, hi = 0;
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    (run(mid, nullptr) < -3 ? lo : hi) = mid;
  }
  Frames out(input.size());
  run((lo + hi) / 2, &out);
  return out;
}

}  // namespace

int main() {
  struct Case {
    const char* what;
    std::vector<double> hz;
    bool oneBand;
  };
  const Case cases[] = {{"55 Hz + 220 Hz (bands 1 and 2)", {55, 220}, false},
                        {"1 kHz alone (band 4)", {1000}, false},
                        {"1 kHz + 1.1 kHz (both in band 4)", {1000, 1100}, true}};
  std::printf("%-34s %16s %16s %16s\n", "tones at -12 dBFS each", "per-sample law", "level detector",
              "ideal RMS comp.");
  for (const Case& c : cases) {
    const Frames in = tones(c.hz, 0.25);
    std::printf("%-34s %13.1f dB %13.1f dB", c.what, worstProduct(bandCompressed(in, false), c.hz),
                worstProduct(bandCompressed(in, true), c.hz));
    if (c.oneBand)
      std::printf(" %13.1f dB", worstProduct(rmsCompressed(in), c.hz));
    std::printf("\n");
  }
  std::printf("(strongest product that is not an input tone, relative to the strongest tone)\n");
  return 0;
}
