#include "audio/compression.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <optional>
#include <type_traits>

#include "core/target_clones.h"

namespace qelm {

namespace {

double levelDb(double x) { return 20.0 * std::log(x) / 2.302; }

// The one-pole coefficient of a time constant in ms at 44100 Hz.
float detectorPole(float ms) { return float(1.0 - std::exp(-1.0 / (std::max(ms, 0.01f) * 44.1))); }

// One channel's working values, kept in registers for the length of a block.
struct Lane {
  float envelope, over, effective, gain, input, output, maxOver, peakIn, peakOut;
  float threshold, ratio, attackStep, releaseStep;
  float level, heldNow, heldBefore, attackPole, releasePole;
  int heldFrames, hold;
  bool write, pass;

  Lane(const CompressionSettings& s, const CompressionState& st, const CompressionOptions& o)
      : envelope(st.envelope),
        over(st.over),
        effective(st.effectiveRatio),
        gain(st.gain),
        input(st.inputMagnitude),
        output(st.outputMagnitude),
        maxOver(st.maxOver),
        peakIn(o.peakStart),
        peakOut(o.peakStart),
        threshold(s.threshold),
        ratio(s.ratio),
        attackStep(envelopeStep(s.attackMs)),
        releaseStep(envelopeStep(s.releaseMs)),
        level(st.level),
        heldNow(st.heldNow),
        heldBefore(st.heldBefore),
        attackPole(detectorPole(s.attackMs)),
        releasePole(detectorPole(s.releaseMs)),
        heldFrames(st.heldFrames),
        hold(s.holdFrames),
        write(s.compress && !o.bypass),
        pass(s.pass) {}

  // The level detector on one more magnitude: the peak of the last one to two hold windows,
  // followed at the attack or release rate.
  __attribute__((always_inline)) float detect(float a) {
    heldNow = std::max(heldNow, a);
    if (++heldFrames >= hold) {
      heldBefore = heldNow;
      heldNow = 0;
      heldFrames = 0;
    }
    const float held = std::max(heldNow, heldBefore);
    level += (held - level) * (held > level ? attackPole : releasePole);
    return level;
  }

  // Without branches on the audio: every case is computed and the right one chosen, so a signal
  // that crosses the threshold often costs no mispredictions. 16-bit samples keep the routine's
  // truncation to whole sample units; floats (the loudness section, which may run above full
  // scale) keep the exact product. Above full scale the gain is measured against the sample itself,
  // so the static curve stays threshold + over / ratio there instead of falling to silence.
  template <class T>
  __attribute__((always_inline)) void process(T& sample) {
    constexpr bool whole = std::is_same_v<T, Sample>;
    const float x = float(sample);
    const float a = std::fabs(x);  // -32768 gives 32768
    input = a;
    const bool live = a > 0;
    const float detected = hold > 0 ? detect(a) : a;
    const float o = detected - threshold;
    const bool below = live && o < 0, above = live && o > 0;
    envelope = below ? std::max(envelope - releaseStep, 0.f) : above ? std::min(envelope + attackStep, 1.f) : envelope;
    const float e = (ratio - 1) * envelope + 1;
    const float full = whole ? 32768.f : std::max(detected, 32768.f);
    const float g = std::clamp(std::clamp(full - std::fabs(o - o / e), 0.f, full) / full, 0.f, 1.f);
    over = live ? (below ? 0.f : o) : over;
    effective = above ? e : effective;
    gain = above ? g : gain;
    float out;
    if constexpr (whole) {
      const float y = std::clamp(x * (above ? g : 1.f), -32767.f, 32768.f);
      out = float(above && write ? int(std::min(y, 32767.f)) : int(sample));  // int() truncates
    } else {
      out = above && write ? x * g : x;
    }
    output = std::fabs(out);
    sample = pass ? T(out) : T(0);
    maxOver = std::max(maxOver, over);
    peakIn = std::max(peakIn, input);
    peakOut = std::max(peakOut, output);
  }

  // The band routine with the level detector on 16-bit samples: the same steps as process(), with
  // branches where process() computes every case, since a detected level crosses the threshold
  // seldom and the branches are then predicted.
  __attribute__((always_inline)) void processDetected(Sample& sample) {
    const int x = sample;
    const float a = float(x < 0 ? -x : x);
    input = a;
    detect(a);
    int out = x;
    if (a > 0) {
      const float o = level - threshold;
      if (o < 0) {
        envelope = std::max(envelope - releaseStep, 0.f);
        over = 0;
      } else if (o > 0) {
        envelope = std::min(envelope + attackStep, 1.f);
        const float e = (ratio - 1) * envelope + 1;
        gain = std::clamp(32768.f - std::fabs(o - o / e), 0.f, 32768.f) / 32768.f;
        effective = e;
        over = o;
        if (write) out = int(std::clamp(float(x) * gain, -32767.f, 32767.f));  // int() truncates
      } else {
        over = 0;
      }
    }
    output = float(out < 0 ? -out : out);
    sample = pass ? Sample(out) : Sample(0);
    maxOver = std::max(maxOver, over);
    peakIn = std::max(peakIn, input);
    peakOut = std::max(peakOut, output);
  }

  void store(CompressionState& st, int frames) const {
    st.attackStep = attackStep;
    st.releaseStep = releaseStep;
    st.envelope = envelope;
    st.over = over;
    st.effectiveRatio = effective;
    st.gain = gain;
    st.inputMagnitude = input;
    st.outputMagnitude = output;
    st.maxOver = maxOver;
    st.peakIn = peakIn;
    st.peakOut = peakOut;
    st.level = level;
    st.heldNow = heldNow;
    st.heldBefore = heldBefore;
    st.heldFrames = heldFrames;
    st.loudestIn = std::max(st.loudestIn, peakIn);
    // Near silence says nothing about the reduction: the last one stands.
    if (frames > 0 && std::fabs(peakIn) >= kQuietPeak && std::fabs(peakOut) > 1) {
      st.blockReduction = blockReductionDb(peakIn, peakOut);
      st.maxReduction = std::min(st.maxReduction, st.blockReduction);
    }
  }
};

}  // namespace

float blockReductionDb(float peakIn, float peakOut) {
  // |dB(in)| - |dB(out)| at or below full scale; dB(out) - dB(in), its equal there, also holds above.
  if (peakIn <= 32768 && peakOut <= 32768)
    return float(std::fabs(levelDb(peakIn / 32768.0)) - std::fabs(levelDb(peakOut / 32768.0)));
  return float(levelDb(peakOut / 32768.0) - levelDb(peakIn / 32768.0));
}

namespace {

template <class T>
__attribute__((always_inline)) inline void compressFrames(T* data, int frames,
                                                          const std::array<CompressionSettings, 2>& settings,
                                                          std::array<CompressionState, 2>& state,
                                                          const CompressionOptions& options) {
  Lane left(settings[0], state[0], options), right(settings[1], state[1], options);
  if constexpr (std::is_same_v<T, Sample>) {
    if (left.hold > 0 && right.hold > 0) {
      for (int i = 0; i < frames; ++i) {
        left.processDetected(data[2 * i]);
        right.processDetected(data[2 * i + 1]);
      }
      left.store(state[0], frames);
      right.store(state[1], frames);
      return;
    }
  }
  // Left then right in each frame: two independent envelopes side by side.
  for (int i = 0; i < frames; ++i) {
    left.process(data[2 * i]);
    right.process(data[2 * i + 1]);
  }
  left.store(state[0], frames);
  right.store(state[1], frames);
}

}  // namespace

__attribute__((optimize("O3"))) void compressBlock(Sample* data, int frames,
                                                   const std::array<CompressionSettings, 2>& settings,
                                                   std::array<CompressionState, 2>& state,
                                                   const CompressionOptions& options) {
  compressFrames(data, frames, settings, state, options);
}

void compressBlockFrameByFrame(float* data, int frames, const std::array<CompressionSettings, 2>& settings,
                               std::array<CompressionState, 2>& state, const CompressionOptions& options) {
  compressFrames(data, frames, settings, state, options);
}

}  // namespace qelm

namespace qelm {

namespace {

// Eight lanes (band, channel) side by side; two SSE registers where AVX is missing. Every step is
// the one processDetected() takes, with the branches turned into choices per lane and the same
// comparisons as std::min, std::max and std::clamp, so each lane computes the same values.
using Floats = float __attribute__((vector_size(32)));
using Ints = std::int32_t __attribute__((vector_size(32)));
constexpr int kWidth = 8;
constexpr int kVectors = 2 * kMostBands / kWidth;

[[gnu::always_inline]] inline Floats pick(Ints mask, Floats a, Floats b) { return mask ? a : b; }
[[gnu::always_inline]] inline Floats larger(Floats a, Floats b) { return a < b ? b : a; }   // std::max
[[gnu::always_inline]] inline Floats smaller(Floats a, Floats b) { return b < a ? b : a; }  // std::min
[[gnu::always_inline]] inline Floats clamped(Floats v, Floats lo, Floats hi) { return v < lo ? lo : hi < v ? hi : v; }
[[gnu::always_inline]] inline Floats magnitude(Floats v) { return Floats(Ints(v) & 0x7fffffff); }
[[gnu::always_inline]] inline Floats splat(float v) { return Floats{} + v; }

// The working values of every lane, one vector per quantity and group of eight lanes.
struct Vectors {
  Floats envelope[kVectors], over[kVectors], effective[kVectors], gain[kVectors], input[kVectors], output[kVectors],
      maxOver[kVectors], peakIn[kVectors], peakOut[kVectors], threshold[kVectors], ratio[kVectors],
      attackStep[kVectors], releaseStep[kVectors], level[kVectors], heldNow[kVectors], heldBefore[kVectors],
      attackPole[kVectors], releasePole[kVectors];
  Ints heldFrames[kVectors], hold[kVectors], write[kVectors], pass[kVectors];
};

// Lane l of the vectors: element l % kWidth of vector l / kWidth.
template <class V, class T>
void put(V (&v)[kVectors], int l, T value) {
  v[l / kWidth][l % kWidth] = value;
}
template <class V>
auto get(const V (&v)[kVectors], int l) {
  return v[l / kWidth][l % kWidth];
}

// f(lane's field, its vectors) for every working value a lane and the vectors share.
template <class F>
void eachValue(Lane& a, Vectors& v, F&& f) {
  f(a.envelope, v.envelope);
  f(a.over, v.over);
  f(a.effective, v.effective);
  f(a.gain, v.gain);
  f(a.input, v.input);
  f(a.output, v.output);
  f(a.maxOver, v.maxOver);
  f(a.peakIn, v.peakIn);
  f(a.peakOut, v.peakOut);
  f(a.threshold, v.threshold);
  f(a.ratio, v.ratio);
  f(a.attackStep, v.attackStep);
  f(a.releaseStep, v.releaseStep);
  f(a.level, v.level);
  f(a.heldNow, v.heldNow);
  f(a.heldBefore, v.heldBefore);
  f(a.attackPole, v.attackPole);
  f(a.releasePole, v.releasePole);
  f(a.heldFrames, v.heldFrames);
  f(a.hold, v.hold);
}

void toVectors(Lane& a, Vectors& v, int l) {
  eachValue(a, v, [l](auto& value, auto& vectors) { put(vectors, l, value); });
  put(v.write, l, a.write ? -1 : 0);
  put(v.pass, l, a.pass ? -1 : 0);
}

void fromVectors(Vectors& v, Lane& a, int l) {
  eachValue(a, v, [l](auto& value, auto& vectors) { value = get(vectors, l); });
}

// processDetected() on every lane of one frame; x holds the lanes' samples.
[[gnu::always_inline]] inline Ints detectedStep(Vectors& v, int k, Ints x) {
  const Floats zero = {}, one = splat(1), full = splat(32768), low = splat(-32767), high = splat(32767);
  const Floats a = __builtin_convertvector(x < 0 ? -x : x, Floats);
  v.input[k] = a;
  // The level detector.
  v.heldNow[k] = larger(v.heldNow[k], a);
  const Ints frames = v.heldFrames[k] + 1;
  const Ints turn = frames >= v.hold[k];
  v.heldBefore[k] = pick(turn, v.heldNow[k], v.heldBefore[k]);
  v.heldNow[k] = pick(turn, zero, v.heldNow[k]);
  v.heldFrames[k] = turn ? Ints{} : frames;
  const Floats held = larger(v.heldNow[k], v.heldBefore[k]);
  v.level[k] += (held - v.level[k]) * pick(held > v.level[k], v.attackPole[k], v.releasePole[k]);
  // The gain.
  const Ints live = a > zero;
  const Floats o = v.level[k] - v.threshold[k];
  const Ints below = live & (o < zero), above = live & (o > zero);
  v.envelope[k] = pick(below, larger(v.envelope[k] - v.releaseStep[k], zero),
                       pick(above, smaller(v.envelope[k] + v.attackStep[k], one), v.envelope[k]));
  const Floats e = (v.ratio[k] - one) * v.envelope[k] + one;
  const Floats g = clamped(full - magnitude(o - o / e), zero, full) / full;
  v.gain[k] = pick(above, g, v.gain[k]);
  v.effective[k] = pick(above, e, v.effective[k]);
  v.over[k] = pick(above, o, pick(live, zero, v.over[k]));
  const Ints scaled = __builtin_convertvector(clamped(__builtin_convertvector(x, Floats) * g, low, high), Ints);
  Ints out = (above & v.write[k]) ? scaled : x;
  v.output[k] = __builtin_convertvector(out < 0 ? -out : out, Floats);
  out = v.pass[k] ? out : Ints{};
  v.maxOver[k] = larger(v.maxOver[k], v.over[k]);
  v.peakIn[k] = larger(v.peakIn[k], v.input[k]);
  v.peakOut[k] = larger(v.peakOut[k], v.output[k]);
  return out;
}

// process() on floats without a hold, in three passes over pieces of a block: the envelope's step
// of every sample (four frames, both channels, per vector); the envelopes, which carry from frame
// to frame, both channels side by side one frame after another; then everything else per vector,
// with the records taken from the last frames that set them. Each value is the one process()
// computes: the envelope's max(e - release, 0) below the threshold and min(e + attack, 1) above it
// are both min(max(e + step, 0), 1), since e stays within 0 and 1.
using Pair = float __attribute__((vector_size(16)));  // left, right, unused

QELM_TARGET_CLONES("avx2", "default")
__attribute__((optimize("O3"))) void compressFloats(float* data, int frames, Lane& left, Lane& right) {
  constexpr int kPiece = 256, kFrames = kWidth / 2;
  alignas(32) float in[2 * kPiece], env[2 * kPiece];
  Lane* lanes[2] = {&left, &right};
  Floats threshold, ratio, attack, release, peakIn, peakOut, maxOver, over, gain, effective;
  Ints write, pass, index, lastLive, lastAbove;
  for (int l = 0; l < kWidth; ++l) {
    const Lane& a = *lanes[l % 2];
    threshold[l] = a.threshold, ratio[l] = a.ratio, attack[l] = a.attackStep, release[l] = -a.releaseStep;
    peakIn[l] = a.peakIn, peakOut[l] = a.peakOut, maxOver[l] = a.maxOver;
    over[l] = a.over, gain[l] = a.gain, effective[l] = a.effective;
    write[l] = a.write ? -1 : 0, pass[l] = a.pass ? -1 : 0, index[l] = l / 2, lastLive[l] = lastAbove[l] = -1;
  }
  // Until a channel's first live sample, its over is the one carried in.
  for (int c = 0; c < 2; ++c)
    if (!(std::fabs(data[c]) > 0)) maxOver[c] = std::max(maxOver[c], lanes[c]->over);
  const Floats zero = {}, one = splat(1), full = splat(32768), none = splat(-HUGE_VALF);
  Pair envelope = {left.envelope, right.envelope, 0, 0};
  const Pair low = {}, high = Pair{} + 1;
  for (int at = 0; at < frames; at += kPiece) {
    const int n = std::min(kPiece, frames - at), padded = (n + kFrames - 1) / kFrames * kFrames;
    float* x = data + 2 * at;
    // Silent frames fill the last vector: they change no record (a real frame's peak is at least 0).
    std::memcpy(in, x, sizeof(float) * std::size_t(2 * n));
    std::fill(in + 2 * n, in + 2 * padded, 0.f);
    for (int i = 0; i < 2 * padded; i += kWidth) {
      Floats v;
      std::memcpy(&v, in + i, sizeof v);
      const Floats a = magnitude(v), o = a - threshold;
      const Ints live = a > zero;
      const Floats step = pick(live & (o < zero), release, pick(live & (o > zero), attack, zero));
      std::memcpy(env + i, &step, sizeof step);
    }
    for (int i = 0; i < n; ++i) {
      // One 8-byte load and store: a pair copied through memory would stall on the store.
      double* frame = reinterpret_cast<double*>(env + 2 * i);
      const Pair e = envelope + Pair(_mm_castpd_ps(_mm_load_sd(frame)));
      // max(low, e) is e < low ? low : e, and min(high, ·) is high < · ? high : ·, ties included.
      envelope = Pair(_mm_min_ps(__m128(high), _mm_max_ps(__m128(low), __m128(e))));
      _mm_store_sd(frame, _mm_castps_pd(__m128(envelope)));
    }
    for (int i = 0; i < 2 * padded; i += kWidth, index += kFrames) {
      Floats v, e;
      std::memcpy(&v, in + i, sizeof v);
      std::memcpy(&e, env + i, sizeof e);
      const Floats a = magnitude(v), o = a - threshold;
      const Ints live = a > zero;
      const Ints below = live & (o < zero), above = live & (o > zero);
      const Floats r = (ratio - one) * e + one;
      const Floats most = larger(a, full);
      const Floats g = clamped(clamped(most - magnitude(o - o / r), zero, most) / most, zero, one);
      const Floats out = (above & write) ? v * g : v;
      const Floats overNow = pick(below, zero, o);
      peakIn = larger(peakIn, a);
      peakOut = larger(peakOut, magnitude(out));
      maxOver = larger(maxOver, pick(live, overNow, none));
      over = pick(live, overNow, over);
      lastLive = live ? index : lastLive;
      gain = pick(above, g, gain);
      effective = pick(above, r, effective);
      lastAbove = above ? index : lastAbove;
      const Floats kept = pass ? out : zero;
      std::memcpy(in + i, &kept, sizeof kept);
      if (i + kWidth >= 2 * n && i < 2 * n && at + kPiece >= frames) {
        // The block's last frame gives the magnitudes in and out.
        const int last = 2 * (n - 1) - i;
        const Floats magnitudeOut = magnitude(out);
        left.input = a[last], right.input = a[last + 1];
        left.output = magnitudeOut[last], right.output = magnitudeOut[last + 1];
      }
    }
    std::memcpy(x, in, sizeof(float) * std::size_t(2 * n));
  }
  for (int c = 0; c < 2; ++c) {
    Lane& lane = *lanes[c];
    lane.envelope = envelope[c];
    int live = -1, above = -1;
    for (int k = c; k < kWidth; k += 2) {
      lane.peakIn = std::max(lane.peakIn, peakIn[k]);
      lane.peakOut = std::max(lane.peakOut, peakOut[k]);
      lane.maxOver = std::max(lane.maxOver, maxOver[k]);
      // The lane holding the latest live (compressing) frame has the records of it.
      if (lastLive[k] > live) live = lastLive[k], lane.over = over[k];
      if (lastAbove[k] > above) above = lastAbove[k], lane.gain = gain[k], lane.effective = effective[k];
    }
  }
}

using Shorts = std::int16_t __attribute__((vector_size(16)));

// Every frame of the bands' interleaved stereo blocks; band b's channels are lanes 2b and 2b + 1.
// The frames are first gathered piece by piece into rows of every lane, so a vector loads at once;
// the working values stay in a local copy, so they can live in registers.
template <int kUsed>
[[gnu::always_inline]] inline void detectedFramesOf(Vectors& v, Sample* const* bands, int count, int frames) {
  constexpr int kPiece = 256, kRow = kVectors * kWidth;
  alignas(32) Sample rows[kPiece][kRow] = {};
  Vectors w = v;
  for (int at = 0; at < frames; at += kPiece) {
    const int n = std::min(kPiece, frames - at);
    for (int b = 0; b < count; ++b)
      for (int i = 0; i < n; ++i) std::memcpy(&rows[i][2 * b], bands[b] + 2 * (at + i), 2 * sizeof(Sample));
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < kUsed; ++k) {
        Shorts x;
        std::memcpy(&x, &rows[i][k * kWidth], sizeof x);
        const Shorts out = __builtin_convertvector(detectedStep(w, k, __builtin_convertvector(x, Ints)), Shorts);
        std::memcpy(&rows[i][k * kWidth], &out, sizeof out);
      }
    for (int b = 0; b < count; ++b)
      for (int i = 0; i < n; ++i) std::memcpy(bands[b] + 2 * (at + i), &rows[i][2 * b], 2 * sizeof(Sample));
  }
  v = w;
}

QELM_TARGET_CLONES("avx512f", "avx2", "default")
__attribute__((optimize("O3"))) void detectedFrames(Vectors& v, Sample* const* bands, int count, int frames) {
  if (2 * count <= kWidth)
    detectedFramesOf<1>(v, bands, count, frames);
  else
    detectedFramesOf<kVectors>(v, bands, count, frames);
}

}  // namespace

__attribute__((optimize("O3"))) void compressBlock(float* data, int frames,
                                                   const std::array<CompressionSettings, 2>& settings,
                                                   std::array<CompressionState, 2>& state,
                                                   const CompressionOptions& options) {
  if (settings[0].holdFrames > 0 || settings[1].holdFrames > 0 || frames <= 0) {
    compressFrames(data, frames, settings, state, options);
    return;
  }
  Lane left(settings[0], state[0], options), right(settings[1], state[1], options);
  compressFloats(data, frames, left, right);
  left.store(state[0], frames);
  right.store(state[1], frames);
}

void compressBands(BandBlock* bands, int count, int frames, const CompressionOptions& options) {
  count = std::clamp(count, 0, kMostBands);
  std::array<std::optional<Lane>, 2 * kMostBands> lanes;
  Sample* held[kMostBands];
  int n = 0;
  for (int b = 0; b < count; ++b) {
    BandBlock& band = bands[b];
    if (band.settings[0].holdFrames <= 0 || band.settings[1].holdFrames <= 0) {
      compressBlock(band.data, frames, band.settings, *band.state, options);
      continue;
    }
    held[n / 2] = band.data;
    for (int c = 0; c < 2; ++c, ++n)
      lanes[std::size_t(n)].emplace(band.settings[std::size_t(c)], (*band.state)[std::size_t(c)], options);
  }
  if (n == 0) return;
  Vectors v{};
  for (int l = 0; l < n; ++l) toVectors(*lanes[std::size_t(l)], v, l);
  // Unused lanes run on silence with a hold of one, which changes nothing.
  for (int l = n; l < kVectors * kWidth; ++l) put(v.hold, l, 1);
  detectedFrames(v, held, n / 2, frames);
  int l = 0;
  for (int b = 0; b < count; ++b) {
    BandBlock& band = bands[b];
    if (band.settings[0].holdFrames <= 0 || band.settings[1].holdFrames <= 0) continue;
    for (int c = 0; c < 2; ++c, ++l) {
      fromVectors(v, *lanes[std::size_t(l)], l);
      lanes[std::size_t(l)]->store((*band.state)[std::size_t(c)], frames);
    }
  }
}

}  // namespace qelm
