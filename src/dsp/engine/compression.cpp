#include "dsp/engine/compression.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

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

__attribute__((optimize("O3"))) void compressBlock(float* data, int frames,
                                                   const std::array<CompressionSettings, 2>& settings,
                                                   std::array<CompressionState, 2>& state,
                                                   const CompressionOptions& options) {
  compressFrames(data, frames, settings, state, options);
}

}  // namespace qelm
