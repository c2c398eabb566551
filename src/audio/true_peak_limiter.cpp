#include "audio/true_peak_limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/target_clones.h"

namespace qelm {

namespace {

constexpr int kTaps = 2 * TruePeakLimiter::kHalfTaps;

// Phase p estimates x(q + p/4) from x[q-K+1 .. q+K]: a Hann-windowed sinc, each phase summing to 1.
struct Interpolator {
  float taps[TruePeakLimiter::kOversampling][kTaps];
  Interpolator() {
    constexpr int K = TruePeakLimiter::kHalfTaps;
    for (int p = 0; p < TruePeakLimiter::kOversampling; ++p) {
      const double t = double(p) / TruePeakLimiter::kOversampling;
      double sum = 0;
      double h[kTaps];
      for (int j = 0; j < kTaps; ++j) {
        const double u = t - (j - K + 1);  // distance from the sample to the point estimated
        const double sinc = u == 0 ? 1 : std::sin(M_PI * u) / (M_PI * u);
        const double window = std::abs(u) >= K ? 0 : 0.5 * (1 + std::cos(M_PI * u / K));
        h[j] = sinc * window;
        sum += h[j];
      }
      for (int j = 0; j < kTaps; ++j) taps[p][j] = float(h[j] / sum);
    }
  }
};

const Interpolator& interpolator() {
  static const Interpolator i;
  return i;
}

// The largest magnitude of the interval [q, q+1) of one channel, from its window x[q-K+1 .. q+K].
// Phase 0 is the sample itself (its taps are one and zeros).
inline float intervalPeak(const float (&taps)[TruePeakLimiter::kOversampling][kTaps], const float* window) {
  float peak = std::abs(window[TruePeakLimiter::kHalfTaps - 1]);
  for (int p = 1; p < TruePeakLimiter::kOversampling; ++p) {
    float acc = 0;
    for (int j = 0; j < kTaps; ++j) acc += taps[p][j] * window[j];
    peak = std::max(peak, std::abs(acc));
  }
  return peak;
}

// Eight floats side by side (two SSE registers where AVX is missing). The helpers are always
// inlined into the loop's clones, so no vector crosses a call (the file is built without the
// warning about such calls' ABI).
using Lanes = float __attribute__((vector_size(32)));
using LaneBits = std::int32_t __attribute__((vector_size(32)));

[[gnu::always_inline]] inline Lanes load(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
[[gnu::always_inline]] inline Lanes magnitude(Lanes v) { return Lanes(LaneBits(v) & 0x7fffffff); }
[[gnu::always_inline]] inline Lanes larger(Lanes best, Lanes v) { return best < v ? v : best; }

// The interval peaks of n consecutive windows of one channel's line of samples (window i is
// line[i .. i+kTaps-1]), each raised into peaks[i]. Sixteen windows side by side, each phase summed
// in the order intervalPeak sums it, so both give the same value.
QELM_TARGET_CLONES("avx2", "default")
void intervalPeaks(const float (&taps)[TruePeakLimiter::kOversampling][kTaps], const float* line, int n, float* peaks) {
  constexpr int K = TruePeakLimiter::kHalfTaps;
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const float* x = line + i;
    Lanes a1 = {}, b1 = {}, a2 = {}, b2 = {}, a3 = {}, b3 = {};
    for (int j = 0; j < kTaps; ++j) {
      const Lanes lo = load(x + j), hi = load(x + j + 8);
      const float t1 = taps[1][j], t2 = taps[2][j], t3 = taps[3][j];
      a1 += t1 * lo;
      b1 += t1 * hi;
      a2 += t2 * lo;
      b2 += t2 * hi;
      a3 += t3 * lo;
      b3 += t3 * hi;
    }
    Lanes lo = larger(larger(larger(magnitude(load(x + K - 1)), magnitude(a1)), magnitude(a2)), magnitude(a3));
    Lanes hi = larger(larger(larger(magnitude(load(x + K + 7)), magnitude(b1)), magnitude(b2)), magnitude(b3));
    std::memcpy(peaks + i, &(lo = larger(load(peaks + i), lo)), sizeof lo);
    std::memcpy(peaks + i + 8, &(hi = larger(load(peaks + i + 8), hi)), sizeof hi);
  }
  for (; i < n; ++i) peaks[i] = std::max(peaks[i], intervalPeak(taps, line + i));
}

// Each of n interleaved frames' interval peak over the channels, from the window that ends at the
// frame; each channel's line (kLine samples) keeps the window's earlier frames from chunk to chunk.
void chunkPeaks(const float* chunk, int n, int channels, float* lines, float* peaks) {
  std::fill(peaks, peaks + n, 0.f);
  for (int c = 0; c < channels; ++c) {
    float* line = lines + size_t(c) * TruePeakLimiter::kLine;
    for (int f = 0; f < n; ++f) line[kTaps - 1 + f] = chunk[size_t(f) * channels + c];
    intervalPeaks(interpolator().taps, line, n, peaks);
    std::copy(line + n, line + n + kTaps - 1, line);
  }
}

}  // namespace

void TruePeakLimiter::prepare(int sampleRate, int channels, const Settings& settings) {
  channels_ = std::max(1, channels);
  ceiling_ = std::pow(10.0, settings.ceilingDb / 20);
  lookahead_ = std::max(1, int(std::lround(settings.lookaheadMs * sampleRate / 1000)));
  release_ = 1 - std::exp(-1.0 / std::max(1.0, settings.releaseMs * sampleRate / 1000));
  lines_.assign(size_t(channels_) * kLine, 0.f);
  peaks_.assign(kChunk, 0.f);
  minIndex_.assign(size_t(lookahead_) + 1, 0);
  minGain_.assign(size_t(lookahead_) + 1, 1.f);
  boxRing_.assign(size_t(lookahead_), 1.0);
  delayFrames_ = latency() + 1;
  delay_.assign(size_t(delayFrames_) * channels_, 0.f);
  reset();
}

void TruePeakLimiter::reset() {
  std::fill(lines_.begin(), lines_.end(), 0.f);
  lastPeak_ = 0;
  minHead_ = minSize_ = 0;
  index_ = 0;
  envelope_ = 1;
  std::fill(boxRing_.begin(), boxRing_.end(), 1.0);
  boxAt_ = 0;
  boxSum_ = lookahead_;
  std::fill(delay_.begin(), delay_.end(), 0.f);
  delayAt_ = 0;
  smallestGain_ = 1;
}

double TruePeakLimiter::maxReductionDb() const { return -20 * std::log10(smallestGain_); }

float TruePeakLimiter::step(float peak) {
  // The sample in the middle of the window bounds the interval before it and the one after it.
  const float worst = std::max(peak, lastPeak_);
  lastPeak_ = peak;
  const float required = worst > ceiling_ ? float(ceiling_ / worst) : 1.f;
  // Sliding minimum of the required gain over the look-ahead.
  const int cap = lookahead_ + 1;
  while (minSize_ > 0 && minGain_[(minHead_ + minSize_ - 1) % cap] >= required) --minSize_;
  minIndex_[(minHead_ + minSize_) % cap] = index_;
  minGain_[(minHead_ + minSize_) % cap] = required;
  ++minSize_;
  while (minIndex_[minHead_] <= index_ - lookahead_) {
    minHead_ = (minHead_ + 1) % cap;
    --minSize_;
  }
  ++index_;
  const double least = minGain_[minHead_];
  // Falls at once, rises with the release.
  envelope_ = least < envelope_ ? least : envelope_ + (least - envelope_) * release_;
  boxSum_ += envelope_ - boxRing_[boxAt_];
  boxRing_[boxAt_] = envelope_;
  boxAt_ = (boxAt_ + 1) % lookahead_;
  const double gain = std::min(1.0, boxSum_ / lookahead_);
  smallestGain_ = std::min(smallestGain_, gain);
  return float(gain);
}

void TruePeakLimiter::process(const float* in, float* out, int frames) {
  for (int done = 0; done < frames;) {
    const int n = std::min(kChunk, frames - done);
    const float* chunk = in + size_t(done) * channels_;
    chunkPeaks(chunk, n, channels_, lines_.data(), peaks_.data());
    for (int f = 0; f < n; ++f) {
      const float* frame = chunk + size_t(f) * channels_;
      // The window of a frame needs kHalfTaps frames after it: the sample gained now is the one
      // kHalfTaps + look-ahead - 1 frames back, held in the delay line.
      const float gain = step(peaks_[size_t(f)]);
      float* slot = delay_.data() + size_t(delayAt_) * channels_;
      std::copy(frame, frame + channels_, slot);
      const int oldest = (delayAt_ + 1) % delayFrames_;
      const float* late = delay_.data() + size_t(oldest) * channels_;
      float* o = out + size_t(done + f) * channels_;
      for (int c = 0; c < channels_; ++c) o[c] = late[c] * gain;
      delayAt_ = oldest;
    }
    done += n;
  }
}

TruePeakLimiter::Meter::Meter(int channels)
    : channels_(std::max(1, channels)), lines_(size_t(channels_) * kLine), peaks_(kChunk) {}

void TruePeakLimiter::Meter::add(const float* frames, long count) {
  for (long done = 0; done < count;) {
    const int n = int(std::min<long>(kChunk, count - done));
    const float* chunk = frames + size_t(done) * channels_;
    chunkPeaks(chunk, n, channels_, lines_.data(), peaks_.data());
    for (int f = 0; f < n; ++f) peak_ = std::max(peak_, peaks_[size_t(f)]);
    done += n;
  }
  seen_ += count;
}

double TruePeakLimiter::Meter::peak() const {
  // The last kHalfTaps frames' intervals need the silence after them.
  Meter tail = *this;
  const std::vector<float> silence(size_t(kHalfTaps) * channels_, 0.f);
  tail.add(silence.data(), kHalfTaps);
  return tail.peak_;
}

double TruePeakLimiter::truePeak(const float* frames, long count, int channels) {
  const Interpolator& i = interpolator();
  std::vector<float> window(kTaps);
  float peak = 0;
  for (int c = 0; c < channels; ++c) {
    for (long q = 0; q < count; ++q) {
      for (int j = 0; j < kTaps; ++j) {
        const long at = q - kHalfTaps + 1 + j;
        window[j] = at < 0 || at >= count ? 0.f : frames[at * channels + c];
      }
      peak = std::max(peak, intervalPeak(i.taps, window.data()));
    }
  }
  return peak;
}

}  // namespace qelm
