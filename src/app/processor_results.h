#pragma once
// The session's answers to what the mastering document reports of the processors: the compressor's
// hunting results and input fader texts, the loudness processor's kept gains and the loudness scan's
// suggested gain.

#include "processors/compressor/compressor.h"
#include "processors/loudness/loudness_processor.h"
#include "processors/processor_options.h"
#include "mastering/mastering_document.h"
#include "suggest/peak_rms_scan.h"

namespace qelm {

class SessionProcessorResults final : public ProcessorResults {
 public:
  SessionProcessorResults(Compressor& compressor, const HuntRepeatLimit& huntRepeat, const LoudnessProcessor& loudness,
                          const PeakRmsScan& peakRms)
      : compressor_(compressor), huntRepeat_(huntRepeat), loudness_(loudness), peakRms_(peakRms) {}

  std::array<double, 2> agcMeasured(int band) const override {
    const auto& b = compressor_.results().bands[std::size_t(band)];
    return {b[0].average, b[1].average};
  }
  std::array<double, 2> agcKept(int band) const override {
    const auto& b = compressor_.results().bands[std::size_t(band)];
    return {b[0].keptThreshold, b[1].keptThreshold};
  }
  std::array<bool, 2> agcQuiet(int band) const override {
    const auto& b = compressor_.results().bands[std::size_t(band)];
    return {b[0].quiet, b[1].quiet};
  }
  int huntingRepeats() const override { return compressor_.results().repeatCount; }
  int huntingRepeatLimit() const override { return huntRepeat_.limit(); }
  QString inputLevel() const override { return compressor_.faders.inputLevelText.text(); }
  QString inputBalance() const override { return compressor_.faders.inputBalanceText.text(); }
  QString preGainText() const override { return loudness_.keptGainText; }
  double balanceGain() const override { return loudness_.keptPreGain; }
  double loudnessGain() const override { return peakRms_.result().gain; }

 private:
  Compressor& compressor_;  // its readout is refreshed when read
  const HuntRepeatLimit& huntRepeat_;
  const LoudnessProcessor& loudness_;
  const PeakRmsScan& peakRms_;
};

}  // namespace qelm
