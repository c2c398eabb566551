/*
 * Creates option controls in the control model and keeps the hunting repeat limit in step with its
 * edit field. Edits pass through fromField() to set(), which clamps the number, stores it in an
 * atomic for limit() and writes it back to the field.
 */
#include "processors/processor_options.h"

#include <algorithm>

#include "core/page_paths.h"

namespace qelm {

std::array<RadioButton*, 5> agcTimeOptions(ControlModel& model) {
  struct Time {
    const char* name;
    const char* caption;
    bool on;
  };
  const Time times[5] = {{"AGCt1sec", "1 Second", false},
                         {"AGCt5sec", "5 Seconds", true},
                         {"AGCt10sec", "10 Seconds", false},
                         {"AGCt30sec", "30 Seconds", false},
                         {"AGCt60sec", "1 Minute", false}};
  std::array<RadioButton*, 5> out{};
  for (int i = 0; i < 5; ++i) {
    const Time& t = times[i];
    out[std::size_t(i)] =
        &model.radio({t.name, t.caption, pages::kCompressorOptions, "AGC On Target Time"}, t.on, "AGC On Target Time");
  }
  return out;
}

LoudnessScanOptions::LoudnessScanOptions(ControlModel& model)
    : mono(
          model.checkBox({"DSPloudnessmono", "Mono Mode  (No Balancing)", pages::kLoudnessOptions, "Loudness"}, false)),
      chartLines(model.checkBox({"DSPloudnessChartLines", "Chart Show Loudnes Left Right and Mono Lines",
                                 pages::kLoudnessOptions, "Loudness"},
                                false)) {}

HuntRepeatLimit::HuntRepeatLimit(ControlModel& model)
    : field_(model.edit({"HuntRepeatSetup", "Hunting Repeats", pages::kEqOptions, "Hunting"}, "3")) {
  field_.setReaction([this] { fromField(); });
  // The reaction covers later edits; this call takes in the text the field holds now.
  fromField();
}

void HuntRepeatLimit::set(int limit) {
  limit_ = std::clamp(limit, 2, 100);
  // Silent, because set() also runs from this field's own reaction.
  field_.setText(QString::number(limit_.load()), Notify::Silent);
}

void HuntRepeatLimit::fromField() {
  // A field that holds no whole number shows the limit in force again.
  bool ok = false;
  // "150" gives 100 and "1" gives 2, while an empty text or "2.5" fails to parse and keeps the old
  // limit.
  const int v = field_.text().trimmed().toInt(&ok);
  set(ok ? v : limit_.load());
}

}  // namespace qelm
