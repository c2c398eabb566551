// The precise method (windowed FFT): its calibration against the correlation detector across the
// grid, a known filter recovered from a pink-noise pair, short files, and what it leaves alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "analyser_rig.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

struct PreciseFixture : ::testing::Test, test::AnalyserRig {
  PreciseFixture() {
    analyser.balanceSource().setChecked(false);
    analyser.batchAnalysis = true;
  }
  Spectrum analyse(const QString& path, bool precise) {
    analyser.preciseAnalysis().setChecked(precise, Notify::Silent);
    analyser.currentAudioFile = path;
    analyser.AnalyseAudioFile();
    EXPECT_EQ(analyser.lastResult, Analyser::Result::Done) << analyser.lastError.toStdString();
    EXPECT_EQ(slots.buffer.method, precise ? AnalysisMethod::Precise : AnalysisMethod::Correlation);
    return slots.buffer.spectrum;
  }
};

// Pink noise (white noise through a 1/f filter), the same on both channels.
std::vector<double> pinkNoise(double seconds, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const auto n = std::size_t(seconds * 44100);
  std::vector<double> out(n);
  double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = u(rng);
    b0 = 0.99886 * b0 + w * 0.0555179;
    b1 = 0.99332 * b1 + w * 0.0750759;
    b2 = 0.96900 * b2 + w * 0.1538520;
    b3 = 0.86650 * b3 + w * 0.3104856;
    b4 = 0.55000 * b4 + w * 0.5329522;
    b5 = -0.7616 * b5 - w * 0.0168980;
    out[i] = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362) * 0.05;
    b6 = w * 0.115926;
  }
  return out;
}

// A high shelf (the usual biquad of audio EQ cookbooks, slope 1).
struct Shelf {
  double b0, b1, b2, a1, a2;
  Shelf(double f0, double gainDb) {
    const double a = std::pow(10.0, gainDb / 40), w = 2 * std::numbers::pi * f0 / 44100;
    const double alpha = std::sin(w) / 2 * std::sqrt(2.0), c = std::cos(w), s = 2 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * c + s;
    b0 = a * ((a + 1) + (a - 1) * c + s) / a0;
    b1 = -2 * a * ((a - 1) + (a + 1) * c) / a0;
    b2 = a * ((a + 1) + (a - 1) * c - s) / a0;
    a1 = 2 * ((a - 1) - (a + 1) * c) / a0;
    a2 = ((a + 1) - (a - 1) * c - s) / a0;
  }
  std::vector<double> apply(const std::vector<double>& x) const {
    std::vector<double> y(x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      y[i] = b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = x[i], y2 = y1, y1 = y[i];
    }
    return y;
  }
  double responseDb(double f) const {
    const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * f / 44100);
    return 20 * std::log10(std::abs((b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z)));
  }
};

test::Frames stereo(const std::vector<double>& x) {
  test::Frames f(x.size() * 2);
  for (std::size_t i = 0; i < x.size(); ++i)
    f[2 * i] = f[2 * i + 1] = std::int16_t(std::lround(std::clamp(x[i], -1.0, 32767.0 / 32768) * 32768));
  return f;
}

int pointNear(const FrequencyGrid& grid, double hz) {
  int best = 1;
  for (int k = 1; k <= kPoints; ++k)
    if (std::abs(grid[k] - hz) < std::abs(grid[best] - hz)) best = k;
  return best;
}

}  // namespace

TEST_F(PreciseFixture, AFullScaleSineReadsAsTheCorrelationDetectorReadsIt) {
  // Where the correlation detector's quarter-period lag is accurate (up to about 2.2 kHz) it reads a
  // full-scale sine at 2/π of full scale; above, its rounded lag makes its reading of a sine wander by
  // several dB with the frequency, which is what the precise method is for. So: the same reading as
  // the detector below 2.2 kHz, and the detector's ideal reading at every frequency of the grid.
  const double ideal = LevelDb(2.0 / std::numbers::pi * 32767.0 / 32768);
  struct Case {
    int point;
    bool compareWithStandard;
  };
  const Case cases[] = {{100, true},  {180, true},  {250, true},  {330, true},  {400, true},  {470, true},
                        {550, true},  {620, true},  {690, true},  {720, true},  {760, false}, {820, false},
                        {880, false}, {930, false}, {960, false}, {990, false}, {1000, false}};
  for (const Case& c : cases) {
    const int k = c.point;
    const auto q = std::size_t(k);
    const QString p = wav("sine.wav", test::sine(grid[k], 32767.0 / 32768, 1.0));
    const Spectrum precise = analyse(p, true);
    if (c.compareWithStandard) {
      const Spectrum standard = analyse(p, false);
      EXPECT_NEAR(precise.left[q], standard.left[q], 0.5) << "point " << k << " (" << grid[k] << " Hz)";
      EXPECT_NEAR(precise.right[q], standard.right[q], 0.5) << "point " << k;
    }
    EXPECT_NEAR(precise.left[q], ideal, 0.2) << "point " << k << " (" << grid[k] << " Hz)";
    // The tone stays where it is: no point reads it louder than its own.
    const float loudest = *std::max_element(precise.left.begin() + 1, precise.left.begin() + kPoints + 1);
    EXPECT_NEAR(precise.left[q], loudest, 0.1) << "point " << k;
    // Two octaves away the tone is gone.
    if (k >= 400) {
      EXPECT_LT(precise.left[q - 168], ideal - 60) << "point " << k;
    }
  }
}

TEST_F(PreciseFixture, APinkNoisePairRecoversATrebleShelf) {
  const std::vector<double> pink = pinkNoise(8.0, 7);
  const Shelf shelf(6000, -6);
  const Spectrum dry = analyse(wav("pink.wav", stereo(pink)), true);
  const Spectrum shelved = analyse(wav("shelved.wav", stereo(shelf.apply(pink))), true);
  for (double hz : {10000.0, 16000.0}) {
    const auto q = std::size_t(pointNear(grid, hz));
    EXPECT_NEAR(shelved.left[q] - dry.left[q], shelf.responseDb(grid[int(q)]), 1.0) << hz << " Hz";
    EXPECT_NEAR(shelved.right[q] - dry.right[q], shelf.responseDb(grid[int(q)]), 1.0) << hz << " Hz";
  }
  // Well below the shelf nothing changes.
  const auto low = std::size_t(pointNear(grid, 500));
  EXPECT_NEAR(shelved.left[low] - dry.left[low], shelf.responseDb(500), 0.5);
}

TEST_F(PreciseFixture, ShortFilesSilenceAndTheEnvelope) {
  // One analysis block is shorter than one FFT frame: the frame is padded, not dropped.
  const QString shortFile = wav("short.wav", test::sine(1000, 0.5, 0.19));
  const Spectrum s = analyse(shortFile, true);
  EXPECT_GT(s.left[std::size_t(pointNear(grid, 1000))], -30);

  // Silence reads the same floor as the correlation detector.
  const Spectrum quiet = analyse(wav("silence.wav", test::silence(1.0)), true);
  for (int k : {1, 500, 1000}) EXPECT_NEAR(quiet.left[std::size_t(k)], LevelDb(0.000001), 0.01);

  // The envelope does not depend on the method.
  const QString noise = wav("noise.wav", test::noise(0.3, 2.0));
  analyse(noise, false);
  const Signals standard = slots.buffer.signals;
  analyse(noise, true);
  EXPECT_EQ(slots.buffer.signals.leftRms, standard.leftRms);
  EXPECT_EQ(slots.buffer.signals.rightPeak, standard.rightPeak);
}
