#pragma once
// The level envelope of an analysis run: peak and RMS per channel of every read of 1024 frames
// (4096 bytes), and the 1000 time slices made from them.

#include <cstdint>
#include <vector>

#include "formats/analysis_record.h"

namespace qelm {

// Per-channel peak, mean and RMS of interleaved 16-bit stereo frames: the peak is the largest
// sample magnitude, the RMS the standard deviation around the mean rounded to a whole sample
// value.
struct ChunkStats {
  int leftPeak = 0, rightPeak = 0;
  int leftMean = 0, rightMean = 0;
  int leftRms = 0, rightRms = 0;
};
ChunkStats chunkStats(const std::int16_t* interleaved, int frames);

class ChunkEnvelope {
 public:
  static constexpr int kCapacity = 350000;
  static constexpr float kEmpty = -100.0f;

  explicit ChunkEnvelope(int capacity = kCapacity);
  // Back to no entries, every entry at -100.
  void reset();
  // Adds the entry of one read. Reads beyond the capacity are counted but not stored.
  void add(const std::int16_t* interleaved, int frames);
  int reads() const { return reads_; }
  int stored() const { return reads_ < capacity_ ? reads_ : capacity_; }
  int capacity() const { return capacity_; }
  // Entry i = 1..stored(): left peak, right peak, left RMS, right RMS in LevelDb.
  float leftPeak(int i) const { return leftPeak_[std::size_t(i)]; }
  float rightPeak(int i) const { return rightPeak_[std::size_t(i)]; }
  float leftRms(int i) const { return leftRms_[std::size_t(i)]; }
  float rightRms(int i) const { return rightRms_[std::size_t(i)]; }
  // The 1000 slices into points 1..1000 of the signals.
  void toSignals(Signals& signals) const;

 private:
  int capacity_;
  int reads_ = 0;
  std::vector<float> leftPeak_, rightPeak_, leftRms_, rightRms_;  // [1..capacity]
};

}  // namespace qelm
