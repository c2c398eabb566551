/*
 * Keeps the equaliser's current band layout and derives both channels' filter lists from it. A
 * selector change mirrors the other selector, clears the old layout with its gains, copies the new
 * definition into the table and rebuilds the filters, in that order. Band edges come from
 * neighbouring table entries, which is why the table carries a guard at each end. Each rebuild
 * ends with filtersRebuilt, sent once items, length and window are all in place.
 */
#include "analysis/band_layout.h"

#include <cmath>

#include "core/page_paths.h"

namespace qelm {

namespace {}

QStringList fftLengthItems() { return {"8192", "16384", "32768"}; }

// The selected text itself is stored as the equalisers' window, so changing a name here changes
// that value.
QStringList fftWindowItems() {
  return {"Blackman", "Gaussian", "Hamming", "Hanning", "Parzen", "Rectangular", "Welch"};
}

// The length is not the number shown: item 0 reads "8192" but yields 1024. No selection (-1) falls
// to 4096.
int fftLengthForItem(int item) {
  switch (item) {
    case 0:
      return 1024;
    case 1:
      return 2048;
    default:
      return 4096;
  }
}

// At 44100 Hz a length of 1024 gives 21.53, shown as "22 Hz", and 4096 gives 5.38, shown as "5
// Hz".
QString fftResolutionText(int fftLength, int sampleRate) {
  return QString::number(std::lround(double(sampleRate) / fftLength * 0.5)) + " Hz";
}

// Each edge takes the nearest point at or below it, with 0.001 Hz of tolerance for a point just
// above. With points at 100, 110 and 120, an edge of 115 picks 110.
void BandPointRange(const FrequencyGrid& grid, double low, double high, int& first, int& last) {
  double best = 22050;
  for (int i = 1; i <= kPoints; ++i) {
    const double d = low - grid[i];
    if (d > -0.001 && d < best) {
      best = d;
      first = i;
    }
  }
  // Without this reset a point for the high edge would have to beat the distance found for the low
  // edge.
  best = 22050;
  for (int i = 1; i <= kPoints; ++i) {
    const double d = high - grid[i];
    if (d > -0.001 && d < best) {
      best = d;
      last = i;
    }
  }
}

BandLayout::BandLayout(ControlModel& model, Status& status, SuggestionInputs& inputs, const FrequencyGrid& grid,
                       BandGains& gains)
    : model_(model),
      status_(status),
      inputs_(inputs),
      grid_(grid),
      gains_(gains),
      layoutList_(model.comboBox({"ComboBox1", "EQ Band Layout", pages::kEqOptions, "Band Layout"},
                                 bandLayoutSelectorItems(true), 1)),
      masterPageLayoutList_(model.comboBox({"ComboBox16", "EQ Band Layout", pages::kMasterSingle, "Band Layout"},
                                           bandLayoutSelectorItems(false), 0)),
      fftLength_(
          model.comboBox({"ComboBoxFFTlength", "FFT Length", pages::kEqOptions, "FFT Equalizer"}, fftLengthItems(), 2)),
      fftWindow_(
          model.comboBox({"ComboBoxFFTwindow", "FFT Window", pages::kEqOptions, "FFT Equalizer"}, fftWindowItems(), 2)),
      fftResolution_(model.label({"FFTHZshow", "Resolution", pages::kEqOptions, "FFT Equalizer"})),
      layoutName_(model.label({"BandLayoutName", "Layout", pages::kEqOptions, "Band Layout"})),
      layoutBands_(model.memo({"BandLayoutBands", "Bands", pages::kEqOptions, "Band Layout"})) {
  layoutList_.setReaction([this] { SelectBandLayout(layoutList_); });
  masterPageLayoutList_.setReaction([this] { SelectBandLayout(masterPageLayoutList_); });
  // While settings load, changes to length or window do not trigger a rebuild.
  auto rebuild = [this] {
    if (!status_.settingsLoading) RebuildEqBandFilters();
  };
  fftLength_.setReaction(rebuild);
  fftWindow_.setReaction(rebuild);
}

// Edges lie halfway between neighbours: with entries 100, 200 and 400, band 1 spans 150 to 300 and
// band 2 starts at 300. Entry 0 has no lower neighbour, so half its own value serves.
double BandLayout::lowerEdge(int k) const {
  if (k <= 0) return table[0] / 2.0;
  return table[k] - (table[k] - table[k - 1]) / 2.0;
}

// Reads entry k + 1, so k may go up to bandCount, where the upper guard is used.
double BandLayout::upperEdge(int k) const { return table[k] + (table[k + 1] - table[k]) / 2.0; }

int BandLayout::currentLayout() const { return layoutList_.index(); }

// The name and the filter lists stay as they are; SelectBandLayout deals with them afterwards.
void BandLayout::clearLayout() {
  bandCount = 0;
  table.fill(0);
  for (auto& l : labels) l.clear();
  gains_.clear();
  Q_EMIT cleared();
}

// An index out of range changes nothing. Gains are not reset here, so called alone this puts the
// existing gains on the new bands.
void BandLayout::ApplyBandLayout(int k) {
  if (k < 0 || k >= kLayoutCount) return;
  const BandLayoutDef& def = bandLayoutDef(k);
  status_.processingOn();
  name = def.name;
  status_.report(name);
  bandCount = int(def.centres.size());
  table[0] = def.lowerGuard;
  for (int i = 1; i <= bandCount; ++i) table[i] = def.centres[i - 1];
  table[bandCount + 1] = def.upperGuard;
  for (int i = 1; i <= bandCount; ++i) labels[i] = def.labels[i - 1];
  // Ten bands give 7.0710655.
  spectrumQ = bandCount * 0.70710655;
  RebuildEqBandFilters();
  showLayout();
  status_.processingOff();
  status_.repaint();
}

void BandLayout::showLayout() {
  layoutName_.setText(name);
  QStringList lines;
  for (int k = 1; k <= bandCount; ++k)
    lines << QString("%1\t%2\t%3\t%4").arg(labels[k]).arg(table[k]).arg(lowerEdge(k)).arg(upperEdge(k));
  layoutBands_.setLines(lines);
}

void BandLayout::SelectBandLayout(ComboBox& changed) {
  status_.processingOn();
  ComboBox& other = &changed == &layoutList_ ? masterPageLayoutList_ : layoutList_;
  const int item = changed.index();
  // Silent keeps the other selector's reaction from running this handler a second time.
  other.setIndex(item, Notify::Silent);
  clearLayout();
  ApplyBandLayout(item);
  // ApplyBandLayout returned at once for a negative item, so the name, filters and display are
  // emptied here; with bandCount 0 the rebuild leaves both lists empty.
  if (item < 0) {
    name.clear();
    RebuildEqBandFilters();
    showLayout();
  }
  inputs_.changed();
  status_.processingOff();
  status_.repaint();
}

void BandLayout::SelectBandLayout() { SelectBandLayout(layoutList_); }

// Exact comparison of doubles works because ApplyBandLayout copies the definition's values
// unchanged.
bool BandLayout::holds(int k) const {
  if (k < 0 || k >= kLayoutCount) return bandCount == 0 && name.isEmpty();
  const BandLayoutDef& def = bandLayoutDef(k);
  if (name != def.name || bandCount != int(def.centres.size())) return false;
  if (table[0] != def.lowerGuard || table[bandCount + 1] != def.upperGuard) return false;
  for (int i = 1; i <= bandCount; ++i)
    if (table[i] != def.centres[i - 1] || labels[i] != def.labels[i - 1]) return false;
  return true;
}

// SelectBandLayout would zero the gains, so it runs only when the bands in force differ from the
// stored choice.
void BandLayout::selectStored() {
  if (holds(layoutList_.index()))
    masterPageLayoutList_.setIndex(layoutList_.index(), Notify::Silent);
  else
    SelectBandLayout();
}

// Gains are kept in tenths of a dB: 35 becomes 3.5 dB.
void BandLayout::RebuildEqBandFilters() {
  RebuildEqBandFilters([this](int k) { return gains_.left[k] / 10.0; },
                       [this](int k) { return gains_.right[k] / 10.0; });
}

void BandLayout::RebuildEqBandFilters(const std::function<double(int k)>& leftDb,
                                      const std::function<double(int k)>& rightDb) {
  status_.processingOn();
  eqLeft.items.clear();
  eqRight.items.clear();
  if (bandCount > 0) {
    // Starts at the lower guard, so N bands give N + 1 items per channel and the gain functions
    // are also asked for entry 0.
    for (int k = 0; k <= bandCount; ++k) {
      const double lo = lowerEdge(k), hi = upperEdge(k);
      eqLeft.items.append({lo, hi, leftDb(k), true});
      eqRight.items.append({lo, hi, rightDb(k), true});
    }
  }
  const int length = fftLengthForItem(fftLength_.index());
  eqLeft.fftLength = eqRight.fftLength = length;
  fftResolution_.setText(fftResolutionText(length));
  const QString window = fftWindow_.index() >= 0 ? fftWindow_.text() : QString("Hamming");
  eqLeft.window = eqRight.window = window;
  Q_EMIT filtersRebuilt();
  status_.processingOff();
}

}  // namespace qelm
