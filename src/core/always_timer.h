#pragma once
// The periodic timer `QELMallwaystimer`: load gauges, spinners, decimal display, memory scan.

#include <QObject>
#include <QTimer>
#include <random>

#include "core/control_model.h"
#include "core/status.h"
#include "core/system_info.h"

namespace qelm {

class AlwaysTimer : public QObject {
  Q_OBJECT
 public:
  AlwaysTimer(ControlModel& model, Status& status, SystemInfo& info, const Clock& clock);
  void start();
  void stop() { timer_.stop(); }
  void QELMallwaystimerTimer();  // one tick
  // `QELMcDecimals`, which start-up fills as well.
  Label& decimalsLabel() { return decimals_; }
  // The gauge value of one tick; rnd(lo, hi) draws a whole number in [lo, hi].
  static int gaugeValue(bool masteringActive, bool analysisReading, bool reportSpinner, bool activitySpinner,
                        const std::function<int(int, int)>& rnd);

 private:
  bool checked(const QString& name) const;
  ControlModel& model_;
  Status& status_;
  SystemInfo& info_;
  const Clock& clock_;
  ProgressBar& gauge1_;
  ProgressBar& gauge2_;
  Label& decimals_;
  QTimer timer_;
  std::mt19937 rng_{std::random_device{}()};
};

// "Current Program Country Decimals is (.)"
QString decimalsText();

}  // namespace qelm
