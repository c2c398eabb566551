/*
 * Measures the Source and Reference spectra and moves one toward the other in level. measure()
 * turns a slot into means, lows, highs and signal figures, which ComputeLevelStatistics caches in
 * `source` and `reference` and shows in the labels; computeLevelOffset works from those cached
 * levels, so it has to run afterwards. The button reactions edit the stored spectra in place and
 * announce it through inputs_.changed(). The two alignments also add their shift to the slot's
 * level shift, which measure() takes off again, while Correct, Undo, the step buttons and
 * balancing leave no such record.
 */
#include "suggest/level_statistics.h"

#include "core/numbers.h"
#include "core/page_paths.h"
#include "suggest/range_smooth.h"

namespace qelm {

namespace {

const char* kMonoGroup = "Reference Mono Corrections ";

QString db1(double v) { return fmt("%2.1f", v) + " dB"; }

struct SlotLabelNames {
  const char *avgL, *avgR, *level, *balance, *lowL, *lowR, *highL, *highR;
};
const SlotLabelNames kSourceLabels{"Sourcesigavgl",   "Sourcesigavgr",   "Sourcelevel1",     "Sourcesigbal",
                                   "SourcelevelLlow", "SourcelevelRlow", "SourcelevelLhigh", "SourcelevelRhigh"};
const SlotLabelNames kReferenceLabels{"Referencesigavgl",    "Referencesigavgr",   "Referencelevel1",
                                      "Referencesigbal",     "ReferencelevelLlow", "ReferencelevelRlow",
                                      "ReferencelevelLhigh", "ReferencelevelRhigh"};

SlotLevelLabels declareSlotLabels(ControlModel& model, bool reference) {
  const SlotLabelNames& n = reference ? kReferenceLabels : kSourceLabels;
  const QString page = reference ? pages::kReferenceFile : pages::kSourceFile;
  const QString group = reference ? "Reference File Loaded" : "Source File Loaded";
  // Braced initialisation declares them in this order.
  return {model.label({n.avgL, "Average Left", page, group}), model.label({n.avgR, "Average Right", page, group}),
          // The two spectrum levels also stand beside the level offset.
          model.label({n.level, reference ? "Reference Level" : "Source Level", pages::kMeasurements, kMonoGroup}),
          model.label({n.balance, "Balance -L/+R", page, group}), model.label({n.lowL, "Low Left", page, group}),
          model.label({n.lowR, "Low Right", page, group}), model.label({n.highL, "High Left", page, group}),
          model.label({n.highR, "High Right", page, group})};
}

// Scans points 1..kPoints; point 0 takes no part. The start values act as limits: low can't come
// out above 0 and high can't come out below -500. A row running from -90 to -12 dB gives -90 and
// -12.
void lowHigh(const Row& row, float& low, float& high) {
  low = 0;
  high = -500;
  for (int i = 1; i <= kPoints; ++i) {
    low = std::min(low, row[i]);
    high = std::max(high, row[i]);
  }
}

}  // namespace

LevelStatistics::LevelStatistics(ControlModel& model, Status& status, SuggestionInputs& inputs, Slots& slots)
    : status_(status),
      inputs_(inputs),
      slots_(slots),
      sourceLabels_(declareSlotLabels(model, false)),
      referenceLabels_(declareSlotLabels(model, true)),
      offset_(model.label({"correctionlevel1", "Level Offset", pages::kMeasurements, kMonoGroup})) {
  struct Shift {
    const char* caption;
    double db;
  };
  for (const Shift& s :
       {Shift{"+5", 5}, Shift{"-5", -5}, Shift{"+1", 1}, Shift{"-1", -1}, Shift{"+.1", 0.1}, Shift{"-.1", -0.1}}) {
    // Copied by value into the reaction, because `s` refers to a list element that is gone by the
    // time a button is pressed.
    const double db = s.db;
    model.button({"", s.caption, pages::kMeasurements, kMonoGroup}).setReaction([this, db] { shiftReference(db); });
  }
  model.button({"", "S vs R", pages::kMeasurements, kMonoGroup}).setReaction([this] { SourceVersusReference(); });
  model.button({"", "R vs S", pages::kMeasurements, kMonoGroup}).setReaction([this] { ReferenceVersusSource(); });
  model.button({"", "Correct", pages::kMeasurements, kMonoGroup}).setReaction([this] { Correct(); });
  model.button({"", "Undo", pages::kMeasurements, kMonoGroup}).setReaction([this] { Undo(); });
  model.button({"", "Balance Source", pages::kSourceFile, "Source File Loaded"}).setReaction([this] {
    BalanceSlot(false);
  });
  model.button({"", "Balance", pages::kReferenceFile, "Reference File Loaded"}).setReaction([this] {
    BalanceSlot(true);
  });
}

// Changes the slot as well as reading it: the low-end fill runs first so that the sums and the
// low/high scan see the filled rows.
SlotLevels LevelStatistics::measure(AnalysisRecord& slot, float shift) {
  SlotLevels l;
  lowEndFill(slot.spectrum.left);
  lowEndFill(slot.spectrum.right);
  double sl = 0, sr = 0;
  for (int i = 1; i <= kPoints; ++i) {
    sl += slot.spectrum.left[i];
    sr += slot.spectrum.right[i];
  }
  // 1000 is the number of points summed. Taking `shift` off reports the level from before the
  // alignment: a mean of -27 dB after a +3 dB shift still reads -30. The balance needs no such
  // care, since the shift cancels in the difference.
  l.meanLeft = float(sl / 1000) - shift;
  l.meanRight = float(sr / 1000) - shift;
  l.level = (l.meanLeft + l.meanRight) / 2;
  l.balance = l.meanLeft - l.meanRight;
  // Unlike the means, these come from the stored rows as they stand, alignment included.
  lowHigh(slot.spectrum.left, l.lowLeft, l.highLeft);
  lowHigh(slot.spectrum.right, l.lowRight, l.highRight);

  const Row* rows[4] = {&slot.signals.leftPeak, &slot.signals.rightPeak, &slot.signals.leftRms, &slot.signals.rightRms};
  // Only the first two rows feed the maximum. It starts at -100, so a row lying wholly below that
  // reports -100.
  float peak[2] = {-100, -100};
  double sums[4] = {0, 0, 0, 0};
  for (int r = 0; r < 4; ++r)
    for (int i = 1; i <= kPoints; ++i) {
      sums[r] += (*rows[r])[i];
      if (r < 2) peak[r] = std::max(peak[r], (*rows[r])[i]);
    }
  l.signal = {peak[0],
              peak[1],
              float(sums[0] / 1000),
              float(sums[1] / 1000),
              float(sums[2] / 1000 * 0.707),
              float(sums[3] / 1000 * 0.707)};
  return l;
}

void LevelStatistics::showSlot(const SlotLevels& l, bool reference) {
  const SlotLevelLabels& labels = reference ? referenceLabels_ : sourceLabels_;
  labels.averageLeft.setText(db1(l.meanLeft));
  labels.averageRight.setText(db1(l.meanRight));
  labels.level.setText(db1(l.level));
  labels.balance.setText(db1(l.balance));
  labels.lowLeft.setText(db1(l.lowLeft));
  labels.lowRight.setText(db1(l.lowRight));
  labels.highLeft.setText(db1(l.highLeft));
  labels.highRight.setText(db1(l.highRight));
}

// A slot that isn't loaded keeps its previous figures and labels. The level offset is not updated
// here.
void LevelStatistics::ComputeLevelStatistics() {
  if (slots_.sourceLoaded()) {
    source = measure(slots_.source, slots_.sourceLevelShift);
    showSlot(source, false);
  }
  if (slots_.referenceLoaded()) {
    reference = measure(slots_.reference, slots_.referenceLevelShift);
    showSlot(reference, true);
  }
}

// Rescans the extremes without calling measure(), so the means stay as cached and the low-end fill
// isn't run a second time.
void LevelStatistics::refreshLowHigh() {
  if (slots_.sourceLoaded()) {
    lowHigh(slots_.source.spectrum.left, source.lowLeft, source.highLeft);
    lowHigh(slots_.source.spectrum.right, source.lowRight, source.highRight);
    showSlot(source, false);
  }
  if (slots_.referenceLoaded()) {
    lowHigh(slots_.reference.spectrum.left, reference.lowLeft, reference.highLeft);
    lowHigh(slots_.reference.spectrum.right, reference.lowRight, reference.highRight);
    showSlot(reference, true);
  }
}

// Positive when the Source is louder: levels of -20 and -23 dB give +3, the amount Correct adds to
// the Reference to bring it to -20.
void LevelStatistics::computeLevelOffset() {
  levelOffset = source.level - reference.level;
  showOffset();
}

void LevelStatistics::showOffset() {
  offset_.setText(db1(levelOffset));
  sourceLabels_.level.setText(db1(source.level));
  referenceLabels_.level.setText(db1(reference.level));
}

// Moves both channels alike, so the balance is kept. The step isn't added to referenceLevelShift,
// so the next measure() shows it as a real change of level.
void LevelStatistics::shiftReference(double db) {
  if (bothLoaded()) {
    for (int i = 1; i <= kPoints; ++i) {
      slots_.reference.spectrum.left[i] += float(db);
      slots_.reference.spectrum.right[i] += float(db);
    }
  }
  inputs_.changed();
}

// Both alignments call this before they move anything, so the EQ spectrum holds the difference as
// it was before the shift. Reference -20 dB against Source -26 dB gives +6. The frequencies are
// taken from the Source, and points are paired by index, which relies on both slots sharing one
// grid.
void LevelStatistics::writeDifferenceToEqSpectrum() {
  Spectrum& eq = slots_.eqSpectrum.spectrum;
  for (int i = 0; i <= kPoints; ++i) {
    eq.frequency[i] = slots_.source.spectrum.frequency[i];
    eq.left[i] = slots_.reference.spectrum.left[i] - slots_.source.spectrum.left[i];
    eq.right[i] = slots_.reference.spectrum.right[i] - slots_.source.spectrum.right[i];
  }
}

namespace {
// Mean of Reference - Source over points from..1000, both channels averaged.
float meanDifference(const AnalysisRecord& src, const AnalysisRecord& ref, int from) {
  double l = 0, r = 0;
  for (int i = from; i <= kPoints; ++i) {
    l += ref.spectrum.left[i] - src.spectrum.left[i];
    r += ref.spectrum.right[i] - src.spectrum.right[i];
  }
  // Both ends count: from 100 gives 901 points, from 1 gives 1000.
  const int n = kPoints - from + 1;
  return float((l / n + r / n) / 2);
}
}  // namespace

// Raises the Source by the mean of Reference - Source. That mean leaves out points 1..99, yet the
// shift is applied to the whole spectrum. One value serves both channels, so the left/right
// balance survives.
void LevelStatistics::SourceVersusReference() {
  if (bothLoaded()) {
    writeDifferenceToEqSpectrum();
    const float shift = meanDifference(slots_.source, slots_.reference, 100);
    for (int i = 1; i <= kPoints; ++i) {
      slots_.source.spectrum.left[i] += shift;
      slots_.source.spectrum.right[i] += shift;
    }
    // Accumulates over repeated presses, so measure() can still take off the total.
    slots_.sourceLevelShift += shift;
    showOffset();
  }
  inputs_.changed();
}

void LevelStatistics::ReferenceVersusSource() {
  if (bothLoaded()) {
    writeDifferenceToEqSpectrum();
    // The Reference is moved toward the Source: the mean of Reference - Source is taken off.
    const float shift = meanDifference(slots_.source, slots_.reference, 1);
    for (int i = 1; i <= kPoints; ++i) {
      slots_.reference.spectrum.left[i] -= shift;
      slots_.reference.spectrum.right[i] -= shift;
    }
    // Same sign as the change to the rows: with a mean difference of +4 dB, the rows and the
    // recorded shift both go down by 4, and the reported mean stays put.
    slots_.referenceLevelShift -= shift;
    showOffset();
  }
  inputs_.changed();
}

void LevelStatistics::Correct() {
  if (bothLoaded()) {
    for (int i = 1; i <= kPoints; ++i) {
      slots_.reference.spectrum.left[i] += levelOffset;
      slots_.reference.spectrum.right[i] += levelOffset;
    }
    // Kept apart from levelOffset, which moves toward 0 once the corrected Reference is measured
    // again; Undo needs the amount that was really added.
    storedCorrection = levelOffset;
  }
  inputs_.changed();
}

// Before any Correct the stored amount is 0 and the spectrum keeps its values.
void LevelStatistics::Undo() {
  if (bothLoaded()) {
    for (int i = 1; i <= kPoints; ++i) {
      slots_.reference.spectrum.left[i] -= storedCorrection;
      slots_.reference.spectrum.right[i] -= storedCorrection;
    }
  }
  inputs_.changed();
}

// Moves the left channel alone and leaves the right as the yardstick. With means of -18 left and
// -20 right, b is 2 and the left drops to -20, which makes the balance 0.
void LevelStatistics::BalanceSlot(bool referenceSlot) {
  if (referenceSlot) status_.processingOn();
  status_.report(referenceSlot ? "QELM Analyzer : Spectrum - Balance Reference."
                               : "QELM Analyzer : Spectrum - Balance Source (Not Recommended).");
  Spectrum& s = referenceSlot ? slots_.reference.spectrum : slots_.source.spectrum;
  double sum = 0;
  for (int i = 1; i <= kPoints; ++i) sum += s.left[i] - s.right[i];
  const float b = float(sum / 1000);
  for (int i = 1; i <= kPoints; ++i) s.left[i] -= b;
  inputs_.changed();
  if (referenceSlot) status_.processingOff();
}

}  // namespace qelm
