#pragma once
// The multiband compressor's band layouts: crossover table, band count and name, chosen with
// either of the two layout lists.

#include <QObject>
#include <array>
#include <functional>

#include "core/control_model.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"

namespace qelm {

struct CompressorLayoutDef {
  const char* listText;
  const char* name;
  int bands;
  std::array<double, 9> crossovers;  // XO[1] .. XO[n+1]
};

constexpr int kCompressorLayouts = 13;
const std::array<CompressorLayoutDef, kCompressorLayouts>& compressorLayoutTable();

class CompressorLayout : public QObject {
  Q_OBJECT

 public:
  CompressorLayout(ControlModel& model, Status& status, SuggestionInputs& inputs);

  int bands = 1;                // n, 1..8
  std::array<double, 12> xo{};  // XO[1..11], Hz
  QString name;

  // Stores XO, n and the name of the entry, then lets the compressor set up its filters.
  void apply(int entry);
  // Applies the entry of the compressor page's list, which the other list then shows (start-up).
  // The compressor page's list is the one the processor and the mastering document go by.
  void applySelected();
  // After a load: the same, unless that entry is already in force (the filters stay as they are).
  void selectStored();
  double edge(int m) const { return xo[m]; }
  // The upper edges read by the suggestion are lowered to 19950 first (the stored edge changes).
  void capUpperEdges();

  // The bands and crossovers were set from a file: the compressor sets up its filters again.
  void setFromFile() { Q_EMIT filtersChanged(); }

 Q_SIGNALS:
  void filtersChanged();  // the compressor's filter set-up

 private:
  void selectorChanged(ComboBox& changed);
  Status& status_;
  SuggestionInputs& inputs_;
  ComboBox& optionsLayoutList_;
  ComboBox& suggestionLayoutList_;
  int inForce_ = -1;  // the entry applied last, -1 before the first
};

}  // namespace qelm
