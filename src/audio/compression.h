#pragma once
// The per-sample compression routine of the compressor bands, which the loudness stages reuse.
// Per channel an envelope (0..1) rises by the attack step while the samples are above the
// threshold and falls by the release step below it; the effective ratio follows the envelope from
// 1 to the set ratio, and the gain is measured against full scale:
//   gain = 1 - over × (1 - 1 / effective ratio) / 32768,   over = |sample| - threshold.
// Block peaks in and out give the block's reduction in dB (0 or negative).
//
// With a hold (the compressor bands), "|sample|" above is a level detector instead of the sample
// itself, so the gain follows the band's level and no band shapes its waveform: the largest
// magnitude of the last hold to two holds frames (a hold of at least one period of the band's
// lowest frequency keeps a steady tone's level steady), smoothed by one pole towards it, rising with
// the attack time and falling with the release time. A threshold then means the level of the band's
// peaks, in the same sample units, and the gain applies to every sample of the channel alike. The
// envelope of the ratio and the records follow as before; without a hold (the loudness stages) the
// gain is the sample's own.
//
// Use: keep one CompressionState per channel for the life of the stage (the envelope carries from
// block to block), fill the settings from a per-block snapshot, call compressBlock() on each block
// of interleaved 16-bit stereo frames. Nothing allocates; the state is the caller's.

#include <array>

#include "audio/audio_source.h"

namespace qelm {

// What one channel's compression reads at the start of a block.
struct CompressionSettings {
  float threshold = 32768;  // sample units; 32768 is 0 dB, never exceeded by 16-bit audio
  float ratio = 1;          // 1.00 .. 9.99 for the bands; the loudness stages go up to 100
  float attackMs = 10;
  float releaseMs = 100;
  bool compress = true;  // off: the envelope and gain still follow, the sample stays as it is
  bool pass = true;      // off: the channel's sample becomes 0 after processing
  int holdFrames = 0;    // the level detector's hold; 0: the gain follows each sample itself
};

// What one channel carries from block to block, and its records.
struct CompressionState {
  float envelope = 0;
  float over = 0;  // of the latest non-silent sample
  float effectiveRatio = 1, gain = 1;
  float attackStep = 0, releaseStep = 0;
  float inputMagnitude = 0, outputMagnitude = 0;  // of the latest sample
  float peakIn = 0, peakOut = 0;                  // of the latest block
  float maxOver = 0;
  float blockReduction = 0, maxReduction = 0;  // dB
  float loudestIn = 0;                         // the loudest block peak since the levels were cleared
  // The level detector: the smoothed level, the largest magnitudes of the current and the
  // previous hold window, and the frames into the current one.
  float level = 0, heldNow = 0, heldBefore = 0;
  int heldFrames = 0;

  // Input and output magnitudes, block peaks and max over to 0.
  void clearLevels() { inputMagnitude = outputMagnitude = peakIn = peakOut = maxOver = loudestIn = 0; }
  void clearReductions() { blockReduction = maxReduction = 0; }
};

struct CompressionOptions {
  bool bypass = false;       // samples leave unchanged; envelopes and records still follow the audio
  float peakStart = -32768;  // where the block peaks start (the loudness stages start at -32767)
};

// A block peak below this (-80 dBFS, about 3 sample units) says nothing about the reduction: the
// truncation of the output alone would read as several dB.
constexpr float kQuietPeak = 3.2768f;

// Envelope change per frame for a time in ms at 44100 Hz.
inline float envelopeStep(float ms) { return 1.0f / (ms * 44.1f); }

// The reduction of a block's peak: |dB(in)| - |dB(out)| on the system's dB scale.
float blockReductionDb(float peakIn, float peakOut);

// Compresses `frames` interleaved stereo frames in place. Both channels are independent, so the
// result is the same as running left then right frame by frame.
void compressBlock(Sample* data, int frames, const std::array<CompressionSettings, 2>& settings,
                   std::array<CompressionState, 2>& state, const CompressionOptions& options = {});
// The same on floats, which may exceed full scale; the output is not truncated.
void compressBlock(float* data, int frames, const std::array<CompressionSettings, 2>& settings,
                   std::array<CompressionState, 2>& state, const CompressionOptions& options = {});
// compressBlock() on floats one frame after another, where it takes vectors without a hold: the
// reference those are tested against.
void compressBlockFrameByFrame(float* data, int frames, const std::array<CompressionSettings, 2>& settings,
                               std::array<CompressionState, 2>& state, const CompressionOptions& options = {});

// One band of a multiband block: its interleaved stereo frames, settings and state.
struct BandBlock {
  Sample* data = nullptr;
  std::array<CompressionSettings, 2> settings;
  std::array<CompressionState, 2>* state = nullptr;
};
constexpr int kMostBands = 8;

// Compresses up to kMostBands bands of `frames` frames each at once, every channel of every band
// side by side in vectors; the result is that of compressBlock() on each band. The bands with a
// hold on both channels take the vectors; others go through compressBlock() one by one.
void compressBands(BandBlock* bands, int count, int frames, const CompressionOptions& options = {});

}  // namespace qelm
