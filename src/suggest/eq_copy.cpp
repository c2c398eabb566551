/*
 * Turns the suggested EQ gains into the gains of the DSP equalizer when a page or menu command
 * asks for it. The strength list and the power factor box choose a multiplier, with which
 * CopyEqSuggestion scales and rounds the gains, averaging the channels in mono mode. The results
 * go to dspGains_ in tenths of a dB and from there, in dB, to the band items of the layout. Gains
 * change only when both Source and Reference are loaded.
 */
#include "suggest/eq_copy.h"

#include "core/numbers.h"
#include "core/page_paths.h"

namespace qelm {

namespace {

// Built from the table itself, so a list position is also the table index.
QStringList strengthItems() {
  QStringList out;
  for (const EqStrength& s : eqStrengthTable()) out << s.item;
  return out;
}
}  // namespace

// The multipliers include a factor of ten, because the products are stored in tenths of a dB. At
// item 4, the default, both are 9.9, so the power factor box changes only the label there.
const std::array<EqStrength, 13>& eqStrengthTable() {
  static const std::array<EqStrength, 13> t = {{
      {"QELM A Bit : 0.38x", 3.8, "QELM A bit : 0.38x", 1.25, "DSP-EQ Power : 0.125x"},
      {"QELM Half : 0.5x", 5, "QELM Half : 0.5x", 1.7, "DSP-EQ Power : 0.25x"},
      {"QELM Natural : 0.707x", 7.07, "QELM Natural : 0.7x", 4.9, "DSP-EQ Power : 0.5x"},
      {"QELM Weak : 0.85x", 9, "QELM Less : 0.9x", 7.07, "DSP-EQ Power : 0.75x"},
      {"QELM Normal : 1.0x", 9.9, "QELM Standard : 1x", 9.9, "DSP-EQ Power : 1x"},
      {"QELM Standard : 1.1x", 11, "QELM More : 1.1x", 11.41, "DSP-EQ Power : 1.141x"},
      {"QELM Standard: 1.205x", 11.7, "QELM More : 1.17x", 12.82, "DSP-EQ Power : 1.282x"},
      {"QELM Standard: 1.41x", 12.5, "QELM EQmatch : 1.25x", 16.24, "DSP-EQ Power : 1.624x"},
      {"QELM More : 1.707x", 14.1, "QELM Bit More : 1.41x", 17.07, "DSP-EQ Power : 1.707x"},
      {"QELM Over : 2.0x", 15, "QELM More : 1.5x", 21.2, "DSP-EQ Power : 2.0x"},
      {"QELM Top : 2.4x", 17, "QELM Over : 1.7x", 32.4, "DSP-EQ Power : 3.0x"},
      {"QELM Max : 3.5x", 20, "QELM Max : 2.0x", 44.8, "DSP-EQ Power : 4.0x"},
      {"QELM To Far : 4.8x", 30, "QELM Way Far : 3.0x", 59.6, "DSP-EQ Power : 5.0x"},
  }};
  return t;
}

EqCopy::EqCopy(ControlModel& model, Status& status, SuggestionInputs& inputs, Slots& slots, BandLayout& layout,
               BandGains& dspGains, EqSuggestion& eq)
    : status_(status),
      inputs_(inputs),
      slots_(slots),
      layout_(layout),
      dspGains_(dspGains),
      eq_(eq),
      strength_(model.comboBox({"ComboBox23", "EQ Strength", pages::kEqOptions, "EQ Strength"}, strengthItems(), 4)),
      powerFactor_(
          model.checkBox({"PowerFactorISO226", "QELM EQ Power Factor :", pages::kEqOptions, "EQ Strength"}, true)),
      mono_(
          model.checkBox({"DSPEQmono", "Mono Mode  (No Balancing, Not Recommeded)", pages::kEqOptions, "EQ Strength"})),
      powers_(model.label({"DSPEQpowers", "", pages::kEqOptions, "EQ Strength"}, "1.0x")),
      copyAfter_(model.checkBox({"CopytoDSPEQ", "Afther Suggestion Copy EQ settings", pages::kEqOptions, "EQ Strength"},
                                true)),
      trueMono_(eq.trueMono()) {
  for (const char* page : {pages::kEqPlayer, pages::kEqOptions}) {
    model.command({"", "Copy EQ Suggestion", page, "EQ Suggestion"},
                  status_.reporting("DSP-EQ : Copy Suggestion.", [this] { CopyEqSuggestion(); }));
  }
  model.menuCommand("Suggestions", "Copy EQ Suggestion",
                    status_.reporting("QELM Status : EQ Suggestions Copyed.", [this] { CopyEqSuggestion(); }));
  strength_.setReaction([this] {
    // Restoring the stored strength neither rebuilds the filters nor announces a change.
    if (status_.settingsLoading) return;
    layout_.RebuildEqBandFilters();
    inputs_.changed();
  });
}

double EqCopy::multiplier() const {
  // Keeps an index of -1, or one past the end, within the 13 table entries.
  const int item = std::clamp(strength_.index(), 0, 12);
  const EqStrength& s = eqStrengthTable()[item];
  return powerFactor_.isChecked() ? s.multiplierIso : s.multiplier;
}

void EqCopy::CopyEqSuggestion() {
  status_.report("QELM Status : Suggestions Copy.");
  const bool src = slots_.sourceLoaded(), ref = slots_.referenceLoaded();
  if (src && ref) {
    const int item = std::clamp(strength_.index(), 0, 12);
    const EqStrength& s = eqStrengthTable()[item];
    const double m = powerFactor_.isChecked() ? s.multiplierIso : s.multiplier;
    powers_.setText(powerFactor_.isChecked() ? s.labelIso : s.label);
    const bool mono = mono_.isChecked() || trueMono_.isChecked();
    for (int k = 0; k <= kMaxBands; ++k) {
      // A gain of 3 at multiplier 9.9 gives 29.7, stored as 30, which is 3.0 dB.
      const long long l = roundHalfEven(eq_.gains.left[k] * m);
      const long long r = roundHalfEven(eq_.gains.right[k] * m);
      if (mono) {
        // Averages the rounded channels and rounds again, with halves going to the even number: 30
        // and 25 give 27.5, stored as 28 for both.
        dspGains_.left[k] = dspGains_.right[k] = int(roundHalfEven((l + r) / 2.0));
      } else {
        dspGains_.left[k] = int(l);
        dspGains_.right[k] = int(r);
      }
    }
    // dspGains_ was filled up to kMaxBands, but only the bands of the current layout have items.
    // The bound checks the left list alone, so the right one must be at least as long.
    for (int k = 0; k <= layout_.bandCount && k < layout_.eqLeft.items.size(); ++k) {
      layout_.eqLeft.items[k].gainDb = dspGains_.left[k] / 10.0;
      layout_.eqRight.items[k].gainDb = dspGains_.right[k] / 10.0;
    }
    // Called once, after both channels hold their new gains, so the layout does not act on a
    // half-copied set.
    layout_.gainsSet();
  } else if (!src && !ref) {
    status_.setText("QELM Status : Load a Source and Reference first!");
  }
}

}  // namespace qelm
