#pragma once
// The per-sample compression routine of the compressor bands, also run by the loudness limiters:
// an envelope that engages over the attack time above the threshold and lets go over the release
// time below it, and a gain that depends on how far the sample exceeds the threshold measured
// against full scale. Settings are read once per block; the state persists from block to block.

#include "dsp/engine/audio_source.h"

namespace qelm {

struct CompressionSettings {
  float threshold = 32768;  // sample units; 32768 is 0 dB
  float ratio = 1;          // used as ratio:1
  float attack = 10;        // ms
  float release = 100;      // ms
};

// The working state and level records of one channel.
struct CompressionChannel {
  float envelope = 0;             // 0..1, how far the compressor has engaged
  float over = 0;                 // magnitude of the latest non-silent sample minus the threshold, 0 below it
  float peakIn = 0, peakOut = 0;  // largest magnitudes of the current block
  float maxOver = 0;
  float blockReduction = 0;  // dB, 0 or negative
  float maxReduction = 0;    // most negative block reduction since the records were cleared
};

struct CompressionSwitches {
  bool compression = true;  // off: the envelope and gain move but the sample stays
  bool band = true;         // off: the channel's sample becomes 0 after processing
  bool bypass = false;      // on: everything is measured, nothing is changed
};

// The envelope step per frame for a time in ms at 44100 Hz.
inline float envelopeStep(float ms) { return 1.0f / (ms * 44.1f); }

// Compresses `frames` interleaved stereo frames in place with the settings of each channel,
// accumulating the block peaks and max over into `state` (callers reset the block peaks first).
void compressFrames(Sample* data, int frames, const CompressionSettings (&settings)[2], CompressionChannel (&state)[2],
                    const CompressionSwitches& switches = {});

// After a block: the block reduction from the block peaks when both exceed 1, and the max reduction.
void finishBlock(CompressionChannel& channel);

}  // namespace qelm
