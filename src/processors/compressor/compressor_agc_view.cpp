/*
 * Creates the indicators, labels, gauges and chart for automatic gain control, then repaints them
 * from one CompressorReadout each time show() is called. Channel index 0 is left and 1 is right,
 * and bands count from 1. The readout is only read. Most control writes go straight out, but the
 * grid numbers are held back by a step counter and the chart is rebuilt on each call. The
 * threshold status sliders and the target values belong to CompressorBands and are reached through
 * bands_.
 */
#include "processors/compressor/compressor_agc_view.h"

#include <cmath>

#include "core/numbers.h"
#include "core/page_paths.h"

namespace qelm {

namespace {
// The same path as page() in compressor_bands.cpp, which puts these indicators on the page that
// holds the band's faders; change both together.
QString bandPage(int k) { return QString("DSP-Compressor Processor/DSP-Compressor Controls/Multiband %1").arg(k); }
const char* kSide[2] = {"L", "R"};
const char* kGroup[2] = {"Left", "Right"};
const Colour kOlive(128, 128, 0);

QString onOff(bool on) { return on ? "On" : "Off"; }
QString dbCell(float v) { return fmt("%2.2f", v); }
}  // namespace

CompressorAgcView::CompressorAgcView(ControlModel& model, CompressorBands& bands, StringGrid& grid, Label& statusLabel)
    : agcDone(model.led({"C1HAGC", "AGC Done", pages::kCompressorStatus, "AGC"}, true, colours::black())),
      doneStep(model.led({"C1HAGCstep", "AGC Step", pages::kCompressorStatus, "AGC"}, true, colours::black())),
      chart(model.chart({"AGCChart", "AGC Automatic Gain Control", pages::kAgcData, "AGC Chart"}, 6)),
      bands_(bands),
      grid_(grid),
      statusLabel_(statusLabel),
      okTolerance_(model.label({"AGCoktolerance", "OK", pages::kCompressorStatus, "AGC"}, "0.30 dB")),
      notOkTolerance_(model.label({"AGCnotoktolerance", "Not OK", pages::kCompressorStatus, "AGC"}, "0.50 dB")),
      onTargetSeconds_(model.label({"AGCsecondsOn", "On Target", pages::kCompressorStatus, "AGC"}, "0 Sec")),
      requiredSeconds_(model.label({"AGCsecondsRequired", "Required", pages::kCompressorStatus, "AGC"}, "5 Sec")),
      repeatCount_(model.label({"CRepeatCount", "Repeats", pages::kCompressorStatus, "AGC"}, "0x")),
      repeatLimit_(model.label({"CRepeatLimit", "Repeat Limit", pages::kCompressorStatus, "AGC"}, "3x")),
      showCompression_(model.checkBox(
          {"THtxt", "Auto Compress Chart - Show Audio Compression", pages::kCompressorOptions, "AGC Chart"}, true)),
      showAverage_(model.checkBox(
          {"THgraphing", "Auto Compress Chart - Show AnalyzerThreshold", pages::kCompressorOptions, "AGC Chart"},
          true)),
      showTarget_(model.checkBox(
          {"AGCgraphing", "Auto Compress Chart - Show Analyzer Correct", pages::kCompressorOptions, "AGC Chart"},
          true)) {
  // Maroon for left and navy for right are the unlit colours. show() falls back to the same pair,
  // so the start state and a later unlit state look alike.
  for (int c = 0; c < 2; ++c)
    allOk[std::size_t(c)] = &model.led(
        {QString("CAllOk%1").arg(kSide[c]), QString("All Bands OK ") + kGroup[c], pages::kCompressorStatus, "AGC"},
        true, c == 0 ? colours::maroon() : colours::navy());
  // bandViews_ has nine slots so that k can index it directly. Slot 0 keeps its null pointers and
  // must not be dereferenced.
  for (int k = 1; k <= 8; ++k) {
    BandView& v = bandViews_[std::size_t(k)];
    for (int c = 0; c < 2; ++c) {
      const QString side = kSide[c], group = kGroup[c];
      v.ok[c] = &model.led({QString("COk%1%2").arg(side).arg(k), "OK", bandPage(k), group}, true,
                           c == 0 ? colours::maroon() : colours::navy());
      v.onTarget[c] = &model.led({QString("CTarget%1%2").arg(side).arg(k), "On Target", bandPage(k), group}, true,
                                 c == 0 ? colours::maroon() : colours::navy());
      v.compression[c] = &model.label({QString("Ccomp%1%2").arg(side).arg(k), "Compression", bandPage(k), group}, "On");
      v.band[c] = &model.label({QString("Cband%1%2").arg(side).arg(k), "Band", bandPage(k), group}, "On");
      v.gauge[c] = &model.progressBar({QString("CGauge%1%2").arg(side).arg(k), "Reduction", bandPage(k), group}, 100);
    }
  }
  // The order matters: showChart() takes the channel from s % 2 and the tick box from s / 2, so
  // the series must stay in left/right pairs of compression, average and target.
  const char* titles[6] = {"Left Compression", "Right Compression", "Left AGC",
                           "Right AGC",        "Left Target",       "Right Target"};
  const Colour colours6[6] = {colours::blue(),   colours::red(),   colours::navy(),
                              colours::maroon(), colours::green(), colours::black()};
  for (int s = 0; s < 6; ++s) chart.setSeriesStyle(s, titles[s], true, colours6[s]);
  // Half a unit of room on each side keeps the points of bands 1 and 8 off the chart's edges.
  chart.setAxisX({false, 0.5, 8.5, false, "Band"});
  chart.setAxisY({true, -24, 0, false, "dB"});
}

// Apart from the mode label, the controls are updated for a stopped chain too. LEDs and sliders
// cover all eight bands, whereas grid rows and chart points stop at activeBands, so grid rows
// above that keep their earlier text.
void CompressorAgcView::show(const CompressorReadout& r, bool running) {
  if (running) showMode(r.mode);
  okTolerance_.setText(fmt("%2.2f", r.tolerances.ok) + " dB");
  notOkTolerance_.setText(fmt("%2.2f", r.tolerances.notOk) + " dB");
  onTargetSeconds_.setText(QString::number(r.onTargetSeconds) + " Sec");
  requiredSeconds_.setText(QString::number(r.requiredSeconds) + " Sec");
  repeatCount_.setText(QString::number(r.repeatCount) + "x");
  repeatLimit_.setText(QString::number(r.repeatLimit) + "x");
  // The first argument stays true for the LEDs here; the state is told by colour alone.
  agcDone.set(true, r.agcDone ? colours::lime() : colours::black());
  doneStep.set(true, r.doneStep == DoneStep::Green   ? colours::green()
                     : r.doneStep == DoneStep::Olive ? kOlive
                                                     : colours::black());
  for (int c = 0; c < 2; ++c)
    allOk[std::size_t(c)]->set(true, r.allOk[std::size_t(c)] ? colours::lime()
                                     : c == 0                ? colours::maroon()
                                                             : colours::navy());
  for (int k = 1; k <= 8; ++k) {
    BandView& v = bandViews_[std::size_t(k)];
    for (int c = 0; c < 2; ++c) {
      const CompressorChannelReadout& o = r.bands[std::size_t(k)][std::size_t(c)];
      const Colour dark = c == 0 ? colours::maroon() : colours::navy();
      v.ok[c]->set(true, o.okLit ? colours::lime() : dark);
      v.onTarget[c]->set(true, o.onTargetLit ? (c == 0 ? colours::red() : colours::blue()) : dark);
      v.compression[c]->setText(onOff(o.compression));
      v.band[c]->setText(onOff(o.band));
      // Silent is essential. This slider's reaction stores its position as the channel's
      // threshold, so a notifying call would overwrite the live threshold with a truncated and
      // possibly older readout value.
      bands_.statusSlider(k, c).setPosition(int(std::trunc(o.threshold)), Notify::Silent);
      bands_.statusText(k, c).setText(CompressorBands::thresholdStatusText(o.threshold));
      // Gauges: the block's reduction, full scale at 12 dB.
      const int gauge =
          r.gauges && k <= r.activeBands ? int(std::min(100.f, std::fabs(o.blockReduction) * 100 / 12)) : 0;
      // A block reduction of -3 dB gives 3 * 100 / 12 = 25, and 12 dB or more stops at 100. Bands
      // above activeBands, or a readout without gauges, go to 0 instead of keeping the last
      // reading.
      v.gauge[c]->setPosition(gauge);
    }
  }
  // The status columns follow every step; the numbers every sixth.
  for (int k = 1; k <= r.activeBands; ++k) {
    // Column 16 is the status of the whole band, 17 the left and 18 the right channel.
    grid_.setCell(16, k, agcStatusText(r.bandStatus[std::size_t(k)]));
    grid_.setCell(17, k, agcStatusText(r.bands[std::size_t(k)][0].status));
    grid_.setCell(18, k, agcStatusText(r.bands[std::size_t(k)][1].status));
  }
  // Integer division groups the steps: 0 to 5 give 0, 6 to 11 give 1, so the first numbers appear
  // at step 6. Comparing with != also works when a refresh skips steps or the counter returns to 0
  // from a later group.
  if (r.steps / 6 != gridStep_) {
    gridStep_ = r.steps / 6;
    showGridNumbers(r);
  }
  showChart(r);
}

void CompressorAgcView::showGridNumbers(const CompressorReadout& r) {
  for (int k = 1; k <= r.activeBands; ++k) {
    const auto& l = r.bands[std::size_t(k)][0];
    const auto& rr = r.bands[std::size_t(k)][1];
    // Four triples of mean, left and right: largest reduction, overall, largest reduction times
    // 0.707, and average. With largest reductions of -6 left and -4 right, the first three cells
    // read -5.00, -6.00, -4.00, and the scaled left cell -4.24. The order sets the grid columns.
    const float values[12] = {(l.maxReduction + rr.maxReduction) / 2,
                              l.maxReduction,
                              rr.maxReduction,
                              (l.overall + rr.overall) / 2,
                              l.overall,
                              rr.overall,
                              (l.maxReduction * 0.707f + rr.maxReduction * 0.707f) / 2,
                              l.maxReduction * 0.707f,
                              rr.maxReduction * 0.707f,
                              (l.average + rr.average) / 2,
                              l.average,
                              rr.average};
    // The values fill columns 1 to 12; column 0 is left alone.
    for (int i = 0; i < 12; ++i) grid_.setCell(i + 1, k, dbCell(values[i]));
  }
}

void CompressorAgcView::showChart(const CompressorReadout& r) {
  const bool show[3] = {showCompression_.isChecked(), showAverage_.isChecked(), showTarget_.isChecked()};
  for (int s = 0; s < 6; ++s) {
    const int c = s % 2;
    // When its box is unticked the list stays empty and is still handed to the chart, which clears
    // the series instead of leaving old points standing.
    QVector<ChartPoint> points;
    if (show[s / 2])
      for (int k = 1; k <= r.activeBands; ++k) {
        const auto& o = r.bands[std::size_t(k)][std::size_t(c)];
        // Targets come from the live band settings, not from the readout, so they can be newer
        // than the other series. The sign is turned to fit the axis below zero: a target of 6 is
        // drawn at -6.
        const double y = s < 2   ? o.maxReduction
                         : s < 4 ? o.average
                                 : -double(bands_.bands[std::size_t(k)][std::size_t(c)].target.load());
        points.append({double(k), y, QString()});
      }
    chart.setPoints(s, std::move(points));
  }
}

}  // namespace qelm
