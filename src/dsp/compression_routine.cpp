/*
 * Turns each sample's excess over the threshold into a gain and applies it in place, with a
 * separate envelope for each side of the interleaved stereo block. compressFrames() works on local
 * copies of the settings and state and writes the state back after the last frame; finishBlock()
 * then turns the block's peaks into a reduction in dB.
 */
#include "dsp/compression_routine.h"

#include <algorithm>
#include <cmath>

namespace qelm {

namespace {
struct Working {
  float threshold, ratioMinusOne, attackStep, releaseStep;
  float envelope, over, peakIn, peakOut, maxOver;
};

inline void compressOne(Sample& sample, Working& w, const CompressionSwitches& s) {
  const int x = sample;
  const float a = float(x < 0 ? -x : x);  // -32768 counts as 32768
  // A zero sample leaves the envelope and over as they were, so silence does not release the
  // compressor.
  if (a > 0) {
    float over = a - w.threshold;
    if (over < 0) {
      over = 0;
      w.envelope = std::max(0.0f, w.envelope - w.releaseStep);
    } else if (over > 0) {
      w.envelope = std::min(1.0f, w.envelope + w.attackStep);
      // With threshold 16384, ratio 2 and envelope 1, a sample of 24576 is 8192 over: effective is
      // 2, reduced is 32768 - 4096 = 28672, gain is 0.875 and the sample becomes 21504.
      const float effective = w.ratioMinusOne * w.envelope + 1.0f;
      const float reduced = std::clamp(32768.0f - std::fabs(over - over / effective), 0.0f, 32768.0f);
      const float gain = std::clamp(reduced / 32768.0f, 0.0f, 1.0f);
      if (s.compression && !s.bypass) {
        const float y = std::clamp(float(x) * gain, -32767.0f, 32768.0f);
        sample = Sample(std::trunc(y));
      }
    }
    w.over = over;
  }
  // Read before the mute below, so peakOut still shows the processed level of a band that is
  // switched off.
  const int out = sample;
  if (!s.band) sample = 0;
  w.maxOver = std::max(w.maxOver, w.over);
  w.peakIn = std::max(w.peakIn, a);
  w.peakOut = std::max(w.peakOut, float(out < 0 ? -out : out));
}
}  // namespace

void compressFrames(Sample* data, int frames, const CompressionSettings (&settings)[2], CompressionChannel (&state)[2],
                    const CompressionSwitches& switches) {
  Working w[2];
  for (int c = 0; c < 2; ++c) {
    const CompressionSettings& s = settings[c];
    const CompressionChannel& st = state[c];
    w[c] = {
        s.threshold, s.ratio - 1.0f, envelopeStep(s.attack), envelopeStep(s.release), st.envelope, st.over, st.peakIn,
        st.peakOut,  st.maxOver};
  }
  for (int f = 0; f < frames; ++f) {
    compressOne(data[2 * f], w[0], switches);
    compressOne(data[2 * f + 1], w[1], switches);
  }
  for (int c = 0; c < 2; ++c) {
    CompressionChannel& st = state[c];
    st.envelope = w[c].envelope;
    st.over = w[c].over;
    st.peakIn = w[c].peakIn;
    st.peakOut = w[c].peakOut;
    st.maxOver = w[c].maxOver;
  }
}

// An input peak of 32768 (0 dB) and an output peak of 16384 (about 6.02 dB down) give about -6.02.
// When either peak is 1 or less, the previous blockReduction stands. 2.302 approximates ln 10.
void finishBlock(CompressionChannel& c) {
  if (std::fabs(c.peakIn) > 1 && std::fabs(c.peakOut) > 1) {
    c.blockReduction = float(std::fabs(20.0 * std::log(c.peakIn / 32768.0) / 2.302) -
                             std::fabs(20.0 * std::log(c.peakOut / 32768.0) / 2.302));
    c.maxReduction = std::min(c.maxReduction, c.blockReduction);
  }
}

}  // namespace qelm
