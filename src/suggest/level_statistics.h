#pragma once
// Spectrum levels, balance and peak/RMS statistics of Source and Reference, the level offset
// between them, and the manual level corrections of the Reference.

#include <array>
#include <functional>

#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"

namespace qelm {

struct SlotLevels {
  float meanLeft = 0, meanRight = 0;
  float level = 0;    // (mean left + mean right) / 2
  float balance = 0;  // mean left - mean right
  float lowLeft = 0, lowRight = 0, highLeft = 0, highRight = 0;
  // Left Peak, Right Peak, Left Max Rms, Right Max Rms, Left Rms, Right Rms.
  std::array<float, 6> signal{};
};

// The labels that show one slot's statistics.
struct SlotLevelLabels {
  Label &averageLeft, &averageRight, &level, &balance, &lowLeft, &lowRight, &highLeft, &highRight;
};

class LevelStatistics {
 public:
  LevelStatistics(ControlModel& model, Status& status, SuggestionInputs& inputs, Slots& slots);

  SlotLevels source, reference;
  float levelOffset = 0;       // Source spectrum level - Reference spectrum level
  float storedCorrection = 0;  // what "Correct" applied last

  // Low-end fill of the slot, then its means, lows, highs, balance and signal statistics; the
  // means and level are taken less `shift` (the alignment applied since loading).
  static SlotLevels measure(AnalysisRecord& slot, float shift = 0);
  void ComputeLevelStatistics();
  // Lows and highs again (after the alignment changed the stored spectra).
  void refreshLowHigh();
  // Level offset from the current statistics, shown in `correctionlevel1`.
  void computeLevelOffset();

  // Reference Mono Corrections.
  void shiftReference(double db);
  void SourceVersusReference();
  void ReferenceVersusSource();
  void Correct();
  void Undo();
  // "Balance Source" / "Balance" (Reference).
  void BalanceSlot(bool reference);

  const SlotLevelLabels& sourceLabels() const { return sourceLabels_; }
  const SlotLevelLabels& referenceLabels() const { return referenceLabels_; }

 private:
  void showSlot(const SlotLevels& l, bool reference);
  void showOffset();
  bool bothLoaded() const { return slots_.sourceLoaded() && slots_.referenceLoaded(); }
  void writeDifferenceToEqSpectrum();
  Status& status_;
  SuggestionInputs& inputs_;
  Slots& slots_;
  SlotLevelLabels sourceLabels_, referenceLabels_;
  Label& offset_;  // correctionlevel1
};

}  // namespace qelm
