#include "audio/crossover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "layout_edges.h"
#include "suggest/compressor_layout.h"

using namespace qelm;

namespace {

// The kernel's amplitude at hz with its linear phase taken out (real for a symmetric kernel).
double amplitude(const std::vector<float>& h, double hz) {
  const double centre = (double(h.size()) - 1) / 2, w = 2 * M_PI * hz / 44100;
  double a = 0;
  for (std::size_t i = 0; i < h.size(); ++i) a += h[i] * std::cos(w * (double(i) - centre));
  return a;
}

double db(double a) { return 20 * std::log10(std::max(std::abs(a), 1e-12)); }


}  // namespace

// Each band is flat (-0.2 dB within 1 dB) inside its edges, away from the third of an octave
// around each, and at least 35 dB down beyond that; all bands sum flat within 0.1 dB from 20 Hz to 20 kHz.
TEST(Crossover, BandsMeetTheirEdgesAndSumFlat) {
  const double third = Crossover::kTransition;
  for (int entry : {7, 1, 2, 11}) {  // the 8-band layout as built, a 2-band, a 3-band, the 84 Hz edge
    const CompressorLayoutDef& d = compressorLayoutTable()[std::size_t(entry)];
    SCOPED_TRACE(d.listText);
    const std::array<double, 12> xo = test::layoutEdges(entry);
    const Crossover c = designCrossover(d.bands, xo, -0.2);
    EXPECT_EQ(c.taps % 2, 1);
    for (int k = 1; k <= d.bands; ++k)
      ASSERT_EQ(int(c.kernels[std::size_t(k - 1)].size()), c.taps);
    for (double hz = 20; hz <= 20000; hz *= std::pow(2.0, 1.0 / 24)) {
      double sum = 0;
      for (int k = 1; k <= d.bands; ++k) {
        const double a = amplitude(c.kernels[std::size_t(k - 1)], hz);
        sum += a;
        const double lo = xo[std::size_t(k)], hi = k == d.bands ? 20000 : xo[std::size_t(k + 1)];
        const bool inside = (k == 1 || hz > lo * third) && (k == d.bands || hz < hi / third);
        const bool outside = (k > 1 && hz < lo / third) || (k < d.bands && hz > hi * third);
        if (inside) {
          EXPECT_NEAR(db(a), -0.2, 1.0) << "band " << k << " at " << hz << " Hz";
        }
        if (outside) {
          EXPECT_LT(db(a), -35) << "band " << k << " at " << hz << " Hz";
        }
      }
      EXPECT_NEAR(db(sum), -0.2, 0.1) << hz << " Hz";
    }
  }
}

// The length is what the lowest edge asks for, within bounds; one band keeps the shortest.
TEST(Crossover, LengthFollowsTheLowestEdge) {
  EXPECT_EQ(crossoverTaps(0), Crossover::kMinTaps);
  EXPECT_GT(crossoverTaps(90), crossoverTaps(500));
  EXPECT_EQ(crossoverTaps(1), Crossover::kMaxTaps);
  std::array<double, 12> xo{};
  xo.fill(20000);
  xo[1] = 0;
  EXPECT_EQ(designCrossover(1, xo, -0.2).taps, Crossover::kMinTaps);
  xo[2] = 90;
  EXPECT_EQ(designCrossover(2, xo, -0.2).taps, crossoverTaps(90));
}
