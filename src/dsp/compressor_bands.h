#pragma once
// The multiband compressor's per-band settings and working state, and the band controls (threshold
// sliders, attack, release and ratio wheels) of the compressor pages.

#include "core/control_model.h"
#include "core/status.h"
#include "suggest/compressor_suggestion.h"

#include <array>

namespace qelm {

// One band and channel of the compressor.
struct CompressorChannel {
  float threshold = 32768;  // sample units; 32768 is 0 dB
  float ratio = 1;
  float attack = 10;    // ms
  float release = 100;  // ms
  float attackStep = 0, releaseStep = 0;
  float envelope = 0;
  float over = 0, effectiveRatio = 1, gain = 1;
  float peakIn = 0, peakOut = 0, maxOver = 0;
  float inputMagnitude = 0, outputMagnitude = 0;
  float blockReduction = 0, maxReduction = 0;
  float keptThreshold = 32768;
  bool compression = true;
  bool band = true;
};

class CompressorBands {
 public:
  CompressorBands(ControlModel& model, Status& status);

  std::array<std::array<CompressorChannel, 2>, 11> bands{};  // band index 0..10, left [0] / right [1]

  // The suggestion's settings: into the bands, then onto the wheels and their labels.
  void applySuggestion(const std::array<SuggestedBand, 11>& suggested);
  // Band and compression switched on, kept thresholds 32768, running values cleared.
  void resetBandState(int band);

  // The threshold label text of a slider position or threshold level.
  static QString thresholdText(double position);

 private:
  struct BandControls {
    std::array<TrackBar*, 2> threshold{}, attack{}, release{}, ratio{};
    std::array<Label*, 2> thresholdText{}, attackText{}, releaseText{}, ratioText{};
  };
  void bindBand(int k);
  ControlModel& model_;
  Status& status_;
  std::array<BandControls, 9> controls_{};
};

}  // namespace qelm
