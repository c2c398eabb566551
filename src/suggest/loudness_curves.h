#pragma once
// Equal-loudness curves on the analysis points and bands, the weighting spectrum the EQ
// suggestion weights with, and the K-weighting preset of the DSP-EQ.

#include <array>
#include <functional>

#include "analysis/analyzer_file.h"
#include "analysis/band_layout.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "suggest/eq_suggestion.h"

namespace qelm {

constexpr int kLoudnessRows = 33;
constexpr int kLoudnessCurves = 7;

struct LoudnessRow {
  float hz;
  std::array<float, kLoudnessCurves> level;
};
using LoudnessTable = std::array<LoudnessRow, kLoudnessRows>;

const LoudnessTable& equalLoudnessTable();
// Every level v becomes v / 129.8 × 68.186 − 97.
LoudnessTable convertLoudnessTable(const LoudnessTable& table);
// The seven curves at frequency f, linear in frequency between the rows around it.
std::array<float, kLoudnessCurves> interpolateLoudness(const LoudnessTable& table, double f);

// K-weighting preset: centre and gain per entry 0..101.
struct KWeightingEntry {
  double hz;
  double gainDb;
};
const std::array<KWeightingEntry, 102>& kWeightingPreset();

class LoudnessCurves {
 public:
  // `analyzerFile` reads weighting spectra into the Buffer slot; `folder` holds EQ.qlz and the EQqlz folder.
  LoudnessCurves(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger, Slots& slots,
                 BandLayout& layout, EqSuggestion& eq, AnalyzerFile& analyzerFile, const ProgramFolder& folder);

  LoudnessTable converted{};
  // Point curves: rows 0 (frequency) and 1..7 per point 0..1000.
  std::array<Row, kLoudnessCurves + 1> pointCurves{};
  // Band curves per entry 0..N.
  std::array<std::array<float, kMaxBands + 2>, kLoudnessCurves + 1> bandCurves{};

  void BuildLoudnessCurves();
  // Loads an analyzer file as the weighting spectrum; false when the file could not be read.
  bool LoadWeightingSpectrum(const QString& file);
  void LoadKWeightingPreset();

  // `LoudnessCurvesChart`, which the compressor suggestion draws its band statistics into, and the
  // chart selector `ComboBox17`.
  Chart& chart() { return chart_; }
  const ComboBox& selector() const { return selector_; }

  // The charts' logarithmic-scales box; the weighting chart labels its points by frequency until it is bound.
  const CheckBox* logScales = nullptr;

  // Limits the suggested gains and rebuilds the equaliser items from them (the texts step).
  std::function<void()> writeSuggestionTexts;

 private:
  void plotTable(const LoudnessTable& t);
  Status& status_;
  SuggestionInputs& inputs_;
  Messenger& messenger_;
  Slots& slots_;
  BandLayout& layout_;
  EqSuggestion& eq_;
  AnalyzerFile& analyzerFile_;
  const ProgramFolder& folder_;
  ComboBox& selector_;
  Chart& chart_;
};

}  // namespace qelm
