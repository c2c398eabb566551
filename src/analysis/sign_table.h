#pragma once
// The square waves the analyser correlates with: for point k and sample n the sign of
// sin(2π/sampleRate · f[k] · n) × 32768, and the quarter-period lag of point k.
//
// Two forms of the same table: the plain one (1000 × 7501 signs, one byte each) for the reference
// loops, and a compact one that lists only where the sign changes, for the fast path.

#include <cstdint>
#include <vector>

#include "analysis/analysis_block.h"
#include "analysis/frequency_grid.h"

namespace qelm {

// Trunc(sampleRate × 0.25 / f): a quarter period in samples.
int quarterPeriodLag(double frequency, int sampleRate);

// Sign of the table value for frequency f at sample n: +1, -1 or 0 where the value is exactly 0.
// Evaluates the sine only near a zero crossing; elsewhere the phase decides, with the same result.
int referenceSign(double twoPiBySampleRate, double frequency, int n);
// The same by evaluating the sine every time (used to check the above).
int referenceSignBySine(double twoPiBySampleRate, double frequency, int n);

class PlainSignTable {
 public:
  PlainSignTable(const FrequencyGrid& grid, int sampleRate);
  std::int8_t sign(int k, int n) const { return signs_[std::size_t(k - 1) * kSignLength + std::size_t(n)]; }
  int lag(int k) const { return lags_[std::size_t(k)]; }

 private:
  std::vector<std::int8_t> signs_;  // [k-1][n]
  std::vector<int> lags_;           // [k]
};

// For point k the sum over n = lag..7500 of s[n]·x[n] equals the sum over the sign boundaries of
// c·P[j], with P the running sum of x (P[-1] = 0) and c = s[j] - s[j+1] in {±1, ±2}. The
// boundaries are kept as indices j + 1 into a running-sum array that starts with a 0, grouped by
// coefficient so the inner loops only add or subtract.
class CompactSignTable {
 public:
  enum Group { Plus2, Minus2, Plus1, Minus1, kGroups };
  CompactSignTable(const FrequencyGrid& grid, int sampleRate, bool twoCores = true);
  int lag(int k) const { return rows_[std::size_t(k)].lag; }
  const std::uint16_t* begin(int k, int group) const { return entries_.data() + rows_[std::size_t(k)].start[group]; }
  const std::uint16_t* end(int k, int group) const { return entries_.data() + rows_[std::size_t(k)].start[group + 1]; }
  std::size_t entryCount(int k) const { return rows_[std::size_t(k)].start[kGroups] - rows_[std::size_t(k)].start[0]; }
  std::size_t totalEntries() const { return entries_.size(); }
  std::size_t bytes() const;

 private:
  struct Row {
    int lag = 0;
    std::uint32_t start[kGroups + 1] = {};
  };
  void buildRows(const FrequencyGrid& grid, int sampleRate, int first, int last, std::vector<std::uint16_t>& entries);
  std::vector<Row> rows_;  // [k], k = 1..1000
  std::vector<std::uint16_t> entries_;
};

}  // namespace qelm
