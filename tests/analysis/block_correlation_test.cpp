// The fast correlation must give exactly the integers of the plain loops.
#include "analysis/block_correlation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "analysis/analysis_spectrum.h"

namespace qelm {
namespace {

TEST(SignTable, PhaseShortcutGivesTheSignOfTheSine) {
  FrequencyGrid grid;
  // Radians per sample of a 1 Hz tone at 44100 Hz. Both sign functions take it beside the
  // frequency in hertz.
  const double w = 2.0 * std::numbers::pi / 44100;
  long long zeros = 0;
  for (int k = 1; k <= kPoints; ++k)
    for (int n = 0; n < kSignLength; ++n) {
      const int s = referenceSign(w, grid[k], n);
      // Stops at the first mismatch; one wrong rule could otherwise fail at a great many points
      // and samples.
      ASSERT_EQ(s, referenceSignBySine(w, grid[k], n)) << "k " << k << " n " << n;
      // The sign has a third value, 0, besides plus and minus. The count shows that the comparison
      // really met it.
      zeros += s == 0;
    }
  EXPECT_GE(zeros, kPoints);  // n = 0 on every row
}

TEST(SignTable, LagIsAQuarterPeriod) {
  FrequencyGrid grid;
  CompactSignTable t(grid, 44100);
  // The quarter period is cut down, not rounded: 11025 / 5.2532 is about 2098.7, and the lag is
  // 2098.
  EXPECT_EQ(t.lag(1), 2098);     // 44100 / 4 / 5.2532
  EXPECT_EQ(t.lag(kPoints), 0);  // above 11025 Hz
}

// Blocks of the given kind: noise, full-scale extremes, a sine.
std::vector<AudioBlock> makeBlocks(int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(-32768, 32767);
  std::vector<AudioBlock> blocks(static_cast<std::size_t>(count));
  for (int b = 0; b < count; ++b)
    for (int n = 1; n <= kAnalysisBlockFrames; ++n) {
      std::int16_t l, r;
      // The kind depends on b % 4 alone: a batch of 1 holds only noise, a batch of 3 adds the
      // extremes and the sine, and a batch of 8 holds each kind twice.
      switch (b % 4) {
        case 0:
          l = std::int16_t(d(rng)), r = std::int16_t(d(rng));
          break;
        case 1:
          l = -32768, r = 32767;
          break;  // largest sums of both signs
        case 2:
          l = std::int16_t(std::lround(30000 * std::sin(2 * M_PI * 1000.0 * n / 44100))), r = 0;
          break;
        default:
          // The division leaves quiet noise from -128 to 127 on the left, while the right jumps
          // between the two extremes at every frame.
          l = std::int16_t(d(rng) / 256), r = std::int16_t((n % 2) ? 32767 : -32768);
          break;
      }
      // Frames count from 1, so index 0 is never filled here.
      blocks[std::size_t(b)].left[std::size_t(n)] = l;
      blocks[std::size_t(b)].right[std::size_t(n)] = r;
    }
  return blocks;
}

TEST(BlockCorrelation, FastEqualsPlainForEveryBatchSize) {
  FrequencyGrid grid;
  PlainSignTable plain(grid, 44100);
  CompactSignTable compact(grid, 44100);
  FastCorrelator fast(compact);
  for (int count : {1, 3, 8}) {
    auto blocks = makeBlocks(count, unsigned(count));
    std::vector<const AudioBlock*> ptrs;
    for (auto& b : blocks) ptrs.push_back(&b);
    std::vector<BlockSums> got(static_cast<std::size_t>(count));
    fast.prepare(ptrs.data(), count);
    // prepare takes the whole batch once; the two calls then cover the grid in adjoining inclusive
    // ranges and share one result array. A gap or an overlap at 400/401 would show up as a
    // difference from the plain sums.
    fast.correlate(1, 400, got.data());
    fast.correlate(401, kPoints, got.data());
    for (int b = 0; b < count; ++b) {
      BlockSums want;
      correlateBlockPlain(plain, blocks[std::size_t(b)], want);
      EXPECT_EQ(got[std::size_t(b)].iLeft, want.iLeft) << "count " << count << " block " << b;
      EXPECT_EQ(got[std::size_t(b)].qLeft, want.qLeft) << "count " << count << " block " << b;
      EXPECT_EQ(got[std::size_t(b)].iRight, want.iRight) << "count " << count << " block " << b;
      EXPECT_EQ(got[std::size_t(b)].qRight, want.qRight) << "count " << count << " block " << b;
    }
  }
}

TEST(SpectrumAnalysis, LevelSumsAreIdenticalWhateverTheMethodAndSplit) {
  FrequencyGrid grid;
  auto blocks = makeBlocks(11, 7);
  std::vector<const AudioBlock*> ptrs;
  for (auto& b : blocks) ptrs.push_back(&b);
  SpectrumAnalysis plain(grid, 44100, SpectrumAnalysis::Method::Plain);
  SpectrumAnalysis fast(grid, 44100, SpectrumAnalysis::Method::Fast, true);
  SpectrumAnalysis single(grid, 44100, SpectrumAnalysis::Method::Fast, false);
  for (SpectrumAnalysis* a : {&plain, &fast, &single}) {
    // Eleven blocks go in as 8 and then 3, so the sums must carry over from one call to the next.
    a->analyse(ptrs.data(), 8);
    a->analyse(ptrs.data() + 8, 3);
  }
  EXPECT_EQ(fast.blockCount(), 11);
  for (int k = 1; k <= kPoints; ++k) {
    ASSERT_EQ(fast.leftSum(k), plain.leftSum(k)) << k;
    ASSERT_EQ(fast.rightSum(k), plain.rightSum(k)) << k;
    ASSERT_EQ(single.leftSum(k), plain.leftSum(k)) << k;
    ASSERT_EQ(single.rightSum(k), plain.rightSum(k)) << k;
  }
}

}  // namespace
}  // namespace qelm
