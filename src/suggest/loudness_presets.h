#pragma once
// The two selector tables of the loudness suggestion: the limiter preset list (`ComboBox20`:
// threshold positions, limiter flags and the peak weighting mode W) and the loudness target list
// (`ComboBox21`: target level T and the loudness system's mode text).

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/control_model.h"

namespace qelm {

struct LimiterPreset {
  const char* text;
  int rms, peak, brickwall;  // slider positions 0..32767, 32767 = 0 dB
  bool rmsOn, peakOn, brickwallOn;
  int weighting;  // W: 0 maximal, 1 average, 2 minimal
};

struct LoudnessTarget {
  QString text;
  QString mode;  // "QELM", "RMS" or "dbfs"
  double level;  // T in dB
};

const QVector<LimiterPreset>& limiterPresets();
const QVector<LoudnessTarget>& loudnessTargets();

class LoudnessPresets : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultLimiter = 2;
  static constexpr int kDefaultTarget = 36;

  explicit LoudnessPresets(ControlModel& model);

  void SelectLoudnessTarget();
  // The table part of the limiter preset selection: flags and W; then `limiterSelected` (the
  // loudness processor's sliders) and the target.
  void SelectLimiterPreset();

  double T() const { return level_; }
  const QString& mode() const { return mode_; }
  int W() const { return weighting_; }
  const LimiterPreset& limiter() const {
    const int i = limiterList.index();
    return limiterPresets()[i >= 0 && i < limiterPresets().size() ? i : kDefaultLimiter];
  }

  // The loaded loudness file is to be scanned again (another preset, another device).
  void requestRescan() { Q_EMIT rescanRequested(); }

  ComboBox& limiterList;
  ComboBox& targetList;
  Label& systemLabel;

 Q_SIGNALS:
  // A limiter preset is selected: the loudness processor sets its sliders and stages from it.
  void limiterSelected(const qelm::LimiterPreset& preset);
  void rescanRequested();

 private:
  double level_ = 0;
  QString mode_;
  int weighting_ = 0;
};

}  // namespace qelm
