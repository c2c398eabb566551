#pragma once
// The metering stage of a chain: per block it measures both channels and raises the overflow
// events of its displays; trigger() refreshes the level bars, meters and spectrum display from the
// latest block and runs the connector hook.

#include <array>
#include <functional>
#include <vector>

#include "audio/audio_source.h"

namespace qelm {

class Connector : public AudioStage {
 public:
  // A sample at or beyond this magnitude has clipped.
  static constexpr int kClip = 32767;

  void process(Sample* block, int frames) override;

  void trigger();
  std::function<void()> onTrigger;
  // Raised on the pulling thread for a block whose channel (0 left, 1 right) reached full scale.
  std::function<void(int channel)> onPcmOverflow;

  // Displays, as the latest trigger left them.
  float level(int channel) const { return level_[std::size_t(channel)].load(); }      // peak, 0..1
  float meterDb(int channel) const { return meterDb_[std::size_t(channel)].load(); }  // RMS in dB
  // Spectrum display: `bands` magnitudes in dB over the latest block, logarithmically spaced.
  std::vector<float> spectrum(int channel, int bands) const;
  // Oscilloscope: the latest block of one channel in `points` evenly spaced samples, -1..1.
  std::vector<float> waveform(int channel, int points) const;

 protected:
  void resetStage() override;

 private:
  std::array<Sample, kBlockFrames * 2> last_{};
  int lastFrames_ = 0;   // of last_
  int blockFrames_ = 0;  // of the latest block
  std::array<int, 2> blockPeak_{};
  std::array<double, 2> blockSquares_{};
  std::array<std::atomic<float>, 2> level_{};
  std::array<std::atomic<float>, 2> meterDb_{};
};

}  // namespace qelm
