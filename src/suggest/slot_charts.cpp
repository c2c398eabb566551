/*
 * Smooths the spectra of both slots, works out how far they deviate from each other and fills the
 * spectrum, equaliser, band, signal and loudness charts. BuffersToChartsAndGraphs() is the single
 * drawing pass: it limits the gains, clears the charts, settles the selectors and the smoothing Q,
 * refreshes the smoothed spectra and the chart offset, and then calls the draw methods, which read
 * that shared state and so cannot run before it. The constructor creates the controls and ties the
 * selectors to recalc(), so a changed view goes through a new run instead of a partial redraw.
 */
#include "suggest/slot_charts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "analysis/frequency_grid.h"
#include "core/numbers.h"
#include "core/page_paths.h"
#include "suggest/range_smooth.h"

namespace qelm {

namespace {

// The master list is this list with "Off" put in front, which is why applySelectors() can subtract
// 1 from a master index: "Left, Right" is 3 there and 2 here.
QStringList channelItems() { return {"Left", "Right", "Left, Right"}; }
QStringList masterItems() { return {"Off", "Left", "Right", "Left, Right"}; }
// drawSpectrum() tests the positions in this list as bare numbers, while the menu entries look the
// texts up, so a change of order or wording has to be made in all of these places.
QStringList spectrumViewItems() {
  return {"Source and Reference (Automatic)",
          "Source only",
          "Reference only",
          "EQ Suggestion only",
          "Source and Reference",
          "Source, Reference, 0dB EQ Suggestion",
          "EQ Suggestion with 0dB Flatline"};
}
// The order is a code that drawSignals() takes apart: 0 to 8 are nine peak combinations, 9 to 17
// the same nine for RMS, and 18 shows everything.
QStringList signalItems() {
  return {"Source Left Peak",
          "Source Right Peak",
          "Source Left, Right Peak",
          "Reference Left Peak",
          "Reference Right Peak",
          "Reference Left, Right Peak",
          "Source, Reference Left Peak",
          "Source, Reference Right Peak",
          "Source, Reference Left, Right Peak",
          "Source Left RMS",
          "Source Right RMS",
          "Source Left, Right RMS",
          "Reference Left RMS",
          "Reference Right RMS",
          "Reference Left, Right RMS",
          "Source, Reference Left RMS",
          "Source, Reference Right RMS",
          "Source, Reference Left, Right RMS",
          "Show All     (Peak and RMS)"};
}

// Compares the displayed text, not the index, so these strings must match channelItems() exactly.
bool showsLeft(const ComboBox& c) { return c.text() == "Left" || c.text() == "Left, Right"; }
bool showsRight(const ComboBox& c) { return c.text() == "Right" || c.text() == "Left, Right"; }

// Rows and labels are indexed by point from 1, the chart vector from 0. `labels` needs kPoints + 1
// entries, and `offset` moves the drawn height without touching the row.
QVector<ChartPoint> pointSeries(const Row& row, const QVector<QString>& labels, double offset = 0) {
  QVector<ChartPoint> out(kPoints);
  for (int k = 1; k <= kPoints; ++k) out[k - 1] = {double(k), row[k] + offset, labels[k]};
  return out;
}

QVector<ChartPoint> flatSeries(double y, const QVector<QString>& labels) {
  QVector<ChartPoint> out(kPoints);
  for (int k = 1; k <= kPoints; ++k) out[k - 1] = {double(k), y, labels[k]};
  return out;
}
}  // namespace

// The result is built in local rows, so `out` is not written while `in` is still being read. The Q
// is limited here, so callers may pass any value.
void smoothSpectrum(const Spectrum& in, double q, Spectrum& out) {
  Row left{}, right{};
  RangeSmooth(in.frequency, in.left, in.right, limitQ(q), left, right);
  out.frequency = in.frequency;
  out.left = left;
  out.right = right;
  // Entry 0 takes the smoothed value of point 1 before lowEndFill() replaces points 1 to 5 with
  // point 6; the other way round it would hold point 6 as well.
  for (Row* row : {&out.left, &out.right}) {
    (*row)[0] = (*row)[1];
    lowEndFill(*row);
  }
}

// Takes the mean and the largest absolute difference per channel, then relates the mean to the
// mean magnitude of the reference. A mean deviation of 3 against a mean reference magnitude of 60
// gives 3 / 60 * 100 = 5.
DeviationFigures deviationFigures(const Spectrum& s, const Spectrum& r) {
  DeviationFigures d;
  double refL = 0, refR = 0;
  for (int k = 1; k <= kPoints; ++k) {
    const double dl = std::fabs(double(s.left[k]) - r.left[k]);
    const double dr = std::fabs(double(s.right[k]) - r.right[k]);
    d.meanLeft += dl;
    d.meanRight += dr;
    d.maxLeft = std::max(d.maxLeft, dl);
    d.maxRight = std::max(d.maxRight, dr);
    // Magnitudes are summed because levels in dB can have either sign and would otherwise cancel
    // out in the divisor.
    refL += std::fabs(double(r.left[k]));
    refR += std::fabs(double(r.right[k]));
  }
  d.meanLeft /= kPoints;
  d.meanRight /= kPoints;
  refL /= kPoints;
  refR /= kPoints;
  // A reference at 0 everywhere has no relative deviation to speak of.
  d.relativeLeft = refL > 0 ? std::fabs(d.meanLeft / refL * 100) : 0;
  d.relativeRight = refR > 0 ? std::fabs(d.meanRight / refR * 100) : 0;
  return d;
}

// The last argument of each chart() call is its number of series and must cover the indices styled
// below and used by the draw methods. The combo boxes start at the index given last: 2 is "Left,
// Right" in a channel list, 0 is "Off" in a master list and 18 is "Show All" for the signals.
SlotCharts::SlotCharts(ControlModel& model, Status& status, SuggestionInputs& inputs, Slots& slots, BandLayout& layout,
                       EqSuggestion& eq, SuggestionEnvelopes& envelopes, CompressorLayout& compressorLayout,
                       CompressorSuggestion& compressor)
    : model_(model),
      status_(status),
      inputs_(inputs),
      slots_(slots),
      layout_(layout),
      eq_(eq),
      env_(envelopes),
      compressorLayout_(compressorLayout),
      compressor_(compressor),
      logScales_(
          model.checkBox({"CheckBox2", "Show Logarithmic Scales in Charts", pages::kSuggestionOptions, "Charts"})),
      autoQ_(model.checkBox({"EQpresethide2", "Spectrum Automatic Q-factor", pages::kSuggestionOptions, "Spectrum"},
                            true)),
      qEdit_(model.edit({"SpectrumQfactorx", "Spectrum Q-Factor", pages::kSuggestionOptions, "Spectrum"}, "35")),
      spectrumView_(
          model.comboBox({"ComboBox3", "View", pages::kFrequencySpectrum, "Spectrum"}, spectrumViewItems(), 0)),
      spectrumSource_(
          model.comboBox({"ComboBox7", "Source", pages::kFrequencySpectrum, "Spectrum"}, channelItems(), 2)),
      spectrumReference_(
          model.comboBox({"ComboBox8", "Reference", pages::kFrequencySpectrum, "Spectrum"}, channelItems(), 2)),
      spectrumEqCurve_(
          model.comboBox({"ComboBox9", "EQ Curve", pages::kFrequencySpectrum, "Spectrum"}, channelItems(), 2)),
      spectrumChannels_(
          model.comboBox({"ComboBox10", "All Channels", pages::kFrequencySpectrum, "Spectrum"}, masterItems(), 0)),
      eqChartView_(model.comboBox({"ComboBox4", "View", pages::kEqData, "EQ Chart"},
                                  {"EQ Suggestion", "EQ Final", "EQ Suggestion, EQ Final"}, 2)),
      eqChartSuggestion_(
          model.comboBox({"ComboBox11", "EQ Suggestion", pages::kEqData, "EQ Chart"}, channelItems(), 2)),
      eqChartFinal_(model.comboBox({"ComboBox12", "EQ Final", pages::kEqData, "EQ Chart"}, channelItems(), 2)),
      eqChartChannels_(model.comboBox({"ComboBox13", "All Channels", pages::kEqData, "EQ Chart"}, masterItems(), 0)),
      eqChartCompressor_(model.comboBox({"ComboBox15", "Compressor", pages::kEqData, "EQ Chart"}, channelItems(), 2)),
      graphicEqView_(model.comboBox({"ComboBox5", "View", pages::kEqSuggestion, "Graphic EQ"},
                                    {"Mono", "Left", "Right", "Left, Right", "Left, Right, Mono"}, 3)),
      signalsView_(model.comboBox({"ComboBox14", "Signals", pages::kSignals, "Signals"}, signalItems(), 18)),
      spectrumChart_(model.chart({"SpectrumChart", "Frequency Spectrum", pages::kFrequencySpectrum, "Spectrum"}, 9)),
      eqChart_(model.chart({"EqChart", "EQ Suggestion", pages::kEqData, "EQ Chart"}, 7)),
      bandChart_(model.chart({"BandChart", "Graphic EQ Suggestion", pages::kEqSuggestion, "Graphic EQ"}, 3)),
      signalsChart_(model.chart({"SignalsChart", "Peak and RMS", pages::kSignals, "Signals"}, 8)),
      perBandChart_(
          model.chart({"PerBandChart", "Per Band Suggestion", pages::kCompressorDataSuggestion, "Per Band"}, 6)),
      sourceLoudnessChart_(model.chart({"Chart3", "Source Loudness", pages::kLoudnessDataSource, "Loudness"}, 4)),
      referenceLoudnessChart_(
          model.chart({"Chart24", "Reference Loudness", pages::kLoudnessDataReference, "Loudness"}, 4)) {
  // The order of these six names has to match the `values` array in showFigures(), which fills the
  // labels by index.
  const char* figureNames[] = {"DifferenceLeftx",     "DifferenceRightx",   "DifferenceLeftmaxx",
                               "DifferenceRightmaxx", "DifferenceLeftavgx", "DifferenceRightavgx"};
  const char* figureCaptions[] = {"Left Deviation",       "Right Deviation",  "Left Max. Deviation",
                                  "Right Max. Deviation", "Left Deviation %", "Right Deviation %"};
  for (int i = 0; i < 6; ++i)
    figureLabels_[i] =
        &model.label({figureNames[i], figureCaptions[i], pages::kFrequencySpectrum, "Deviation"}, "None");

  // These indices are the ones drawSpectrum() passes to setPoints(). Series 7 is the zero line of
  // the EQ curve, and in the difference view it serves as the left zero line with series 8 as the
  // right one.
  spectrumChart_.setSeriesStyle(0, "Source Left", true, colours::red());
  spectrumChart_.setSeriesStyle(1, "Source Right", true, colours::blue());
  spectrumChart_.setSeriesStyle(2, "Reference Left", true, colours::maroon());
  spectrumChart_.setSeriesStyle(3, "Reference Right", true, colours::navy());
  spectrumChart_.setSeriesStyle(4, "Reference Mono", true, colours::green());
  spectrumChart_.setSeriesStyle(5, "EQ Left", true, colours::lime());
  spectrumChart_.setSeriesStyle(6, "EQ Right", true, colours::green());
  spectrumChart_.setSeriesStyle(7, "0 dB", true, colours::black());
  spectrumChart_.setSeriesStyle(8, "Reference 0 dB", true, colours::black());
  eqChart_.setSeriesStyle(0, "EQ Suggestion Left", true, colours::red());
  eqChart_.setSeriesStyle(1, "EQ Suggestion Right", true, colours::blue());
  eqChart_.setSeriesStyle(2, "EQ Final Left", true, colours::maroon());
  eqChart_.setSeriesStyle(3, "EQ Final Right", true, colours::navy());
  eqChart_.setSeriesStyle(4, "0 dB", true, colours::black());
  eqChart_.setSeriesStyle(5, "Compressor Left", true, colours::lime());
  eqChart_.setSeriesStyle(6, "Compressor Right", true, colours::green());
  bandChart_.setSeriesStyle(0, "Left", false, colours::red());
  bandChart_.setSeriesStyle(1, "Right", false, colours::blue());
  bandChart_.setSeriesStyle(2, "Mono", false, colours::black());
  const char* signalTitles[] = {"Source Left Peak", "Source Right Peak", "Reference Left Peak", "Reference Right Peak",
                                "Source Left RMS",  "Source Right RMS",  "Reference Left RMS",  "Reference Right RMS"};
  const Colour signalColours[] = {colours::red(),  colours::blue(),  colours::maroon(), colours::navy(),
                                  colours::lime(), colours::green(), colours::black(),  colours::navy()};
  // Series i belongs to bit i of the row mask in drawSignals(), so titles, colours and the data
  // table there share one order.
  for (int i = 0; i < 8; ++i) signalsChart_.setSeriesStyle(i, signalTitles[i], true, signalColours[i]);
  const char* loudnessTitles[] = {"Left Peak", "Right Peak", "Left RMS", "Right RMS"};
  const Colour loudnessColours[] = {colours::red(), colours::blue(), colours::lime(), colours::green()};
  // Both loudness charts use the order of `rows` in drawLoudness(): the two peaks, then the two
  // RMS rows.
  for (Chart* c : {&sourceLoudnessChart_, &referenceLoudnessChart_}) {
    for (int i = 0; i < 4; ++i) c->setSeriesStyle(i, loudnessTitles[i], true, loudnessColours[i]);
    c->setAxisY({true, 0, 1, false, "dB"});
    c->setAxisX({true, 0, 1, false, "Position in the file (%)"});
  }
  // drawPerBand() fills series 3 to 5 itself, after drawSuggestedBandGains() has been given the
  // same chart.
  perBandChart_.setSeriesStyle(0, "EQ Left", false, colours::red());
  perBandChart_.setSeriesStyle(1, "EQ Right", false, colours::blue());
  perBandChart_.setSeriesStyle(2, "0 dB", true, colours::black());
  perBandChart_.setSeriesStyle(3, "Compressor Left", true, colours::maroon());
  perBandChart_.setSeriesStyle(4, "Compressor Right", true, colours::navy());
  perBandChart_.setSeriesStyle(5, "Compressor Bands", false, colours::green());
  // Levels in dB; the x axes show the frequencies (or the position in the file) of the points.
  for (Chart* c : {&spectrumChart_, &eqChart_, &bandChart_, &signalsChart_, &perBandChart_})
    c->setAxisY({true, 0, 1, false, "dB"});
  signalsChart_.setAxisX({true, 0, 1, false, "Position in the file (%)"});

  for (ComboBox* c :
       {&spectrumView_, &spectrumSource_, &spectrumReference_, &spectrumEqCurve_, &spectrumChannels_, &eqChartView_,
        &eqChartSuggestion_, &eqChartFinal_, &eqChartChannels_, &eqChartCompressor_, &graphicEqView_, &signalsView_})
    c->setReaction([this] { recalc(); });
  autoQ_.setReaction([this] { recalc(); });
  // The Q edit gets no reaction here, so a typed value takes effect with the next run, which this
  // command starts.
  model.command({"", "Do", pages::kSuggestionOptions, "Spectrum"},
                status_.reporting("QELM Analyzer : Spectrum - Do Q-Factor.", [this] { recalc(); }));

  // Ties a menu caption to a combo box and to the text of the item that it selects.
  struct View {
    const char* caption;
    ComboBox* box;
    const char* item;
  };
  const View views[] = {
      {"Spectrum : Show Source", &spectrumView_, "Source only"},
      {"Spectrum : Show Reference", &spectrumView_, "Reference only"},
      {"Spectrum : Show EQ Suggestion", &spectrumView_, "EQ Suggestion only"},
      {"Spectrum : Show Source and  Reference", &spectrumView_, "Source and Reference"},
      {"Spectrum : Show All", &spectrumView_, "Source, Reference, 0dB EQ Suggestion"},
      {"Calc : Show Parametric EQ Suggestion", &eqChartView_, "EQ Suggestion"},
      {"Calc : Show Parametric EQ Final", &eqChartView_, "EQ Final"},
      {"Calc : Show Parametric EQ Suggestion, EQ Final", &eqChartView_, "EQ Suggestion, EQ Final"},
      {"Calc : Show Graphic EQ Mono", &graphicEqView_, "Mono"},
      {"Calc : Show Graphic EQ Left", &graphicEqView_, "Left"},
      {"Calc : Show Graphic EQ Right", &graphicEqView_, "Right"},
      {"Calc : Show Graphic EQ Left, Right", &graphicEqView_, "Left, Right"},
      {"Calc:  Show Graphic EQ Left, Right, Mono", &graphicEqView_, "Left, Right, Mono"},
      {"Calc : Show Compressor Left", &eqChartCompressor_, "Left"},
      {"Calc : Show Compressor Right", &eqChartCompressor_, "Right"},
      {"Calc : Show Compressor Left, Right", &eqChartCompressor_, "Left, Right"},
  };
  for (const View& v : views) {
    // Captions that start with "Spectrum" go to the spectrum menu, the "Calc" ones to the
    // calculations menu.
    const QString menu =
        QString("QELM Menu/") + (QString(v.caption).startsWith("Spectrum") ? menus::kSpectrum : menus::kCalculations);
    // The box pointer and the index are copied for the lambda, because `views` is gone once the
    // constructor returns. indexOf() gives -1 for a text that is not in the list, so the table
    // must repeat the item texts exactly.
    ComboBox* box = v.box;
    const int item = int(box->items().indexOf(v.item));
    // The box is set silently and the change signalled once by hand, so a click asks for one run
    // instead of two, and does so even if the item was already selected.
    model.menuItem({"", v.caption, menu, ""}).setReaction([this, box, item] {
      box->setIndex(item, Notify::Silent);
      inputs_.changed();
    });
  }
  // One entry more than there are points, so that labels can be indexed by point number; entry 0
  // stays empty.
  pointLabels_.resize(kPoints + 1);
  for (int k = 1; k <= kPoints; ++k) pointLabels_[k] = fmt("%3.0f", analysisFrequency(k)) + " Hz";
}

// With the automatic box ticked, 31 bands give 31 / 1.414214, about 21.9. With it unticked, an
// edit without an integer throws; by then the charts have been cleared, and they stay empty until
// a run succeeds.
double SlotCharts::determineSpectrumQ() { return automaticOrManualQ(autoQ_, qEdit_, layout_.bandCount); }

// A master selector other than "Off" overwrites the individual ones on each pass. Their former
// choice is not stored, so going back to "Off" leaves them at the master's last setting. The
// compressor selector of the EQ chart follows no master. The silent change avoids starting another
// run from within this one.
void SlotCharts::applySelectors() {
  if (spectrumChannels_.index() > 0)
    for (ComboBox* c : {&spectrumSource_, &spectrumReference_, &spectrumEqCurve_})
      c->setIndex(spectrumChannels_.index() - 1, Notify::Silent);
  if (eqChartChannels_.index() > 0)
    for (ComboBox* c : {&eqChartSuggestion_, &eqChartFinal_}) c->setIndex(eqChartChannels_.index() - 1, Notify::Silent);
}

// Without both slots the labels go back to "None", but `figures` keeps the values of the last
// complete comparison.
void SlotCharts::showFigures(bool both) {
  if (!both) {
    for (Label* l : figureLabels_) l->setText("None");
    return;
  }
  // Compares the slots' own spectra, not the smoothed ones, so neither the spectrum Q nor the
  // user's adjustment curves affect the figures.
  figures = deviationFigures(slots_.source.spectrum, slots_.reference.spectrum);
  const double values[] = {figures.meanLeft, figures.meanRight,    figures.maxLeft,
                           figures.maxRight, figures.relativeLeft, figures.relativeRight};
  for (int i = 0; i < 6; ++i) figureLabels_[i]->setText(fmt("%2.1f", values[i]) + " dB");
}

// Redraws everything from the current state of the engine. The gains are limited first because
// drawBands() and drawPerBand() plot them, and because callers rely on them being limited
// afterwards.
void SlotCharts::BuffersToChartsAndGraphs() {
  status_.report("QELM Status : Buffers to Charts and Graphs.");
  // 1. Clamp the suggested band gains.
  eq_.limitGains();
  // 2. Clear, master channel selectors.
  for (Chart* c : {&spectrumChart_, &eqChart_, &bandChart_, &signalsChart_, &perBandChart_, &sourceLoudnessChart_,
                   &referenceLoudnessChart_})
    c->clearAll();
  // Has to come before the draw methods, which look at the individual selectors and not at the
  // masters.
  applySelectors();
  const bool source = slots_.sourceLoaded(), reference = slots_.referenceLoaded();
  // 3. Deviation figures.
  showFigures(source && reference);
  // 4. Spectrum Q.
  spectrumQ = determineSpectrumQ();
  // 5. Smoothed Source and Adjusted Reference.
  smoothSpectrum(slots_.source.spectrum, spectrumQ, slots_.smoothedSource);
  // The adjusted reference is written afresh from the untouched reference each time. Without this,
  // the envelopes added in the next step would pile up from one run to the next.
  smoothSpectrum(slots_.reference.spectrum, spectrumQ, slots_.adjustedReference.spectrum);
  // 6. The user's adjustment curves.
  Spectrum& adj = slots_.adjustedReference.spectrum;
  // Covers points 1 to 1000 alone; entry 0 keeps the smoothed value without an adjustment.
  for (int k = 1; k <= kPoints; ++k) {
    adj.left[k] = float(adj.left[k] + env_.analyzerLeft(k));
    adj.right[k] = float(adj.right[k] + env_.analyzerRight(k));
  }
  // 7. Offset of the EQ curve.
  double m = -100;
  for (int k = 1; k <= kPoints; ++k) {
    for (float v : {slots_.smoothedSource.left[k], slots_.smoothedSource.right[k], adj.left[k], adj.right[k]})
      m = std::max(m, double(v));
    // Rounds toward zero to a multiple of 10: a highest level of -37.2 gives trunc(-3.72) * 10 =
    // -30, and one of 14 gives 10. Doing so at each point ends at the same value as rounding once
    // after the loop, since a rounded value rounds to itself. Levels below -100 leave the start
    // value.
    m = std::trunc(m / 10) * 10;
  }
  chartOffset = m;
  // 8. Charts.
  drawSpectrum(source, reference);
  drawEq(source && reference);
  drawBands();
  drawSignals();
  drawLoudness(sourceLoudnessChart_, slots_.source.signals, source);
  drawLoudness(referenceLoudnessChart_, slots_.reference.signals, reference);
  drawPerBand();
}

// One slot's peak and RMS envelope over the file.
void SlotCharts::drawLoudness(Chart& chart, const Signals& signals, bool loaded) {
  // The chart was cleared earlier in the pass, so an empty slot shows an empty chart instead of
  // old curves.
  if (!loaded) return;
  const Row* rows[4] = {&signals.leftPeak, &signals.rightPeak, &signals.leftRms, &signals.rightRms};
  for (int i = 0; i < 4; ++i) {
    QVector<ChartPoint> pts(kPoints);
    // Dividing by 10 turns a point into a percentage because there are 1000 points: point 250 is
    // labelled 25 %.
    for (int k = 1; k <= kPoints; ++k) pts[k - 1] = {double(k), (*rows[i])[k], fmt("%3.0f", k / 10.0) + " %"};
    chart.setPoints(i, std::move(pts));
  }
}

// Views 0 and 4 draw the same curves here. With one slot loaded, the views of levels still show
// that slot; the EQ curves and the differences need both.
void SlotCharts::drawSpectrum(bool source, bool reference) {
  const int item = spectrumView_.index();
  const Spectrum& s = slots_.smoothedSource;
  const Spectrum& r = slots_.adjustedReference.spectrum;
  const auto& L = pointLabels_;
  const bool sourceView = item == 0 || item == 1 || item == 4 || item == 5;
  const bool referenceView = item == 0 || item == 2 || item == 4 || item == 5;
  if (sourceView && source) {
    if (showsLeft(spectrumSource_)) spectrumChart_.setPoints(0, pointSeries(s.left, L));
    if (showsRight(spectrumSource_)) spectrumChart_.setPoints(1, pointSeries(s.right, L));
  }
  if (referenceView && reference) {
    if (showsLeft(spectrumReference_)) spectrumChart_.setPoints(2, pointSeries(r.left, L));
    if (showsRight(spectrumReference_)) spectrumChart_.setPoints(3, pointSeries(r.right, L));
    // The mono mean is drawn whenever the reference is, whichever reference channels are selected.
    Row mono{};
    for (int k = 1; k <= kPoints; ++k) mono[k] = (r.left[k] + r.right[k]) / 2;
    spectrumChart_.setPoints(4, pointSeries(mono, L));
  }
  if (!(source && reference)) return;
  if (item == 3 || item == 5) {
    // View 5 lifts the EQ curve so that it can share the chart with the levels. With a chart
    // offset of -30 the zero line lies at -10, and a gain of +3 dB is drawn at -7. View 3 has the
    // chart to itself and needs no shift.
    const double offset = item == 5 ? chartOffset + 20 : 0;
    if (showsLeft(spectrumEqCurve_)) spectrumChart_.setPoints(5, pointSeries(eq_.parametric.left, L, offset));
    if (showsRight(spectrumEqCurve_)) spectrumChart_.setPoints(6, pointSeries(eq_.parametric.right, L, offset));
    spectrumChart_.setPoints(7, flatSeries(offset, L));
  } else if (item == 6) {
    // Source minus reference, so a point above the zero line is one where the source is louder.
    // Series 0 and 1 are free for this, as view 6 counts as neither a source nor a reference view
    // above.
    Row dl{}, dr{};
    for (int k = 1; k <= kPoints; ++k) {
      dl[k] = s.left[k] - r.left[k];
      dr[k] = s.right[k] - r.right[k];
    }
    if (showsLeft(spectrumSource_)) spectrumChart_.setPoints(0, pointSeries(dl, L));
    if (showsRight(spectrumSource_)) spectrumChart_.setPoints(1, pointSeries(dr, L));
    // In this view the reference selector decides which zero lines appear, since no reference
    // curve is drawn.
    if (showsLeft(spectrumReference_)) spectrumChart_.setPoints(7, flatSeries(0, L));
    if (showsRight(spectrumReference_)) spectrumChart_.setPoints(8, flatSeries(0, L));
  }
}

// The suggestion comes from the slots' EQ spectrum and the final curve from `eq_.parametric`; view
// 2 shows both. The zero line and the compressor curves are drawn in each view.
void SlotCharts::drawEq(bool both) {
  if (!both) return;
  const int item = eqChartView_.index();
  const auto& L = pointLabels_;
  if (item == 0 || item == 2) {
    const Spectrum& e = slots_.eqSpectrum.spectrum;
    if (showsLeft(eqChartSuggestion_)) eqChart_.setPoints(0, pointSeries(e.left, L));
    if (showsRight(eqChartSuggestion_)) eqChart_.setPoints(1, pointSeries(e.right, L));
  }
  if (item == 1 || item == 2) {
    if (showsLeft(eqChartFinal_)) eqChart_.setPoints(2, pointSeries(eq_.parametric.left, L));
    if (showsRight(eqChartFinal_)) eqChart_.setPoints(3, pointSeries(eq_.parametric.right, L));
  }
  eqChart_.setPoints(4, flatSeries(0, L));
  Row cl{}, cr{};
  for (int k = 1; k <= kPoints; ++k) {
    // Limits what is drawn to 0 to 12 dB, so 15 is shown as 12 and -2 as 0; the compressor's own
    // values stay unchanged.
    cl[k] = std::clamp(compressor_.compression.left[k], 0.0f, 12.0f);
    cr[k] = std::clamp(compressor_.compression.right[k], 0.0f, 12.0f);
  }
  if (showsLeft(eqChartCompressor_)) eqChart_.setPoints(5, pointSeries(cl, L));
  if (showsRight(eqChartCompressor_)) eqChart_.setPoints(6, pointSeries(cr, L));
}

// The series are chosen by looking for words in the item text, so "Left, Right, Mono" turns on all
// three and a reworded item could change what is shown.
void SlotCharts::drawBands() {
  const QString item = graphicEqView_.text();
  const bool left = item.contains("Left"), right = item.contains("Right"), mono = item.contains("Mono");
  QVector<ChartPoint> l, r, m;
  // Adds a band to all three lists, and the selection happens when they are handed over. The mono
  // value is the mean of the two gains: 4 and -1 give 1.5.
  auto add = [&](int band, int k) {
    const float gl = eq_.gains.left[band], gr = eq_.gains.right[band];
    l.append({double(k), gl, pointLabels_[k]});
    r.append({double(k), gr, pointLabels_[k]});
    m.append({double(k), (gl + gr) / 2, pointLabels_[k]});
  };
  // Each band at the first point above its centre, one band a point; what is left at point 1000.
  int band = 0;
  const int n = layout_.bandCount;
  // Band 0 takes point 1 without a frequency test, and band 1 the first later point above its
  // centre. If two centres lie between neighbouring points, the second band moves one point on.
  // Bands 0 to n are all placed, because the last point takes whatever remains.
  for (int k = 1; k <= kPoints && band <= n; ++k) {
    if (k == kPoints) {
      while (band <= n) add(band++, k);
    } else if (band == 0 || analysisFrequency(k) > layout_.table[band]) {
      add(band++, k);
    }
  }
  if (left) bandChart_.setPoints(0, std::move(l));
  if (right) bandChart_.setPoints(1, std::move(r));
  if (mono) bandChart_.setPoints(2, std::move(m));
}

void SlotCharts::drawSignals() {
  const int item = signalsView_.index();
  // A negative index means that no item is selected, and it must not reach the pattern table.
  if (item < 0) return;
  // Rows: 0 Source L, 1 Source R, 2 Reference L, 3 Reference R (peak, then the same for RMS).
  static const int kPattern[9] = {0b0001, 0b0010, 0b0011, 0b0100, 0b1000, 0b1100, 0b0101, 0b1010, 0b1111};
  // Bits 0 to 3 select peak rows and bits 4 to 7 the RMS rows. Item 15, "Source, Reference Left
  // RMS", takes pattern 15 - 9 = 6, which is 0b0101; shifted by 4 it sets bits 4 and 6, the left
  // RMS of source and reference.
  int rows = 0;
  if (item == 18)
    rows = 0xff;
  else if (item < 9)
    rows = kPattern[item];
  else
    rows = kPattern[item - 9] << 4;
  const Signals& s = slots_.source.signals;
  const Signals& r = slots_.reference.signals;
  // `data`, `loaded`, the mask bits and the chart series are all indexed by the same i, so a row
  // can only be moved in all four together.
  const Row* data[8] = {&s.leftPeak, &s.rightPeak, &r.leftPeak, &r.rightPeak,
                        &s.leftRms,  &s.rightRms,  &r.leftRms,  &r.rightRms};
  const bool loaded[8] = {slots_.sourceLoaded(),    slots_.sourceLoaded(),   slots_.referenceLoaded(),
                          slots_.referenceLoaded(), slots_.sourceLoaded(),   slots_.sourceLoaded(),
                          slots_.referenceLoaded(), slots_.referenceLoaded()};
  for (int i = 0; i < 8; ++i) {
    // A row of an empty slot is left out even when selected, so "Show All" with one slot loaded
    // draws four curves.
    if (!(rows & (1 << i)) || !loaded[i]) continue;
    QVector<ChartPoint> pts(kPoints);
    for (int k = 1; k <= kPoints; ++k) pts[k - 1] = {double(k), (*data[i])[k], fmt("%3.0f", k / 10.0) + " %"};
    signalsChart_.setPoints(i, std::move(pts));
  }
}

void SlotCharts::drawPerBand() {
  drawSuggestedBandGains(perBandChart_, layout_, eq_.gains);
  // The compressor suggestion of each compressor band over its point range, with a marker at its start.
  QVector<ChartPoint> cl, cr, marks;
  for (int m = 1; m <= compressorLayout_.bands; ++m) {
    // Both ends are brought into the valid points: a band from 0 to 120 is drawn from 1 to 120. If
    // the last point still lies below the first, the band gets no curve, but its marker is set all
    // the same.
    const int a = std::clamp(compressor_.first[m], 1, kPoints), b = std::clamp(compressor_.last[m], 1, kPoints);
    for (int k = a; k <= b; ++k) {
      cl.append({double(k), compressor_.table[m][CLeft], QString()});
      cr.append({double(k), compressor_.table[m][CRight], QString()});
    }
    // The marker sits at the height of the left channel's value, also where the right one differs.
    marks.append({double(a), compressor_.table[m][CLeft], QString("Band %1").arg(m)});
  }
  // The bands were appended one after another to the same lists, so each channel is a single
  // series across all compressor bands.
  perBandChart_.setPoints(3, std::move(cl));
  perBandChart_.setPoints(4, std::move(cr));
  perBandChart_.setPoints(5, std::move(marks));
}

}  // namespace qelm
