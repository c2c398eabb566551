/*
 * Carries limiter measurements from the pulling thread to the main thread and draws them there.
 * controlStep() and displayStep() fill a frame through capture(), and publish() queues it and asks
 * for refresh(), which pops the frames in order and applies each by its kind. A control frame adds
 * one step to the chart and shows the largest reductions; a display frame shows the progress and
 * the readouts of the latest block. Code on the pulling side must not touch a label, gauge or LED,
 * but has to put what it wants shown into the frame.
 */
#include "processors/loudness/loudness_meters.h"

#include <QCoreApplication>
#include <cmath>

#include "formats/analysis_record.h"
#include "core/main_thread.h"
#include "core/numbers.h"
#include "core/page_paths.h"

namespace qelm {

namespace {
const char* kSide[2] = {"L", "R"};
// Ordered like the first two LimiterStage values, because one index `s` picks these names,
// `readouts_`, `f.stages` and `f.settings.enabled`.
const char* kStageKey[2] = {"Rms", "Peak"};
const char* kStageGroup[2] = {"Tube RMS", "Tube Peak"};

// "%2.1f dB" of a sample magnitude, "0" when it is (about) nothing.
QString magnitudeText(double v) {
  // Silence would otherwise reach LevelDb() as 0, which has no finite level in dB.
  if (std::fabs(v) < 0.01) return "0";
  return fmt("%2.1f", LevelDb(v / 32768.0)) + " dB";
}

// A reduction in dB as a percentage of a threshold's level; a threshold at full scale has none.
double percentOf(double reduction, double threshold) {
  const double level = LevelDb(threshold / 32768.0);
  // Also keeps the division below from dividing by zero. At a threshold level of -2 dB, a
  // reduction of 0.5 dB gives 25.
  if (!(level < 0)) return 0;
  return std::fabs(reduction / level * 100.0);
}

// Drops the sign, rounds, then clamps to the gauge's range: -37.6 gives 38 and 141 gives 100.
int gaugePosition(double value) { return int(std::clamp(std::lround(std::fabs(value)), 0L, 100L)); }

// Series of the limiter chart.
enum Series { ClipL, ClipR, RmsL, RmsR, PeakL, PeakR, TubeL, TubeR, MeanL, MeanR, kSeries };
}  // namespace

// `chart` is declared before `model_` and so is initialised first; that is why the initialisers
// use the parameter `model`. The body keeps pointers to the controls the model hands out, so those
// controls must live as long as this object.
LoudnessMeters::LoudnessMeters(ControlModel& model, LoudnessStages& stages, ChainTransport& transport, EqProcessor& eq)
    : chart(model.chart({"LoudnessLimiterChart", "Vintage Tube Limiters", pages::kTubes, "Chart"}, kSeries)),
      model_(model),
      stages_(stages),
      transport_(transport),
      eq_(eq),
      saveProcessorTime_(model.checkBox(
          {"ProcessorEasy", "Save Processor Time while QELM Mastering is Busy", pages::kMasteringOptions, "Mastering"},
          true)) {
  for (int s = 0; s < 2; ++s) {
    StageReadouts& r = readouts_[s];
    // The control keys are put together from stage, quantity and side: "L" + "Rms" + "In" + "L" is
    // "LRmsInL".
    const QString key = QString("L") + kStageKey[s];
    const QString group = kStageGroup[s];
    for (int c = 0; c < 2; ++c) {
      const QString side = kSide[c];
      const QString where = c == 0 ? " Left" : " Right";
      r.in[c] = &model.label({key + "In" + side, "Input" + where, pages::kTubes, group}, "None");
      r.out[c] = &model.label({key + "Out" + side, "Output" + where, pages::kTubes, group}, "None");
      r.over[c] = &model.label({key + "Over" + side, "Max Over" + where, pages::kTubes, group}, "None");
      r.envelope[c] = &model.label({key + "Env" + side, "Envelope" + where, pages::kTubes, group}, "None");
      r.reduction[c] = &model.label({key + "Red" + side, "Reduction" + where, pages::kTubes, group}, "None");
      r.maxReduction[c] = &model.label({key + "MaxRed" + side, "Max Reduction" + where, pages::kTubes, group}, "None");
      r.gauge[c] = &model.progressBar({key + "Gauge" + side, "Gauge" + where, pages::kTubes, group}, 100);
      r.led[c] = &model.led({key + "Led" + side, where.trimmed(), pages::kTubes, group});
    }
    attackText[s] = &model.label({key + "AttackText", "Attack", pages::kTubes, group});
    ratioText[s] = &model.label({key + "RatioText", "Ratio", pages::kTubes, group});
  }
  for (int c = 0; c < 2; ++c) {
    const QString side = kSide[c];
    const QString where = c == 0 ? " Left" : " Right";
    tubeGauge_[c] =
        &model.progressBar({"LTubeGauge" + side, "Tube" + where, pages::kTubes, "Discrete Tube Compressor"}, 100);
    bwIn_[c] = &model.label({"LBwIn" + side, "Input" + where, pages::kTubes, "Brickwall"}, "None");
    bwOut_[c] = &model.label({"LBwOut" + side, "Output" + where, pages::kTubes, "Brickwall"}, "None");
    bwExcess_[c] = &model.label({"LBwExcess" + side, "Excess" + where, pages::kTubes, "Brickwall"}, "None");
    bwGauge_[c] = &model.progressBar({"LBwGauge" + side, "Gauge" + where, pages::kTubes, "Brickwall"}, 100);
    bwLed_[c] = &model.led({"LBwLed" + side, "Clip" + where, pages::kTubes, "Brickwall"});
    bwHold_[c] = &model.led({"LBwHold" + side, "Hold" + where, pages::kTubes, "Brickwall"});
    // A second clip light, on the player page. It is lit and darkened together with the hold
    // indicator of its channel.
    clipLed_[c] = &model.led(
        {c == 0 ? "L1brickwallA" : "L1brickwallB", "Brickwall" + where, pages::kLoudnessPlayer, "Brickwall"});
  }
  // The rows must stay in the order of the Series enum, since the loop below uses the row number
  // as the series number.
  const struct {
    const char* title;
    Colour colour;
  } series[kSeries] = {{"Clip Left", colours::red()},   {"Clip Right", colours::blue()},
                       {"Rms Left", colours::maroon()}, {"Rms Right", colours::navy()},
                       {"Peak Left", colours::red()},   {"Peak Right", colours::blue()},
                       {"Tube Left", colours::green()}, {"Tube Right", colours::lime()},
                       {"Mean Left", colours::black()}, {"Mean Right", colours::black()}};
  for (int i = 0; i < kSeries; ++i) chart.setSeriesStyle(i, series[i].title, true, series[i].colour);
  // The x axis is the step counter itself; at about one step per second, 1250 steps cover nearly
  // 21 minutes.
  chart.setAxisX({false, 1, kChartSteps, false, "Seconds"});
  chart.setAxisY({true, -200, 200, false, "%"});
}

// Copies what both kinds of step need. The step number, the restart flag and the percentage keep
// their defaults until the caller sets them.
LoudnessMeterFrame LoudnessMeters::capture(LoudnessMeterFrame::Kind kind) {
  LoudnessMeterFrame f;
  f.kind = kind;
  f.settings = stages_.settings();
  for (int i = 0; i < 3; ++i) f.stages[i] = stages_.records(LimiterStage(i));
  f.brickwall = stages_.brickwall();
  f.rendering = transport_.rendering();
  return f;
}

// The push comes before the request, so that the refresh it triggers finds the frame in the queue.
void LoudnessMeters::publish(const LoudnessMeterFrame& frame) {
  queue_.push(frame);
  refreshCall_.request();
}

// Captures before it clears, since clearing first would lose the second just measured. The counter
// starts at 0, so the first step is 1; after 1250 it returns to 1 and marks the frame, which makes
// the main thread empty the chart before it draws that point.
void LoudnessMeters::controlStep() {
  LoudnessMeterFrame f = capture(LoudnessMeterFrame::Kind::Control);
  int step = step_.load() + 1;
  if (step > kChartSteps) {
    step = 1;
    f.restarted = true;
  }
  step_ = step;
  f.step = step;
  publish(f);
  // The clip flags and the reductions start again for the next second.
  stages_.clearControlRecords();
}

void LoudnessMeters::displayStep() {
  LoudnessMeterFrame f = capture(LoudnessMeterFrame::Kind::Display);
  const std::int64_t length = transport_.chain().lengthFrames();
  // A length of 0 gives 0 instead of a division by zero. Frame 300 of 900 gives 33, as the
  // division truncates.
  f.percent = length > 0 ? int(transport_.chain().positionFrames() * 100 / length) : 0;
  publish(f);
}

void LoudnessMeters::refresh() {
  LoudnessMeterFrame f;
  // Drains the queue, so one call may apply several frames and a later call may find none, which
  // does no harm.
  while (queue_.pop(f)) {
    if (f.kind == LoudnessMeterFrame::Kind::Control)
      applyControl(f);
    else
      applyDisplay(f);
  }
}

// Works from the values in the frame, also for `f.rendering`, so a step is judged by what was
// going on when it was taken. The chart has to be cleared before the points are added, or the
// first point of the new run would vanish with the old ones.
void LoudnessMeters::applyControl(const LoudnessMeterFrame& f) {
  // 1.
  eq_.refreshRealtimeChart();
  // 2. Latching only while listening.
  if (!f.rendering) transport_.latchIndicators(false);
  // 3.
  if (f.restarted) clearCharts();
  // 4.
  for (int s = 0; s < 2; ++s) {
    for (int c = 0; c < 2; ++c) readouts_[s].maxReduction[c]->setText(fmt("%2.2f", f.stages[s][c].maxReduction));
    attackText[s]->setText(QString::number(int(f.settings.compressing[s].attackMs)) + " mS");
    ratioText[s]->setText(QString::number(int(f.settings.compressing[s].ratio)) + ":1");
  }
  // 5.
  const double x = f.step;
  const auto& th = f.settings.compressing;
  for (int c = 0; c < 2; ++c) {
    const double sign = c == 0 ? 1 : -1;
    // The series come in left and right pairs, so adding `c` picks the channel. The right channel
    // is mirrored below zero.
    chart.addPoint(ClipL + c, {x, sign * (f.brickwall.clipped[c] ? 5 : 1), QString()});
    const double rms = f.stages[0][c].maxReduction, peak = f.stages[1][c].maxReduction;
    const double tube = f.stages[2][c].maxReduction;
    // The constants 110, 40 and 5 are base lines that keep the curves apart. An RMS reduction of
    // 25 percent is drawn at 135 on the left and at -135 on the right.
    chart.addPoint(RmsL + c, {x, sign * (110 + percentOf(rms, th[0].threshold)), QString()});
    chart.addPoint(PeakL + c, {x, sign * (40 + percentOf(peak, th[1].threshold)), QString()});
    chart.addPoint(TubeL + c, {x, sign * (5 + percentOf(tube, th[1].threshold)), QString()});
    // The mean of both reductions is measured against the RMS threshold. With a threshold level of
    // -2 dB, reductions of 1.0 and 0.2 dB average 0.6 dB, or 30 percent: the gauge shows 30 and
    // the chart 42.3.
    const double mean = double(roundHalfEven(percentOf((rms + peak) / 2.0, th[0].threshold)));
    tubeGauge_[c]->setPosition(gaugePosition(mean));
    chart.addPoint(MeanL + c, {x, sign * mean * 1.41, QString()});
  }
}

void LoudnessMeters::applyDisplay(const LoudnessMeterFrame& f) {
  const bool mastering = transport_.automaticMastering();
  // Holds back the RMS and peak readouts, gauges and LEDs while mastering runs with the box
  // ticked. The "None" texts and the brickwall are shown regardless.
  const bool texts = !(mastering && saveProcessorTime_.isChecked());
  const bool anyLimiter = f.settings.enabled[int(LimiterStage::Rms)] || f.settings.enabled[int(LimiterStage::Peak)];
  if (anyLimiter) transport_.showProgressNow(f.percent, mastering);
  // The largest reduction is left out of the "None" list because applyControl() writes it at each
  // control step.
  for (int s = 0; s < 2; ++s) {
    if (!f.settings.enabled[s]) {
      for (int c = 0; c < 2; ++c)
        for (Label* l : {readouts_[s].in[c], readouts_[s].out[c], readouts_[s].over[c], readouts_[s].envelope[c],
                         readouts_[s].reduction[c]})
          l->setText("None");
    } else if (texts) {
      showStage(s, f);
    }
  }
  if (!f.settings.enabled[int(LimiterStage::Brickwall)]) {
    for (int c = 0; c < 2; ++c)
      for (Label* l : {bwIn_[c], bwOut_[c], bwExcess_[c]}) l->setText("None");
  } else {
    showBrickwall(f);
  }
}

void LoudnessMeters::showStage(int s, const LoudnessMeterFrame& f) {
  StageReadouts& r = readouts_[s];
  const double threshold = f.settings.compressing[s].threshold;
  for (int c = 0; c < 2; ++c) {
    const CompressionState& ch = f.stages[s][c];
    r.in[c]->setText(magnitudeText(ch.peakIn));
    r.out[c]->setText(magnitudeText(ch.peakOut));
    r.over[c]->setText(magnitudeText(ch.maxOver));
    r.envelope[c]->setText(QString::number(std::lround(ch.envelope * 100)) + " %");
    r.reduction[c]->setText(fmt("%2.2f", ch.blockReduction));
    // The factor 1.41 makes the gauge reach its end at about 71 percent: 40 percent shows as 56.
    // The LED tests the scaled value before it is rounded, so it lights from about 0.7 percent.
    const double gauge = percentOf(ch.blockReduction, threshold) * 1.41;
    r.gauge[c]->setPosition(gaugePosition(gauge));
    r.led[c]->set(gauge > 1, gauge > 1 ? (c == 0 ? colours::red() : colours::blue()) : colours::navy());
  }
}

void LoudnessMeters::showBrickwall(const LoudnessMeterFrame& f) {
  const BrickwallRecords& b = f.brickwall;
  for (int c = 0; c < 2; ++c) {
    bwIn_[c]->setText(magnitudeText(b.largestIn[c]));
    bwOut_[c]->setText(magnitudeText(b.largestOut[c]));
    bwExcess_[c]->setText(magnitudeText(b.largestExcess[c]));
    // An excess of full scale or more (a gain far above full scale) pins the gauge.
    const double level = LevelDb((32768.0 - std::min(b.largestExcess[c], 32767)) / 32768.0);
    // The gauge is full when the excess takes the level down to the margin. With a margin of
    // 29200, an excess of 3568 leaves 29200 and gives 100, while no excess gives 0. A margin at
    // full scale has level 0 and cannot be a divisor, hence the test below.
    const double margin = LevelDb(f.settings.margin / 32768.0);
    bwGauge_[c]->setPosition(margin < 0 ? gaugePosition(level / margin * 100) : 0);
    const Colour lit = c == 0 ? colours::red() : colours::blue();
    bwLed_[c]->set(b.clipped[c], b.clipped[c] ? lit : colours::navy());
    // The clip flag is cleared at each control step, so these two lights are what keeps a short
    // clip visible. This method never darkens them; resetHold() does.
    if (b.clipped[c]) {
      bwHold_[c]->set(true, lit);
      clipLed_[c]->set(true, colours::red());
    }
  }
}

// `c` indexes the arrays unchecked and must be 0 or 1.
void LoudnessMeters::resetHold(int c) {
  bwHold_[c]->set(false, colours::navy());
  clipLed_[c]->set(false, colours::navy());
}

void LoudnessMeters::clearCharts() { chart.clearAll(); }

// Leaves the hold indicators lit and the step counter running, so the next chart point lands at
// the current step and not at 1.
void LoudnessMeters::resetReadouts() {
  for (StageReadouts& r : readouts_)
    for (int c = 0; c < 2; ++c) {
      for (Label* l : {r.in[c], r.out[c], r.over[c], r.envelope[c], r.reduction[c], r.maxReduction[c]})
        l->setText("None");
      r.gauge[c]->setPosition(0);
      r.led[c]->set(false, colours::navy());
    }
  for (int c = 0; c < 2; ++c) {
    for (Label* l : {bwIn_[c], bwOut_[c], bwExcess_[c]}) l->setText("None");
    bwGauge_[c]->setPosition(0);
    tubeGauge_[c]->setPosition(0);
    bwLed_[c]->set(false, colours::navy());
  }
  clearCharts();
}

}  // namespace qelm
