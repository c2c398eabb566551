#include "dsp/engine/compression.h"

#include <algorithm>
#include <cmath>

namespace qelm {

namespace {

double levelDb(double x) { return 20.0 * std::log(x) / 2.302; }

void compressChannel(Sample* data, int frames, int channel, const CompressionSettings& s, CompressionState& st,
                     const CompressionOptions& o) {
  st.attackStep = envelopeStep(s.attackMs);
  st.releaseStep = envelopeStep(s.releaseMs);
  const float attackStep = st.attackStep, releaseStep = st.releaseStep;
  const float threshold = s.threshold, ratio = s.ratio;
  const bool write = s.compress && !o.bypass;
  float envelope = st.envelope, over = st.over, effective = st.effectiveRatio, gain = st.gain;
  float input = st.inputMagnitude, output = st.outputMagnitude, maxOver = st.maxOver;
  float peakIn = o.peakStart, peakOut = o.peakStart;
  for (int i = 0; i < frames; ++i) {
    Sample& x = data[2 * i + channel];
    const int a = x < 0 ? -int(x) : int(x);  // -32768 gives 32768
    input = float(a);
    if (a > 0) {
      over = float(a) - threshold;
      if (over < 0) {
        over = 0;
        envelope = std::max(envelope - releaseStep, 0.f);
      } else if (over > 0) {
        envelope = std::min(envelope + attackStep, 1.f);
        effective = (ratio - 1) * envelope + 1;
        const float reduced = std::clamp(32768.f - std::fabs(over - over / effective), 0.f, 32768.f);
        gain = std::clamp(reduced / 32768.f, 0.f, 1.f);
        if (write) {
          const float y = std::clamp(float(x) * gain, -32767.f, 32768.f);
          x = Sample(std::min(std::trunc(y), 32767.f));
        }
      }
    }
    output = float(x < 0 ? -int(x) : int(x));
    if (!s.pass) x = 0;
    maxOver = std::max(maxOver, over);
    peakIn = std::max(peakIn, input);
    peakOut = std::max(peakOut, output);
  }
  st.envelope = envelope;
  st.over = over;
  st.effectiveRatio = effective;
  st.gain = gain;
  st.inputMagnitude = input;
  st.outputMagnitude = output;
  st.maxOver = maxOver;
  st.peakIn = peakIn;
  st.peakOut = peakOut;
  // Near silence says nothing about the reduction: the last one stands.
  if (frames > 0 && std::fabs(peakIn) > 1 && std::fabs(peakOut) > 1) {
    st.blockReduction = blockReductionDb(peakIn, peakOut);
    st.maxReduction = std::min(st.maxReduction, st.blockReduction);
  }
}

}  // namespace

float blockReductionDb(float peakIn, float peakOut) {
  return float(std::fabs(levelDb(peakIn / 32768.0)) - std::fabs(levelDb(peakOut / 32768.0)));
}

void compressBlock(Sample* data, int frames, const std::array<CompressionSettings, 2>& settings,
                   std::array<CompressionState, 2>& state, const CompressionOptions& options) {
  for (int c = 0; c < 2; ++c)
    compressChannel(data, frames, c, settings[std::size_t(c)], state[std::size_t(c)], options);
}

}  // namespace qelm
