#pragma once
// The spectrum part of an analysis run: the sign table, the level sums per point and channel and
// the block count. Blocks come in batches of up to eight; their levels are added in block order,
// so the sums do not depend on the method or on how the work is split.

#include <array>
#include <memory>
#include <vector>

#include "analysis/block_correlation.h"
#include "analysis/frequency_grid.h"
#include "analysis/pair_runner.h"
#include "analysis/sign_table.h"

namespace qelm {

class SpectrumAnalysis {
 public:
  enum class Method { Plain, Fast };
  static constexpr int kBatch = FastCorrelator::kMaxBlocks;

  SpectrumAnalysis(const FrequencyGrid& grid, int sampleRate, Method method = Method::Fast, bool twoCores = true);
  ~SpectrumAnalysis();

  // Analyses blocks[0..count-1] (count <= kBatch) and adds their levels. With sums given, the raw
  // correlation sums of each block go there too.
  void analyse(const AudioBlock* const* blocks, int count, BlockSums* sums = nullptr);

  long long blockCount() const { return blocks_; }
  double leftSum(int k) const { return left_[std::size_t(k)]; }
  double rightSum(int k) const { return right_[std::size_t(k)]; }
  int lag(int k) const { return lags_[std::size_t(k)]; }
  // Sum / max(1, blocks): the current average level of point k.
  double leftAverage(int k) const;
  double rightAverage(int k) const;
  // Frees the sign table (the run keeps its sums).
  void releaseTable();
  std::size_t tableBytes() const;

 private:
  Method method_;
  std::unique_ptr<PlainSignTable> plain_;
  std::unique_ptr<CompactSignTable> compact_;
  std::unique_ptr<FastCorrelator> correlator_;
  std::unique_ptr<PairRunner> runner_;
  int split_ = kPoints;  // points 1..split_ on this thread, the rest on the worker
  std::array<int, kPoints + 1> lags_{};
  std::array<double, kPoints + 1> left_{}, right_{};
  std::vector<BlockSums> scratch_;
  long long blocks_ = 0;
};

}  // namespace qelm
