#pragma once
// Copies the EQ suggestion into the DSP-EQ band gains, scaled by the chosen strength.

#include "analysis/band_layout.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "suggest/eq_suggestion.h"

namespace qelm {

struct EqStrength {
  const char* item;
  double multiplierIso;  // tenths of a dB per dB with `PowerFactorISO226` on
  const char* labelIso;
  double multiplier;  // with it off
  const char* label;
};
const std::array<EqStrength, 13>& eqStrengthTable();

// What the EQ's automatic sequence asks before its first pass.
class EqSuggestionCopy {
 public:
  virtual void CopyEqSuggestion() = 0;

 protected:
  ~EqSuggestionCopy() = default;
};

class EqCopy final : public EqSuggestionCopy {
 public:
  EqCopy(ControlModel& model, Status& status, SuggestionInputs& inputs, Slots& slots, BandLayout& layout,
         BandGains& dspGains, EqSuggestion& eq);
  void CopyEqSuggestion() override;
  // Tenths of a dB per dB for the current selector and box.
  double multiplier() const;
  bool copyAfterSuggestion() const { return copyAfter_.isChecked(); }

 private:
  Status& status_;
  SuggestionInputs& inputs_;
  Slots& slots_;
  BandLayout& layout_;
  BandGains& dspGains_;
  EqSuggestion& eq_;
  ComboBox& strength_;
  CheckBox& powerFactor_;
  CheckBox& mono_;
  Label& powers_;
  CheckBox& copyAfter_;
  CheckBox& trueMono_;
};

}  // namespace qelm
