/*
 * Measures loudness by filtering each channel, summing its squares over 100 ms hops and gating the
 * resulting blocks on request. add() goes through addFrames(), which cuts the input at hop
 * boundaries and picks the stereo or the general filter. endHop() stores one weighted energy and
 * clears the sums, while the filter states run on into the next hop. lufs() works from the stored
 * hops alone, so it does not disturb the measurement and leaves out a hop that is still filling.
 */
#include "audio/loudness_meter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelm {

namespace {

using Pair = double __attribute__((vector_size(16)));

// -0.691 dB: the K-weighting's gain at 1 kHz, taken out so that a full-scale 1 kHz sine reads -3.01.
double energyToLufs(double energy) { return -0.691 + 10 * std::log10(energy); }
double lufsToEnergy(double lufs) { return std::pow(10.0, (lufs + 0.691) / 10); }

// Kept as an energy, about 1.17e-7, so blocks are compared without taking a logarithm of each.
const double kAbsoluteGate = lufsToEnergy(-70);
constexpr double kRelativeGateLu = 10;
// States this small only decay further; as denormals they would slow the filter down.
constexpr double kNegligible = 1e-30;

double channelWeight(int channel, int channels) {
  // One channel then reads the same as that signal on both sides of a stereo pair.
  if (channels == 1) return 2;  // dual mono
  if (channels == 4) return channel < 2 ? 1 : 1.41;
  if (channels == 5) return channel < 3 ? 1 : 1.41;
  if (channel < 3) return 1;
  if (channel == 3) return 0;  // LFE
  return channel < 6 ? 1.41 : 0;
}

}  // namespace

LoudnessMeter::LoudnessMeter(int channels, int rate) : channels_(std::max(channels, 1)) {
  // Lower rates are treated as 8000 Hz, for the filters and the hop length alike.
  const double fs = std::max(rate, 8000);
  // The shelf of the head's response, its analog design moved to this rate with the bilinear
  // transform (pre-warped at its centre).
  {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / fs);
    const double vh = std::pow(10.0, gainDb / 20), vb = std::pow(vh, 0.4996667741545416);
    // The coefficients are divided by a0, as weighted() has no a0 term and takes it as 1.
    const double a0 = 1 + k / q + k * k;
    shelf_ = {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
              2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  }
  // The high-pass of the revised low-frequency B curve.
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / fs);
    const double a0 = 1 + k / q + k * k;
    // The numerator 1, -2, 1 sums to zero, so a constant offset in the signal settles to no
    // output.
    highPass_ = {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  }
  for (int c = 0; c < channels_; ++c) weights_.push_back(channelWeight(c, channels_));
  // Channel c owns four values from 4 * c: two for the shelf, then two for the high-pass. Both
  // filter functions rely on this layout.
  state_.assign(std::size_t(4 * channels_), 0);
  sums_.assign(std::size_t(channels_), 0);
  // A tenth of a second, rounded: 4410 frames at 44100 Hz, 1103 at 11025 Hz.
  hopFrames_ = (long(fs) + 5) / 10;
}

void LoudnessMeter::add(const float* interleaved, long frames) { addFrames(interleaved, frames, 1.0); }

void LoudnessMeter::add(const std::int16_t* interleaved, long frames) {
  addFrames(interleaved, frames, 1.0 / 32768);
}

template <class T>
void LoudnessMeter::addFrames(const T* interleaved, long frames, double scale) {
  while (frames > 0) {
    // Never runs past the current hop: with 4000 of 4410 frames filled, 1000 new ones are taken as
    // 410 and then 590. That is why the test for equality below cannot miss the end of a hop.
    const long n = std::min(frames, hopFrames_ - inHop_);
    if (channels_ == 2)
      filterStereo(interleaved, n, scale);
    else
      filterAny(interleaved, n, scale);
    interleaved += n * channels_;
    frames -= n;
    inHop_ += n;
    if (inHop_ == hopFrames_) endHop();
  }
}

// Both sections in transposed direct form II, on one channel or on a pair side by side.
template <class V>
[[gnu::always_inline]] inline V LoudnessMeter::weighted(V x, const Biquad& s, const Biquad& h, V& s1, V& s2, V& h1,
                                                        V& h2) {
  const V y = s.b0 * x + s1;
  // Takes s2 from the previous sample, so it has to come before s2 is updated; the same holds for
  // h1 and h2.
  s1 = s.b1 * x - s.a1 * y + s2;
  s2 = s.b2 * x - s.a2 * y;
  const V z = h.b0 * y + h1;
  h1 = h.b1 * y - h.a1 * z + h2;
  h2 = h.b2 * y - h.a2 * z;
  return z;
}

// Left and right side by side.
template <class T>
__attribute__((optimize("O3"))) void LoudnessMeter::filterStereo(const T* in, long frames, double scale) {
  const Biquad s = shelf_, h = highPass_;
  // Lane 0 carries the left channel's states 0 to 3, lane 1 the right channel's 4 to 7.
  Pair s1 = {state_[0], state_[4]}, s2 = {state_[1], state_[5]};
  Pair h1 = {state_[2], state_[6]}, h2 = {state_[3], state_[7]};
  Pair sum = {sums_[0], sums_[1]};
  for (long i = 0; i < frames; ++i) {
    const Pair z = weighted(Pair{double(in[2 * i]), double(in[2 * i + 1])} * scale, s, h, s1, s2, h1, h2);
    sum += z * z;
  }
  state_[0] = s1[0], state_[4] = s1[1], state_[1] = s2[0], state_[5] = s2[1];
  state_[2] = h1[0], state_[6] = h1[1], state_[3] = h2[0], state_[7] = h2[1];
  sums_[0] = sum[0], sums_[1] = sum[1];
}

template <class T>
void LoudnessMeter::filterAny(const T* in, long frames, double scale) {
  const Biquad s = shelf_, h = highPass_;
  for (int c = 0; c < channels_; ++c) {
    double* st = &state_[std::size_t(4 * c)];
    double s1 = st[0], s2 = st[1], h1 = st[2], h2 = st[3], sum = sums_[std::size_t(c)];
    for (long i = 0; i < frames; ++i) {
      const double z = weighted(double(in[i * channels_ + c]) * scale, s, h, s1, s2, h1, h2);
      sum += z * z;
    }
    st[0] = s1, st[1] = s2, st[2] = h1, st[3] = h2;
    sums_[std::size_t(c)] = sum;
  }
}

void LoudnessMeter::endHop() {
  double energy = 0;
  // Still a sum over the hop's frames; lufs() divides by the length of the block.
  for (int c = 0; c < channels_; ++c) energy += weights_[std::size_t(c)] * sums_[std::size_t(c)];
  hops_.push_back(energy);
  std::fill(sums_.begin(), sums_.end(), 0.0);
  for (double& v : state_)
    if (std::fabs(v) < kNegligible) v = 0;
  inHop_ = 0;
}

double LoudnessMeter::lufs() const {
  // Block k is hops k .. k+3; its energy is their mean square.
  const double blockFrames = 4.0 * double(hopFrames_);
  std::vector<double> blocks;
  // k is the last hop of a block here, so four hops give the first block and each further hop one
  // more, overlapping the one before by three hops.
  for (std::size_t k = 3; k < hops_.size(); ++k) {
    const double e = (hops_[k - 3] + hops_[k - 2] + hops_[k - 1] + hops_[k]) / blockFrames;
    if (e >= kAbsoluteGate) blocks.push_back(e);
  }
  if (blocks.empty()) return -70;
  double all = 0;
  for (double e : blocks) all += e;
  // The mean covers only blocks that passed the absolute gate. 10 LU down is a tenth of the
  // energy: a mean of 0.01 puts the gate at 0.001.
  const double relativeGate = all / double(blocks.size()) * std::pow(10.0, -kRelativeGateLu / 10);
  double gated = 0;
  std::size_t count = 0;
  for (double e : blocks)
    if (e >= relativeGate) {
      gated += e;
      ++count;
    }
  return count == 0 ? -70 : std::max(energyToLufs(gated / double(count)), -70.0);
}

}  // namespace qelm
