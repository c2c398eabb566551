#include "analysis/chunk_envelope.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/numbers.h"

namespace qelm {

namespace {

// One pass over both channels; the sums are exact (1024 squares of 16-bit values fit easily).
struct ChannelSums {
  int peak = 0;  // largest magnitude
  long long sum = 0;
  long long squares = 0;
};

void meanAndRms(const ChannelSums& c, int frames, int& mean, int& rms) {
  if (frames <= 0) {
    mean = rms = 0;
    return;
  }
  const double m = double(c.sum) / frames;
  const double variance = std::max(0.0, double(c.squares) / frames - m * m);
  mean = int(roundHalfEven(m));
  rms = int(roundHalfEven(std::sqrt(variance)));
}

// Magnitude, at least 1; a channel below 0.02 of full scale takes the other channel's value when
// that one is above it (a silent channel shows its partner's level).
void pairUp(int& left, int& right) {
  left = std::max(1, std::abs(left));
  right = std::max(1, std::abs(right));
  const double l = left / 32768.0, r = right / 32768.0;
  if (l < 0.02 && r > 0.02) {
    left = right;
  } else if (r < 0.02 && l > 0.02) {
    right = left;
  }
}

float level(int value) { return float(LevelDb(value / 32767.0)); }

}  // namespace

ChunkStats chunkStats(const std::int16_t* interleaved, int frames) {
  ChannelSums l, r;
  for (int i = 0; i < frames; ++i) {
    const int a = interleaved[2 * i], b = interleaved[2 * i + 1];
    l.peak = std::max(l.peak, a < 0 ? -a : a);
    r.peak = std::max(r.peak, b < 0 ? -b : b);
    l.sum += a;
    r.sum += b;
    l.squares += (long long)a * a;
    r.squares += (long long)b * b;
  }
  ChunkStats s;
  s.leftPeak = l.peak;
  s.rightPeak = r.peak;
  meanAndRms(l, frames, s.leftMean, s.leftRms);
  meanAndRms(r, frames, s.rightMean, s.rightRms);
  return s;
}

ChunkEnvelope::ChunkEnvelope(int capacity) : capacity_(std::max(1, capacity)) {
  for (auto* v : {&leftPeak_, &rightPeak_, &leftRms_, &rightRms_}) v->assign(std::size_t(capacity_) + 1, kEmpty);
}

void ChunkEnvelope::reset() {
  reads_ = 0;
  for (auto* v : {&leftPeak_, &rightPeak_, &leftRms_, &rightRms_}) std::fill(v->begin(), v->end(), kEmpty);
}

void ChunkEnvelope::add(const std::int16_t* interleaved, int frames) {
  ++reads_;
  if (reads_ > capacity_) return;
  ChunkStats s = chunkStats(interleaved, frames);
  pairUp(s.leftPeak, s.rightPeak);
  pairUp(s.leftRms, s.rightRms);
  const auto i = std::size_t(reads_);
  leftPeak_[i] = level(s.leftPeak);
  rightPeak_[i] = level(s.rightPeak);
  leftRms_[i] = level(s.leftRms);
  rightRms_[i] = level(s.rightRms);
}

void ChunkEnvelope::toSignals(Signals& signals) const {
  const long long c = stored();
  if (c == 0) return;
  for (int j = 1; j <= kPoints; ++j) {
    // Slice j covers entries j·C/1000 .. (j+1)·C/1000; the last slices would reach past the
    // entries read, so both ends stay within 1..C.
    const long long last = std::clamp<long long>((j + 1) * c / 1000, 1, c);
    const long long first = j == 1 ? last : std::clamp<long long>(j * c / 1000, 1, last);
    float lp = leftPeak_[std::size_t(first)], rp = rightPeak_[std::size_t(first)];
    double lr = 0, rr = 0;
    for (long long i = first; i <= last; ++i) {
      const auto u = std::size_t(i);
      lp = std::max(lp, leftPeak_[u]);
      rp = std::max(rp, rightPeak_[u]);
      lr += leftRms_[u];
      rr += rightRms_[u];
    }
    const double n = double(last - first + 1);
    const auto p = std::size_t(j);
    signals.leftPeak[p] = lp;
    signals.rightPeak[p] = rp;
    signals.leftRms[p] = float(lr / n);
    signals.rightRms[p] = float(rr / n);
  }
}

}  // namespace qelm
