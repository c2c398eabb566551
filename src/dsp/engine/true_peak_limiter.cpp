#include "dsp/engine/true_peak_limiter.h"

#include <algorithm>
#include <cmath>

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
// The four phases are summed side by side (one vector of four per tap).
inline float intervalPeak(const float (&taps)[TruePeakLimiter::kOversampling][kTaps], const float* window) {
  constexpr int P = TruePeakLimiter::kOversampling;
  float acc[P] = {};
  for (int j = 0; j < kTaps; ++j)
    for (int p = 0; p < P; ++p) acc[p] += taps[p][j] * window[j];
  float peak = 0;
  for (int p = 0; p < P; ++p) peak = std::max(peak, std::abs(acc[p]));
  return peak;
}

}  // namespace

void TruePeakLimiter::prepare(int sampleRate, int channels, const Settings& settings) {
  channels_ = std::max(1, channels);
  ceiling_ = std::pow(10.0, settings.ceilingDb / 20);
  lookahead_ = std::max(1, int(std::lround(settings.lookaheadMs * sampleRate / 1000)));
  release_ = 1 - std::exp(-1.0 / std::max(1.0, settings.releaseMs * sampleRate / 1000));
  const Interpolator& i = interpolator();
  std::copy(&i.taps[0][0], &i.taps[0][0] + kOversampling * kTaps, &taps_[0][0]);
  history_.assign(size_t(channels_) * 2 * kTaps, 0.f);
  minIndex_.assign(size_t(lookahead_) + 1, 0);
  minGain_.assign(size_t(lookahead_) + 1, 1.f);
  boxRing_.assign(size_t(lookahead_), 1.0);
  delayFrames_ = latency() + 1;
  delay_.assign(size_t(delayFrames_) * channels_, 0.f);
  reset();
}

void TruePeakLimiter::reset() {
  std::fill(history_.begin(), history_.end(), 0.f);
  historyAt_ = 0;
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

float TruePeakLimiter::step(const float* frame) {
  // The frame joins each channel's window (stored twice, so the window is one run of memory).
  float peak = 0;
  for (int c = 0; c < channels_; ++c) {
    float* h = history_.data() + size_t(c) * 2 * kTaps;
    h[historyAt_] = h[historyAt_ + kTaps] = frame[c];
    peak = std::max(peak, intervalPeak(taps_, h + historyAt_ + 1));
  }
  historyAt_ = (historyAt_ + 1) % kTaps;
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
  for (int f = 0; f < frames; ++f) {
    const float* frame = in + size_t(f) * channels_;
    // The window of a frame needs kHalfTaps frames after it: the sample gained now is the one
    // kHalfTaps + look-ahead - 1 frames back, held in the delay line.
    const float gain = step(frame);
    float* slot = delay_.data() + size_t(delayAt_) * channels_;
    std::copy(frame, frame + channels_, slot);
    const int oldest = (delayAt_ + 1) % delayFrames_;
    const float* late = delay_.data() + size_t(oldest) * channels_;
    for (int c = 0; c < channels_; ++c) out[size_t(f) * channels_ + c] = late[c] * gain;
    delayAt_ = oldest;
  }
}

TruePeakLimiter::Meter::Meter(int channels)
    : channels_(std::max(1, channels)), history_(size_t(channels_) * 2 * kTaps) {}

void TruePeakLimiter::Meter::add(const float* frames, long count) {
  const Interpolator& i = interpolator();
  for (long f = 0; f < count; ++f) {
    for (int c = 0; c < channels_; ++c) {
      float* h = history_.data() + size_t(c) * 2 * kTaps;
      h[at_] = h[at_ + kTaps] = frames[f * channels_ + c];
      peak_ = std::max(peak_, intervalPeak(i.taps, h + at_ + 1));
    }
    at_ = (at_ + 1) % kTaps;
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
