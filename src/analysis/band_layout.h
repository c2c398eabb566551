#pragma once
// The current band layout: band table with guard entries, labels, spectrum Q factor; the layout
// selectors; and the band filter lists of the two equalisers.

#include <QObject>
#include <QString>
#include <QVector>
#include <array>
#include <functional>

#include "analysis/band_layouts.h"
#include "analysis/frequency_grid.h"
#include "core/control_model.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "formats/analysis_record.h"

namespace qelm {

// Per-band gains of the DSP-EQ in tenths of a dB, entries 0..100 per channel.
struct BandGains {
  std::array<int, kMaxBands + 1> left{};
  std::array<int, kMaxBands + 1> right{};
  void clear() {
    left.fill(0);
    right.fill(0);
  }
};

// One band filter of an equaliser: a frequency span and its gain.
struct FilterItem {
  double lowHz = 0;
  double highHz = 0;
  double gainDb = 0;
  bool enabled = true;
};

// What an FFT equaliser needs: its filter items, FFT length and window.
struct EqualiserSettings {
  QVector<FilterItem> items;
  int fftLength = 4096;
  QString window = "Hamming";
};

QStringList fftLengthItems();    // "8192", "16384", "32768"
QStringList fftWindowItems();    // "Blackman" ... "Welch"
int fftLengthForItem(int item);  // 1024, 2048, 4096
// Sample rate / FFT length × 0.5, rounded, + " Hz".
QString fftResolutionText(int fftLength, int sampleRate = 44100);

// First and last analysis point of [low, high]. Both keep their incoming value when no point
// qualifies, so callers start them at 0 before a pass over the bands.
void BandPointRange(const FrequencyGrid& grid, double low, double high, int& first, int& last);

class BandLayout : public QObject {
  Q_OBJECT

 public:
  BandLayout(ControlModel& model, Status& status, SuggestionInputs& inputs, const FrequencyGrid& grid,
             BandGains& gains);

  QString name;
  int bandCount = 0;                          // N
  std::array<double, kMaxBands + 2> table{};  // entries 0..N+1, guards at 0 and N+1
  std::array<QString, kMaxBands + 1> labels;  // 1..N
  double spectrumQ = 0;

  EqualiserSettings eqLeft, eqRight;  // `EQl` and `EQr`

  void ApplyBandLayout(int k);
  // The change handler of the two layout selectors; `changed` is the one the user moved.
  void SelectBandLayout(ComboBox& changed);
  // Runs the selector sequence for the item of `ComboBox1` (start-up).
  void SelectBandLayout();
  // After a load: the same, unless that item's layout is in force already (its gains stay); the
  // other selector shows it either way.
  void selectStored();
  void RebuildEqBandFilters();
  // The same filter items with gains given in dB per entry (k = 0..N) instead of the DSP-EQ gains.
  void RebuildEqBandFilters(const std::function<double(int k)>& leftDb, const std::function<double(int k)>& rightDb);
  // Clears N, the table, labels, gains and (through the hook) the suggestion values.
  void clearLayout();

  double lowerEdge(int k) const;
  double upperEdge(int k) const;
  int currentLayout() const;  // item of ComboBox1, -1 for none

  ComboBox& selector() { return layoutList_; }
  ComboBox& selector16() { return masterPageLayoutList_; }

  // The equalisers' gains were set from outside (the EQ copy): they pick them up.
  void gainsSet() { Q_EMIT filtersRebuilt(); }

 Q_SIGNALS:
  void cleared();         // the layout is cleared: the suggestion's band values go too
  void filtersRebuilt();  // the equalisers pick up eqLeft / eqRight

 public:
 private:
  void showLayout();
  // True when the bands in force are those of selector item k (none for k = -1).
  bool holds(int k) const;
  ControlModel& model_;
  Status& status_;
  SuggestionInputs& inputs_;
  const FrequencyGrid& grid_;
  BandGains& gains_;
  ComboBox& layoutList_;
  ComboBox& masterPageLayoutList_;
  ComboBox& fftLength_;
  ComboBox& fftWindow_;
  Label& fftResolution_;
  Label& layoutName_;
  Memo& layoutBands_;
};

}  // namespace qelm
