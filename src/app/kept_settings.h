#pragma once
// The session's answers to the settings the options file keeps outside controls: the loudness mode
// from the loudness presets, the compressor layout in force and its crossovers, the selected output
// device and the equalisers' on state. Crossover edges 12..21, which no layout uses, are kept here
// as read.

#include <array>

#include "audio/io/sound_devices.h"
#include "processors/eq/eq_processor.h"
#include "formats/options_file.h"
#include "suggest/compressor_layout.h"
#include "suggest/loudness_presets.h"

namespace qelm {

class SessionKeptSettings final : public KeptSettings {
 public:
  SessionKeptSettings(const LoudnessPresets& loudness, CompressorLayout& layout, const SoundDevices& devices,
                      EqProcessor& eq)
      : loudness_(loudness), layout_(layout), devices_(devices), eq_(eq) {
    crossovers_.fill(20000);
  }

  QString loudnessMode() const override { return loudness_.mode(); }
  QString compressorName() const override { return layout_.name; }
  int compressorBands() const override { return layout_.bands; }
  double crossover(int edge) const override {
    return edge <= 11 ? layout_.xo[std::size_t(edge)] : crossovers_[std::size_t(edge)];
  }
  void setCrossover(int edge, double frequency) override {
    if (edge > 11 && edge <= 21) crossovers_[std::size_t(edge)] = frequency;
  }
  int device() const override { return devices_.count() > 0 ? devices_.selected() : -1; }
  void restoreDefaults() override {
    if (!eq_.isEnabled()) eq_.toggleEnabled();
  }

 private:
  const LoudnessPresets& loudness_;
  CompressorLayout& layout_;
  const SoundDevices& devices_;
  EqProcessor& eq_;
  std::array<double, 22> crossovers_{};
};

}  // namespace qelm
