#pragma once
// The multiband compressor's per-band settings, shared with its processing side, and the band
// controls of the compressor pages: threshold sliders and the status sliders the automatic gain
// control writes, attack, release and ratio wheels with their labels, and the automatic-gain
// edits the wheels feed.

#include <array>
#include <functional>

#include "core/control_model.h"
#include "core/status.h"
#include "processors/compressor/compressor_state.h"
#include "suggest/compressor_suggestion.h"

namespace qelm {

class CompressorBands : public QObject {
  Q_OBJECT

 public:
  CompressorBands(ControlModel& model, Status& status, CompressorSuggestion& suggestion);

  CompressorShared shared;
  CompressorBandTable& bands = shared.bands;  // band index 0..10, left [0] / right [1]

  // The suggestion's settings: into the bands, then onto the wheels and their labels.
  void applySuggestion(const std::array<SuggestedBand, 11>& suggested);
  // Band and compression switched on, kept thresholds 32768, running values cleared.
  void resetBandState(int band);
  // Every band control from the stored settings, truncated to integers (ratio wheels: ratio × 100);
  // the controls' reactions run as if the user had set them.
  void showSettings();

  TrackBar& thresholdSlider(int band, int channel) {
    return *controls_[std::size_t(band)].threshold[std::size_t(channel)];
  }
  TrackBar& statusSlider(int band, int channel) { return *controls_[std::size_t(band)].status[std::size_t(channel)]; }
  Label& statusText(int band, int channel) { return *controls_[std::size_t(band)].statusText[std::size_t(channel)]; }

  // The threshold label text of a slider position or threshold level ("%2.2f", 0 dB at 32768).
  static QString thresholdText(double position);
  // The same level as the AGC display shows it ("%2.1f dB").
  static QString thresholdStatusText(double threshold);
  static double thresholdDb(double position);

 Q_SIGNALS:
  // The window side has asked the processing side to clear something.
  void requestsPosted();

 public:
 private:
  struct BandControls {
    std::array<TrackBar*, 2> threshold{}, status{}, attack{}, release{}, ratio{};
    std::array<Label*, 2> thresholdText{}, statusText{}, attackText{}, releaseText{}, ratioText{};
  };
  void bindBand(int k);
  void showWheelTexts(int k, int ch);
  ControlModel& model_;
  Status& status_;
  CompressorSuggestion& suggestion_;
  std::array<BandControls, 9> controls_{};
};

}  // namespace qelm
