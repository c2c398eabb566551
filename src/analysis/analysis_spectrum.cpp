/*
 * Turns batches of audio blocks into running level sums per point and channel. The constructor
 * builds either the plain sign table or the compact one with its correlator and thread pair;
 * analyse correlates each block, adds its levels and advances the block count that the averages
 * divide by. After releaseTable the sums and averages stay readable, but analyse must not be
 * called again.
 */
#include "analysis/analysis_spectrum.h"

#include <algorithm>
#include <thread>

namespace qelm {

SpectrumAnalysis::SpectrumAnalysis(const FrequencyGrid& grid, int sampleRate, Method method, bool twoCores)
    : method_(method), scratch_(kBatch) {
  if (method_ == Method::Plain) {
    plain_ = std::make_unique<PlainSignTable>(grid, sampleRate);
    for (int k = 1; k <= kPoints; ++k) lags_[std::size_t(k)] = plain_->lag(k);
    return;
  }
  compact_ = std::make_unique<CompactSignTable>(grid, sampleRate);
  correlator_ = std::make_unique<FastCorrelator>(*compact_);
  for (int k = 1; k <= kPoints; ++k) lags_[std::size_t(k)] = compact_->lag(k);
  // hardware_concurrency may return 0 when unknown, which also means no worker. split_ then stays
  // at kPoints and the second part gets the empty range 1001..1000.
  const bool worker = twoCores && std::thread::hardware_concurrency() > 1;
  runner_ = std::make_unique<PairRunner>(worker);
  if (worker) {
    // Split where half of the boundary entries lie: the work per point is its entry count.
    std::size_t half = compact_->totalEntries() / 2, seen = 0;
    // Ends at the first point where the running count reaches half: counts 6, 3, 2, 1 give half =
    // 6 and split_ = 1. The bound leaves the second part at least one point.
    split_ = 1;
    while (split_ < kPoints - 1 && seen + compact_->entryCount(split_) < half) seen += compact_->entryCount(split_++);
  }
}

SpectrumAnalysis::~SpectrumAnalysis() = default;

void SpectrumAnalysis::analyse(const AudioBlock* const* blocks, int count, BlockSums* sums) {
  if (count <= 0) return;
  // Blocks past kBatch are not analysed, so callers must split longer runs.
  count = std::min(count, kBatch);
  BlockSums* out = sums ? sums : scratch_.data();
  const int* lags = lags_.data();
  if (method_ == Method::Plain) {
    for (int b = 0; b < count; ++b) {
      correlateBlockPlain(*plain_, *blocks[b], out[b]);
      addBlockLevels(out[b], lags, 1, kPoints, left_.data(), right_.data());
    }
  } else {
    // Must come before the split, since both parts correlate from this one preparation.
    correlator_->prepare(blocks, count);
    // The parts cover separate point ranges, so they add to different elements of left_ and right_
    // and need no lock.
    auto part = [&](int first, int last) {
      correlator_->correlate(first, last, out);
      for (int b = 0; b < count; ++b) addBlockLevels(out[b], lags, first, last, left_.data(), right_.data());
    };
    runner_->run([&] { part(1, split_); }, [&] { part(split_ + 1, kPoints); });
  }
  blocks_ += count;
}

double SpectrumAnalysis::leftAverage(int k) const { return left_[std::size_t(k)] / double(std::max(1LL, blocks_)); }

double SpectrumAnalysis::rightAverage(int k) const { return right_[std::size_t(k)] / double(std::max(1LL, blocks_)); }

void SpectrumAnalysis::releaseTable() {
  // The correlator was built on the compact table, so it goes first.
  runner_.reset();
  correlator_.reset();
  compact_.reset();
  plain_.reset();
}

std::size_t SpectrumAnalysis::tableBytes() const {
  if (plain_) return std::size_t(kPoints) * kSignLength;
  return compact_ ? compact_->bytes() : 0;
}

}  // namespace qelm
