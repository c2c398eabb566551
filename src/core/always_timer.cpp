/*
 * Drives a periodic tick, nominally one second, that moves the load gauges and refreshes the
 * spinners, the decimals label and the memory display. The constructor takes its gauges and label
 * from the control model and connects the timer, which does not run until start(). Each tick
 * computes the gauge value before it updates the spinners, so the gauge reflects the spinners as
 * they stood when the tick began.
 */
#include "core/always_timer.h"

namespace qelm {

QString decimalsText() { return "Current Program Country Decimals is (.)"; }

AlwaysTimer::AlwaysTimer(ControlModel& model, Status& status, SystemInfo& info, TimerSurroundings& surroundings,
                         const Clock& clock)
    : status_(status),
      info_(info),
      surroundings_(surroundings),
      clock_(clock),
      activityGauge_(model.progressBar({"AdvSmoothGauge1", "", "", ""})),
      activityGaugeCopy_(model.progressBar({"AdvSmoothGauge2", "", "", ""})),
      decimals_(model.label({"QELMcDecimals", "", "Options/QELM Program Options", "Program"}, decimalsText())) {
  timer_.setObjectName("QELMallwaystimer");
  connect(&timer_, &QTimer::timeout, this, &AlwaysTimer::QELMallwaystimerTimer);
}

void AlwaysTimer::start() { clock_.startTimer(timer_, 1000); }

// Later lines override earlier ones, so the last true state wins: mastering with the report
// spinner on ends in 70 to 99, and a reading analysis beats everything with 60 to 99. The initial
// 0 never survives.
int AlwaysTimer::gaugeValue(bool masteringActive, bool analysisReading, bool reportSpinner, bool activitySpinner,
                            const std::function<int(int, int)>& rnd) {
  int v = 0;
  if (!masteringActive) v = rnd(1, 5);
  if (!analysisReading) v = rnd(1, 5);
  if (reportSpinner) v = rnd(40, 79);
  if (activitySpinner) v = rnd(65, 99);
  if (masteringActive) v = rnd(70, 99);
  if (analysisReading) v = rnd(60, 99);
  return v;
}

void AlwaysTimer::QELMallwaystimerTimer() {
  ProgressBar& report = status_.reportSpinner();
  ProgressBar& activity = status_.activitySpinner();
  const bool reading = status_.analysisReading;
  const int v = gaugeValue(status_.run.mastering(), reading, report.isEnabled(), activity.isEnabled(),
                           [this](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); });
  if (reading) surroundings_.analysisCounter().setText("QELM Mastering.");
  activityGauge_.setPosition(v);
  activityGaugeCopy_.setPosition(v);

  report.setEnabled(status_.processingIndicated() || surroundings_.recalculationIndicated());
  activity.setEnabled(status_.activityIndicated());

  decimals_.setText(decimalsText());
  if (info_.memoryScan.isChecked()) info_.ShowMemoryStatus();
}

}  // namespace qelm
