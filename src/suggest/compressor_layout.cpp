/*
 * Keeps the compressor's band count, name and crossover edges in step with two selection lists
 * that offer the same table of layouts. A change in either list is mirrored to the other, applied,
 * and announced through filtersChanged. The edges can afterwards be lowered by capUpperEdges, and
 * selectStored takes care not to undo that while the same layout is in force.
 */
#include "suggest/compressor_layout.h"

#include "core/page_paths.h"

namespace qelm {

// A list index is also the index into this table, so the order of entries must not change lightly:
// apply treats entry 3 specially. An entry with n bands needs n + 1 rising edges.
const std::array<CompressorLayoutDef, kCompressorLayouts>& compressorLayoutTable() {
  static const std::array<CompressorLayoutDef, kCompressorLayouts> t = {{
      {"QELM 1 Single Band Compressor", "QELM 1 Single Band Compressor", 1, {0, 20000}},
      {"QELM 2 MultiBand Compressor", "QELM 2 Band Compressor", 2, {0, 4000, 20000}},
      {"QELM 3 MultiBand Compressor", "QELM 3 Band Compressor", 3, {0, 4000, 10000, 20000}},
      {"QELM 4 MultiBand Compressor", "QELM 4 Band Compressor", 4, {0, 180, 1440, 11520, 20000}},
      {"QELM 5 MultiBand Compressor", "QELM 5 Band Compressor", 5, {0, 92, 500, 4000, 11071, 20000}},
      {"QELM 6 MultiBand Compressor", "QELM 6 Band Compressor", 6, {0, 92, 500, 1500, 4000, 8000, 20000}},
      {"QELM 7 MultiBand Compressor", "QELM 7 Band Compressor", 7, {0, 92, 500, 1250, 2500, 6000, 12000, 20000}},
      {"QELM 8 MultiBand Compressor", "QELM 8 Band Compressor", 8, {0, 90, 360, 720, 1440, 2880, 5760, 11520, 20000}},
      {"QELM 4 LowBand Compressor", "QELM 4 Band Lowband Compressor", 4, {0, 120, 2000, 8000, 20000}},
      {"QELM 8 LowBand Compressor",
       "QELM 8 Band Lowband Compressor",
       8,
       {0, 92, 500, 1000, 2000, 4000, 6000, 8000, 20000}},
      {"Izotope Ozone 4 Band Compressor", "Izotope Ozone 4 Band Compressor", 4, {0, 120, 2000, 10000, 20000}},
      {"Waves C4", "Waves C4 - 4 Band Compressor", 4, {0, 84, 2997, 9945, 20000}},
      {"Waves LinMB 5 Band Compressor", "Waves LinMB 5 Band Compressor", 5, {0, 92, 545, 4000, 11071, 20000}},
  }};
  return t;
}

namespace {
QStringList listItems() {
  QStringList out;
  for (const auto& d : compressorLayoutTable()) out << d.listText;
  return out;
}
}  // namespace

CompressorLayout::CompressorLayout(ControlModel& model, Status& status, SuggestionInputs& inputs)
    : status_(status),
      inputs_(inputs),
      optionsLayoutList_(model.comboBox(
          {"ComboBox19", "Compressor Layout", pages::kCompressorOptions, "Compressor Layout"}, listItems(), 7)),
      suggestionLayoutList_(model.comboBox(
          {"ComboBox2", "Compressor Layout", pages::kCompressorDataSuggestion, "Compressor Layout"}, listItems(), 3)) {
  optionsLayoutList_.setReaction([this] { selectorChanged(optionsLayoutList_); });
  suggestionLayoutList_.setReaction([this] { selectorChanged(suggestionLayoutList_); });
}

// The other list is set silently, since its reaction would call back into this method. The layout
// is applied before the inputs are announced, so listeners find the new bands, and while settings
// load that announcement is left out.
void CompressorLayout::selectorChanged(ComboBox& changed) {
  ComboBox& other = &changed == &optionsLayoutList_ ? suggestionLayoutList_ : optionsLayoutList_;
  other.setIndex(changed.index(), Notify::Silent);
  apply(changed.index());
  if (!status_.settingsLoading) inputs_.changed();
}

void CompressorLayout::apply(int entry) {
  // An index of -1, a list without a selection, leaves the present layout untouched.
  if (entry < 0 || entry >= kCompressorLayouts) return;
  const CompressorLayoutDef& d = compressorLayoutTable()[entry];
  bands = d.bands;
  // The edges in xo count from 1: entry 3 has four bands and puts 0, 180, 1440, 11520 and 20000 in
  // xo[1] to xo[5].
  for (int m = 1; m <= bands + 1; ++m) xo[m] = d.crossovers[m - 1];
  // Entries after XO[n+1] are 20000; the four-band QELM layout leaves XO[6] as it was.
  for (int m = bands + 2; m <= 11; ++m)
    if (!(entry == 3 && m == 6)) xo[m] = 20000;
  name = d.name;
  // Set before the signal, so that receivers see a complete layout.
  inForce_ = entry;
  Q_EMIT filtersChanged();
}

// The list on the options page leads, and its table edges replace lowered ones.
void CompressorLayout::applySelected() {
  suggestionLayoutList_.setIndex(optionsLayoutList_.index(), Notify::Silent);
  apply(optionsLayoutList_.index());
}

void CompressorLayout::selectStored() {
  // The suggestion lowers the upper edges it reads, so the band count and name tell the entry.
  const int entry = optionsLayoutList_.index();
  const bool held = entry == inForce_ && entry >= 0 && bands == compressorLayoutTable()[entry].bands &&
                    name == compressorLayoutTable()[entry].name;
  if (held)
    suggestionLayoutList_.setIndex(entry, Notify::Silent);
  else
    applySelected();
}

// With four bands, xo[2] to xo[5] are checked and a top edge of 20000 becomes 19950; the entries
// above xo[5] stay as they are.
void CompressorLayout::capUpperEdges() {
  for (int m = 1; m <= bands; ++m)
    if (xo[m + 1] > 19950) xo[m + 1] = 19950;
}

}  // namespace qelm
