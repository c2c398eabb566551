/*
 * Builds the signs of a sine for each grid point, either as one byte per sample or as the list of
 * places where the sign steps. Both forms take the sign from referenceSign and the lag from
 * quarterPeriodLag, so they describe the same waves. The compact form can be built on two threads,
 * each filling its own entry list; the lists are joined at the end and the upper rows shifted to
 * match.
 */
#include "analysis/sign_table.h"

#include <cmath>
#include <numbers>
#include <thread>

namespace qelm {

// Rounds down: 100 Hz at 44100 Hz gives 110.25, so 110 samples.
int quarterPeriodLag(double frequency, int sampleRate) { return int(std::trunc(sampleRate * 0.25 / frequency)); }

int referenceSignBySine(double twoPiBySampleRate, double frequency, int n) {
  const double v = std::sin(twoPiBySampleRate * frequency * n) * 32768.0;
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int referenceSign(double twoPiBySampleRate, double frequency, int n) {
  const double theta = twoPiBySampleRate * frequency * n;
  // Half periods since 0. Its rounding error stays below 1e-11 on this table, so away from a
  // crossing the parity of the half period is the sign of the sine.
  const double t = theta * std::numbers::inv_pi;
  const double whole = std::floor(t);
  const double frac = t - whole;
  // At n = 0 the phase is 0 and the sign must be 0, which parity cannot give; the sine decides
  // here. Elsewhere parity is enough: t = 2.3 has whole = 2, so +1, and t = 3.3 gives -1.
  if (frac < 1e-7 || frac > 1.0 - 1e-7) return referenceSignBySine(twoPiBySampleRate, frequency, n);
  return (static_cast<long long>(whole) & 1) == 0 ? 1 : -1;
}

PlainSignTable::PlainSignTable(const FrequencyGrid& grid, int sampleRate)
    : signs_(std::size_t(kPoints) * kSignLength), lags_(kPoints + 1, 0) {
  const double w = 2.0 * std::numbers::pi / sampleRate;
  for (int k = 1; k <= kPoints; ++k) {
    lags_[std::size_t(k)] = quarterPeriodLag(grid[k], sampleRate);
    std::int8_t* row = signs_.data() + std::size_t(k - 1) * kSignLength;
    for (int n = 0; n < kSignLength; ++n) row[n] = std::int8_t(referenceSign(w, grid[k], n));
  }
}

void CompactSignTable::buildRows(const FrequencyGrid& grid, int sampleRate, int first, int last,
                                 std::vector<std::uint16_t>& entries) {
  const double w = 2.0 * std::numbers::pi / sampleRate;
  std::vector<std::uint16_t> groups[kGroups];
  std::vector<std::int8_t> s(kSignLength + 2);
  for (int k = first; k <= last; ++k) {
    Row& row = rows_[std::size_t(k)];
    row.lag = quarterPeriodLag(grid[k], sampleRate);
    const int lo = row.lag, hi = kLastSign;
    // s[j + 1] holds the sign at j for j = lo-1 .. hi+1, zero outside lo..hi.
    s[std::size_t(lo)] = 0;
    s[std::size_t(hi + 2)] = 0;
    for (int j = lo; j <= hi; ++j) s[std::size_t(j + 1)] = std::int8_t(referenceSign(w, grid[k], j));
    for (auto& g : groups) g.clear();
    // Signs +1 +1 -1 from lo to hi give c = -1 at lo-1, 0 at lo, +2 at lo+1 and -1 at hi. The
    // zeros at both ends produce the first and last of these boundaries.
    for (int j = lo - 1; j <= hi; ++j) {
      const int c = s[std::size_t(j + 1)] - s[std::size_t(j + 2)];
      const auto index = std::uint16_t(j + 1);
      switch (c) {
        case 2:
          groups[Plus2].push_back(index);
          break;
        case -2:
          groups[Minus2].push_back(index);
          break;
        case 1:
          groups[Plus1].push_back(index);
          break;
        case -1:
          groups[Minus1].push_back(index);
          break;
        default:
          break;
      }
    }
    for (int g = 0; g < kGroups; ++g) {
      // Counted within the list passed in, so rows built into `upper` need the shift done in the
      // constructor.
      row.start[g] = std::uint32_t(entries.size());
      entries.insert(entries.end(), groups[g].begin(), groups[g].end());
    }
    row.start[kGroups] = std::uint32_t(entries.size());
  }
}

CompactSignTable::CompactSignTable(const FrequencyGrid& grid, int sampleRate, bool twoCores) : rows_(kPoints + 1) {
  // Most of the work is the sign of every sample, the same for every point; the upper points add
  // more boundaries.
  constexpr int kSplit = 540;
  std::vector<std::uint16_t> upper;
  std::thread worker;
  if (twoCores && std::thread::hardware_concurrency() > 1)
    worker = std::thread([&] { buildRows(grid, sampleRate, kSplit + 1, kPoints, upper); });
  else
    buildRows(grid, sampleRate, kSplit + 1, kPoints, upper);
  // The two calls write different rows of the already sized rows_ and separate lists, so they need
  // no lock; `upper` may be read after the join.
  buildRows(grid, sampleRate, 1, kSplit, entries_);
  if (worker.joinable()) worker.join();
  const auto offset = std::uint32_t(entries_.size());
  for (int k = kSplit + 1; k <= kPoints; ++k)
    for (auto& start : rows_[std::size_t(k)].start) start += offset;
  entries_.insert(entries_.end(), upper.begin(), upper.end());
  entries_.shrink_to_fit();
}

std::size_t CompactSignTable::bytes() const {
  return entries_.capacity() * sizeof(std::uint16_t) + rows_.capacity() * sizeof(Row);
}

}  // namespace qelm
