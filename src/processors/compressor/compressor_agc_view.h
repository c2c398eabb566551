#pragma once
// What the compressor's automatic gain control shows: mode, tolerances and on-target time, the
// done and OK indicators, the band switches, the threshold status sliders, the repeat labels, the
// results grid, the AGC chart and the band gauges. It shows a readout of the processing side.

#include <array>

#include "core/control_model.h"
#include "processors/compressor/compressor_bands.h"
#include "processors/compressor/compressor_processing.h"

namespace qelm {

class CompressorAgcView {
 public:
  CompressorAgcView(ControlModel& model, CompressorBands& bands, StringGrid& grid, Label& statusLabel);

  static QString modeText(HuntingMode mode) { return mode == HuntingMode::Hunting ? "Hunting Mode" : "Record Mode."; }

  // running: the chain is playing or rendering (a stopped chain keeps its "Idle." label).
  void show(const CompressorReadout& r, bool running);
  void showMode(HuntingMode mode) { statusLabel_.setText(modeText(mode)); }

  Label& statusLabel() { return statusLabel_; }
  Led& agcDone;
  Led& doneStep;
  std::array<Led*, 2> allOk{};
  Chart& chart;

 private:
  struct BandView {
    std::array<Led*, 2> ok{}, onTarget{};
    std::array<Label*, 2> compression{}, band{};
    std::array<ProgressBar*, 2> gauge{};
  };
  void showGridNumbers(const CompressorReadout& r);
  void showChart(const CompressorReadout& r);

  CompressorBands& bands_;
  StringGrid& grid_;
  Label& statusLabel_;
  Label &okTolerance_, &notOkTolerance_, &onTargetSeconds_, &requiredSeconds_, &repeatCount_, &repeatLimit_;
  CheckBox &showCompression_, &showAverage_, &showTarget_;
  std::array<BandView, 9> bandViews_{};
  unsigned gridStep_ = 0;
};

}  // namespace qelm
