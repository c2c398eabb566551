#include "core/always_timer.h"

#include "core/control_names.h"

namespace qelm {

QString decimalsText() { return "Current Program Country Decimals is (.)"; }

AlwaysTimer::AlwaysTimer(ControlModel& model, Status& status, SystemInfo& info, const Clock& clock)
    : model_(model),
      status_(status),
      info_(info),
      clock_(clock),
      gauge1_(model.progressBar({"AdvSmoothGauge1", "", "", ""})),
      gauge2_(model.progressBar({"AdvSmoothGauge2", "", "", ""})),
      decimals_(model.label({"QELMcDecimals", "", "Options/QELM Program Options", "Program"}, decimalsText())) {
  timer_.setObjectName("QELMallwaystimer");
  connect(&timer_, &QTimer::timeout, this, &AlwaysTimer::QELMallwaystimerTimer);
}

void AlwaysTimer::start() { clock_.startTimer(timer_, 1000); }

bool AlwaysTimer::checked(const QString& name) const {
  auto* c = model_.findAs<CheckBox>(name);
  return c && c->isChecked();
}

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
  auto* report = model_.findAs<ProgressBar>(names::kAdvCircularProgress2);
  auto* activity = model_.findAs<ProgressBar>(names::kAdvCircularProgress1);
  const bool reading = status_.analysisReading;
  const int v = gaugeValue(status_.masteringActive == 1, reading, report && report->isEnabled(),
                           activity && activity->isEnabled(),
                           [this](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); });
  if (reading)
    if (auto* l = model_.findAs<Label>(names::kEQanaCounter)) l->setText("QELM Mastering.");
  gauge1_.setPosition(v);
  gauge2_.setPosition(v);

  if (report) report->setEnabled(checked("Processingbit") || checked("CalcSuggestion") || checked("ChartsUpdate"));
  if (activity) activity->setEnabled(checked("ProcessingbitA"));

  decimals_.setText(decimalsText());
  if (checked("memscan")) info_.ShowMemoryStatus();
}

}  // namespace qelm
