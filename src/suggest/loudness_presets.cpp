/*
 * Holds the limiter preset list and the loudness target list behind two combo boxes, and turns a
 * selection into the values T(), mode() and W() that a loudness suggestion reads. The tables are
 * function-local statics built on first use, and a row's position in them is also its combo box
 * index, so the texts handed to the boxes must keep table order. Picking a limiter stores W,
 * signals the preset, applies the current target and asks for a rescan. Picking a target changes T
 * and the mode without asking for one.
 */
#include "suggest/loudness_presets.h"

#include "core/numbers.h"
#include "core/page_paths.h"

namespace qelm {

namespace {
const char* kGroup = "DSP-Loudness Processor";

// Same order as limiterPresets(), because limiter() uses the selected index directly as the row
// number.
QStringList limiterTexts() {
  QStringList out;
  for (const LimiterPreset& p : limiterPresets()) out << p.text;
  return out;
}

QStringList targetTexts() {
  QStringList out;
  for (const LoudnessTarget& t : loudnessTargets()) out << t.text;
  return out;
}

// "+6.00", "0.00"-style steps of the QELM items.
QString plus(double v) { return "+" + fmt("%.2f", v); }
}  // namespace

// The thresholds are linear sample amplitudes, so the dB value is 20·log10(position / 32767):
// 29204 gives about -1 dB and 32579 about -0.05 dB. kDefaultLimiter is a row number in this list;
// inserting a row above it changes the default.
const QVector<LimiterPreset>& limiterPresets() {
  static const QVector<LimiterPreset> list = {
      {"Off", 32767, 32767, 32767, true, true, true, 0},
      {"Maximal Loudness Mastering  1  (-0.7 dB, -0.3 dB, -0.05 dB)", 30260, 31622, 32579, true, true, true, 0},
      {"Maximal Loudness Mastering  2 (-0.3 dB, -0.14 dB, -0.02 dB)", 31750, 32300, 32692, true, true, true, 0},
      {"Average Loudness Mastering  1  (-0.7 dB, -0.3 dB, -0.05 dB)", 30260, 31655, 32579, true, true, true, 1},
      {"Average Loudness Mastering  2  ( -0.7 dB,  -0.14 dB,  -0.02 dB)", 30260, 32392, 32692, true, true, true, 1},
      {"Minimal Loudness Mastering  1  (-0.3 dB, -0.1 dB,  -0.05 dB)", 31655, 32392, 32579, true, true, true, 2},
      {"Minimal Loudness Mastering  2  (-0.3 dB, -0.1 dB,  -0.02 dB)", 31655, 32392, 32692, true, true, true, 2},
      {"Maximal Loudness 0  (All Limiters Off)", 32767, 32767, 32767, false, false, false, 0},
      {"Maximal Loudness 1  (Brickwall Limiter -0.05 dB) ", 32767, 32767, 32579, false, false, true, 0},
      {"Maximal Loudness 2  (Peak -0.3 dB, Brickwall -0.05 dB)", 32767, 31655, 32579, false, true, true, 0},
      {"Maximal Loudness 3  (Rms -1 dB, Brickwall Limiter -0.05 dB)", 29204, 32767, 32579, true, false, true, 0},
      {"Maximal Loudness 4  (Rms -1 dB, Peak -0.3 dB,  Brickwall -0.05 dB)", 29204, 31655, 32579, true, true, true, 0},
      {"Average  Loudness 0  (All Limiters Of)", 32767, 32767, 32767, false, false, false, 1},
      {"Average Loudness 1  (Brickwall -0.05 dB) ", 32767, 32767, 32579, false, false, true, 1},
      {"Average Loudness 2  (Peak -0.3 dB, Brickwall -0.05 dB)", 32767, 31655, 32579, false, true, true, 1},
      {"Average Loudness 3  (Rms -1 dB, Brickwall -0.05 dB)", 29204, 32767, 32579, true, false, true, 1},
      {"Average Loudness 4  (Rms -1 dB, Peak -0.3 dB,  Brickwall -0.05 dB)", 29204, 31655, 32579, true, true, true, 1},
      {"Minimum  Loudness 0  (All Limiters Of)", 32767, 32767, 32767, false, false, false, 2},
      {"Minimum Loudness 1  (Brickwall -0.05 dB) ", 32767, 32767, 32579, false, false, true, 2},
      {"Minimum Loudness 2  (Peak-0.3 dB, Brickwall Limiter -0.05 dB)", 32767, 31655, 32579, false, true, true, 2},
      {"Minimum Loudness 3  (Rms -1 dB, Brickwall -0.05 dB)", 29204, 32767, 32579, true, false, true, 2},
      {"Minimum Loudness 4  (Rms -1 dB, Peak -0.3 dB,  Brickwall -0.05 dB)", 29204, 31655, 32579, true, true, true, 2},
  };
  return list;
}

// Builds 49 QELM rows, then 20 RMS rows from index 49 and 20 dbfs rows from index 69.
// kDefaultTarget (36) counts into the finished list, which makes it the streaming row at 6.00 -
// 9.00 = -3.00 dB.
const QVector<LoudnessTarget>& loudnessTargets() {
  static const QVector<LoudnessTarget> list = [] {
    QStringList qelm;
    for (int i = 0; i < 8; ++i) qelm << QString("QELM Sub Zero %1 : %2 dB").arg(i).arg(plus(6.00 - 0.25 * i));
    for (int i = 1; i <= 4; ++i) qelm << QString("QELM Loudness War I %1 : %2 dB").arg(i).arg(plus(4.25 - 0.25 * i));
    for (int i = 1; i <= 4; ++i) qelm << QString("QELM Loudness War II %1 : %2 dB").arg(i).arg(plus(3.25 - 0.25 * i));
    for (int i = 1; i <= 4; ++i) qelm << QString("QELM Increased %1 : %2 dB").arg(i).arg(plus(2.25 - 0.25 * i));
    for (int i = 1; i <= 4; ++i) qelm << QString("QELM Over The Top %1 : %2 dB").arg(i).arg(plus(1.25 - 0.25 * i));
    qelm << "QELM Ultra Hard Loudness :   0.00 dB"
         << "QELM Hard Loudness :  -0.25 dB"
         << "QELM Super Strong Loudness :  -0.50 dB"
         << "QELM Strong Maximum Loudness"
         << "QELM Good Loudness :   -1.00 dB"
         << "QELM Master for QELM Loudness"
         << "QELM Medium Loudness 1 : -1.50 dB"
         << "QELM Medium Loudness 2 : -1.75 dB"
         << "QELM Human Natural Loudness "
         << "QELM Soft Loudness 2 :  -2.25 dB"
         << "QELM Utra Soft Loudness 1 : -2.50 dB"
         << "QELM Utra Soft Loudness 2 : -2.75 dB"
         << "QELM Master for Streaming Services";
    for (int i = 2; i <= 4; ++i)
      qelm << QString("QELM Headroom Loudness %1 : - %2 dB").arg(i).arg(fmt("%.2f", 3.00 + 0.25 * (i - 1)));
    for (int i = 1; i <= 9; ++i)
      qelm << QString("QELM Minimal Loudness %1 : - %2 dB").arg(i).arg(fmt("%.2f", 4.00 + 0.25 * (i - 1)));
    QVector<LoudnessTarget> out;
    // The level comes from the position and not from the text, so adding or removing a name shifts
    // the level of the rows after it. Row 8, the first "Loudness War I", gets 6.00 - 2.00 = 4.00
    // dB, and row 40, "Minimal Loudness 1", gets -4.00 dB.
    for (int i = 0; i < qelm.size(); ++i) {
      double t = 6.00 - 0.25 * i;
      // Rows 30 to 32 leave the quarter-dB formula; row 33 takes it up again at -2.25 dB.
      if (i == 30) t = -1.41;
      if (i == 31) t = -1.50;
      if (i == 32) t = -1.75;
      out.append({qelm[i], "QELM", t});
    }
    QStringList range = {"Range Ultra Stupid : 0 dB", "Range Ultra Stupid : -2 dB", "Range Ultra Stupid : -3 dB",
                         "Range Ultra Hard : -4 dB",  "Range Ultra Hard : -5 dB",   "Range Ultra  : -6 dB",
                         "Range Ultra  : -7 dB",      "Range Loud  : -8 dB",        "Range Loud  : -9 dB"};
    for (int db = 10; db <= 16; ++db) range << QString("Range Normal  : -%1 dB").arg(db);
    for (int db = 17; db <= 20; ++db) range << QString("Range Low  : -%1 dB").arg(db);
    for (const char* mode : {"RMS", "dbfs"}) {
      // The range texts step from 0 dB straight to -2 dB, hence k + 1: k = 1 gives -2 and the
      // last, k = 19, gives -20.
      for (int k = 0; k < range.size(); ++k)
        out.append({QString(mode) + " " + range[k], mode, k == 0 ? 0.0 : -(k + 1.0)});
    }
    return out;
  }();
  return list;
}

LoudnessPresets::LoudnessPresets(ControlModel& model)
    : limiterList(model.comboBox({"ComboBox20", "Loudness Limiter Preset", pages::kLoudnessOptions, kGroup},
                                 limiterTexts(), kDefaultLimiter)),
      targetList(model.comboBox({"ComboBox21", "Loudness Target", pages::kLoudnessOptions, kGroup}, targetTexts(),
                                kDefaultTarget)),
      systemLabel(model.label({"DSPLoudnessSsystem", "", pages::kLoudnessOptions, kGroup})) {
  // The preset is applied before the rescan is requested, so whoever answers that signal already
  // reads the new W.
  limiterList.setReaction([this] {
    SelectLimiterPreset();
    requestRescan();
  });
  targetList.setReaction([this] { SelectLoudnessTarget(); });
  // Sets W, T, mode and the label for the initial selection. Nothing outside can be connected to
  // limiterSelected while the constructor runs, so a later listener has to fetch the first preset
  // through limiter().
  SelectLimiterPreset();
}

void LoudnessPresets::SelectLoudnessTarget() {
  // value() returns the default row for an index outside the list, such as -1 for no selection.
  const LoudnessTarget& t = loudnessTargets().value(targetList.index(), loudnessTargets()[kDefaultTarget]);
  level_ = t.level;
  mode_ = t.mode;
  systemLabel.setText(mode_ + " Loudness System");
}

void LoudnessPresets::SelectLimiterPreset() {
  // limiter() returns a reference into the static table, so the preset passed on by the signal
  // outlives this call.
  const LimiterPreset& p = limiter();
  weighting_ = p.weighting;
  Q_EMIT limiterSelected(p);
  SelectLoudnessTarget();
}

}  // namespace qelm
