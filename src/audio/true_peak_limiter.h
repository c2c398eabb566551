#pragma once
// True-peak limiter: the last stage before a file is delivered. The waveform between the samples
// is estimated at four times the sample rate (a Hann-windowed sinc over 32 samples: a shorter one
// reads bright material's inter-sample peaks 0.2 dB low, so the limiter holds what careful true-peak
// meters measure); a look-ahead gain,
// linked over the channels, reaches each peak's reduction before the peak arrives, so neither the
// samples nor the reconstructed waveform pass the ceiling. Release is exponential; the gain moves
// smoothly (the reduction is averaged over the look-ahead), so the limiter does not distort.
//
// Lifecycle as for every stage: prepare (allocates), process blocks (no allocation), reset. The
// output is the input delayed by latency() frames; flush() pushes the last frames out.

#include <vector>

namespace qelm {

class TruePeakLimiter {
 public:
  struct Settings {
    double ceilingDb = -1.0;  // dBTP
    double lookaheadMs = 1.5;
    double releaseMs = 60;
  };
  static constexpr int kOversampling = 4;
  static constexpr int kHalfTaps = 16;  // interpolator taps on each side of a sample
  // Frames whose interval peaks are estimated together; a channel's line holds the window's
  // earlier frames before them.
  static constexpr int kChunk = 1024;
  static constexpr int kLine = 2 * kHalfTaps - 1 + kChunk;

  void prepare(int sampleRate, int channels, const Settings& settings);
  void reset();
  // Interleaved frames in, as many interleaved frames out, latency() frames late (the first
  // latency() frames out of a fresh limiter are silence).
  void process(const float* in, float* out, int frames);
  int latency() const { return kHalfTaps + lookahead_ - 1; }
  int channels() const { return channels_; }
  // The largest reduction applied since the last reset, in dB (>= 0).
  double maxReductionDb() const;

  // The 4x-interpolated peak magnitude of interleaved frames (the samples themselves included),
  // as the limiter sees it; for checks of a finished signal.
  static double truePeak(const float* frames, long count, int channels);

  // The same measure block by block, for a signal too long to hold (the frames after the last
  // block count as silence).
  class Meter {
   public:
    explicit Meter(int channels);
    void add(const float* frames, long count);
    double peak() const;  // linear, of everything added so far

   private:
    int channels_;
    std::vector<float> lines_;  // per channel, kLine samples
    std::vector<float> peaks_;  // of the frames of one chunk
    long seen_ = 0;
    float peak_ = 0;
  };

 private:
  // One frame's interval peak in; the gain of the frame leaving the look-ahead.
  float step(float peak);
  double ceiling_ = 1;
  int channels_ = 2;
  int lookahead_ = 1;
  double release_ = 0;        // per-frame coefficient towards 1
  std::vector<float> lines_;  // per channel, kLine samples: the window's history, then a chunk
  std::vector<float> peaks_;  // of the frames of one chunk
  float lastPeak_ = 0;        // the interval peak of the frame before
  // Sliding minimum of the required gain over the look-ahead: a monotonic ring of (index, gain).
  std::vector<long> minIndex_;
  std::vector<float> minGain_;
  int minHead_ = 0, minSize_ = 0;
  long index_ = 0;  // frames taken in
  double envelope_ = 1;
  // Average of the envelope over the look-ahead.
  std::vector<double> boxRing_;
  int boxAt_ = 0;
  double boxSum_ = 0;
  // The input delayed to meet its gain.
  std::vector<float> delay_;
  int delayAt_ = 0;
  int delayFrames_ = 0;
  double smallestGain_ = 1;
};

}  // namespace qelm
