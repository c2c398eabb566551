#pragma once
// The periodic timer `QELMallwaystimer`: load gauges, spinners, decimal display, memory scan.

#include <QObject>
#include <QTimer>
#include <random>

#include "core/control_model.h"
#include "core/status.h"
#include "core/system_info.h"

namespace qelm {

// What the timer reads and writes of the modules built above the core. Asked only on a tick, once
// the composition root stands.
class TimerSurroundings {
 public:
  // The suggestions' recalculation indicator, which runs the report spinner too.
  virtual bool recalculationIndicated() const = 0;
  // The analyser's step label, which shows the mastering text while the analysis reads.
  virtual Label& analysisCounter() = 0;

 protected:
  ~TimerSurroundings() = default;
};

class AlwaysTimer : public QObject {
  Q_OBJECT
 public:
  AlwaysTimer(ControlModel& model, Status& status, SystemInfo& info, TimerSurroundings& surroundings,
              const Clock& clock);
  void start();
  void stop() { timer_.stop(); }
  void QELMallwaystimerTimer();  // one tick
  // `QELMcDecimals`, which start-up fills as well.
  Label& decimalsLabel() { return decimals_; }
  // The gauge value of one tick; rnd(lo, hi) draws a whole number in [lo, hi].
  static int gaugeValue(bool masteringActive, bool analysisReading, bool reportSpinner, bool activitySpinner,
                        const std::function<int(int, int)>& rnd);

 private:
  Status& status_;
  SystemInfo& info_;
  TimerSurroundings& surroundings_;
  const Clock& clock_;
  ProgressBar& activityGauge_;
  ProgressBar& activityGaugeCopy_;
  Label& decimals_;
  QTimer timer_;
  std::mt19937 rng_{std::random_device{}()};
};

// "Current Program Country Decimals is (.)"
QString decimalsText();

}  // namespace qelm
