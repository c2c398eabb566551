#pragma once
// The compressor's input level and balance faders (all band volume stages) and output level and
// balance faders (the chain's `outputGain`), their dB texts, and the menu commands that set them.

#include "core/control_model.h"
#include "processors/chains.h"
#include "processors/compressor/compressor_state.h"

namespace qelm {

class CompressorFaders {
 public:
  static constexpr int kMinus3Db = -4780;

  CompressorFaders(ControlModel& model, CompressorChain& chain, CompressorShared& shared);

  // Level text of a level fader position: "%2.1f" dB.
  static QString levelText(int position);
  // Balance text: the loss of the weaker side, "%2.1f" dB, "0.00" at the centre.
  static QString balanceText(int position);

  // The input level as the processing side lowered it, shown without running the reaction again.
  void showInputLevel(int position);
  // Every band volume stage from the faders (after a layout change).
  void applyInput();

  TrackBar& inputLevel;
  TrackBar& inputBalance;
  TrackBar& outputLevel;
  TrackBar& outputBalance;
  Label& inputLevelText;
  Label& inputBalanceText;
  Label& outputLevelText;
  Label& outputBalanceText;

 private:
  CompressorChain& chain_;
  CompressorShared& shared_;
};

}  // namespace qelm
