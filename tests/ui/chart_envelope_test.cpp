// Chart series drawn from the model, and the envelope editor's curve and mouse editing.
#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QValueAxis>
#include <cmath>

#include "formats/analysis_record.h"
#include "analysis/frequency_grid.h"
#include "core/numbers.h"
#include "sample_window.h"
#include "ui/chart_ticks.h"
#include "ui/chart_view.h"
#include "ui/envelope_editor.h"
#include "ui/scrolling_spectrum_view.h"

namespace qelm {
namespace {

using test::SampleWindow;
using test::settle;

TEST(ScrollingSpectrumViewTest, NewestColumnAtTheRightLowBandsAtTheBottom) {
  ControlModel model;
  Spectrogram& s = model.spectrogram({"MMSpectrogram1", "Left", "DSP-EQ Processor/Spectrogram", ""}, 4);
  ScrollingSpectrumView view(s);
  s.addColumn({0, -100, -100, -100});    // loud lowest band
  s.addColumn({-100, -100, -100, -45});  // then the highest band at half level
  const QImage image = view.picture();
  ASSERT_EQ(image.width(), Spectrogram::kHistory);
  ASSERT_EQ(image.height(), 4);
  const QRgb silent = ScrollingSpectrumView::colourOf(Spectrogram::kFloorDb);
  const int last = Spectrogram::kHistory - 1;
  EXPECT_EQ(image.pixel(last - 1, 3), ScrollingSpectrumView::colourOf(0));  // lowest band, bottom row
  EXPECT_EQ(image.pixel(last, 0), ScrollingSpectrumView::colourOf(-45));    // highest band, top row
  EXPECT_EQ(image.pixel(last, 3), silent);
  EXPECT_EQ(image.pixel(0, 0), silent);  // no history yet on the left
  // Louder is redder, quieter is bluer.
  EXPECT_GT(qRed(ScrollingSpectrumView::colourOf(0)), qRed(ScrollingSpectrumView::colourOf(-45)));
  EXPECT_GT(qBlue(silent), qRed(silent));
}

TEST(ChartViewTest, SeriesFromTheModelAppearInTheChart) {
  SampleWindow s;
  ASSERT_TRUE(s.window->showPage("Analyzer Suggestion/Frequency Spectrum"));
  settle();
  auto* view = s.widget<ChartView>("SpectrumChart");
  ASSERT_NE(view, nullptr);
  QChart* chart = view->chart();
  EXPECT_EQ(chart->title(), "Source and Reference");
  ASSERT_EQ(chart->series().size(), 2);

  auto* line = qobject_cast<QLineSeries*>(view->seriesAt(0));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->name(), "Source");
  EXPECT_EQ(line->count(), 1000);
  EXPECT_EQ(line->pen().color(), QColor(0, 0, 255));
  auto* points = qobject_cast<QScatterSeries*>(view->seriesAt(1));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->count(), 3);
  // A logarithmic x is drawn as log10(x), so decade ticks can sit on it.
  EXPECT_EQ(points->at(1), QPointF(3, -18));
  EXPECT_EQ(view->labelCount(), 3);

  // A logarithmic automatic x axis spans the data with ticks at 20, 50, 100 ... 20k Hz; the fixed y
  // axis keeps its range.
  auto* x = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
  ASSERT_NE(x, nullptr);
  EXPECT_NEAR(x->min(), std::log10(s.controls.spectrum.series(0).points.front().x), 1e-6);
  EXPECT_NEAR(x->max(), std::log10(20000), 1e-6);
  EXPECT_EQ(x->categoriesLabels(),
            QStringList({"10", "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}));
  EXPECT_NEAR(x->endValue("1k"), 3, 1e-9);
  EXPECT_EQ(x->titleText(), "Hz");
  auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->min(), -60);
  EXPECT_EQ(y->max(), 0);

  // Changing the model: fewer points, another kind of series, no labels, linear axis.
  s.controls.spectrum.setPoints(0, {{1, 1, {}}, {2, 4, {}}});
  s.controls.spectrum.setSeriesStyle(1, "Bands", true, colours::green());
  s.controls.spectrum.clearSeries(1);
  s.controls.spectrum.setAxisX(ChartAxis{});
  settle();
  EXPECT_EQ(view->seriesAt(0)->count(), 2);
  ASSERT_NE(qobject_cast<QLineSeries*>(view->seriesAt(1)), nullptr);
  EXPECT_EQ(view->seriesAt(1)->count(), 0);
  EXPECT_EQ(view->labelCount(), 0);
  auto* linear = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
  ASSERT_NE(linear, nullptr);
  EXPECT_LE(linear->min(), 1);
  EXPECT_GE(linear->max(), 2);
  EXPECT_EQ(chart->axes(Qt::Horizontal).size(), 1);
}

TEST(ChartViewTest, EmptyAndHiddenSeriesDoNotBreakTheAxes) {
  ControlModel model;
  Chart& chart = model.chart({"EmptyChart", "", "Browser", ""}, 1);
  ChartAxis log;
  log.logarithmic = true;
  chart.setAxisX(log);
  chart.setPoints(0, {{0, 5, {}}, {-3, 2, {}}});  // nothing a log axis can show
  ChartView view(chart);
  settle();
  auto* x = qobject_cast<QCategoryAxis*>(view.chart()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(x, nullptr);
  EXPECT_GT(x->max(), x->min());
  chart.setSeriesVisible(0, false);
  settle();
  EXPECT_FALSE(view.seriesAt(0)->isVisible());
}

TEST(ChartTicksTest, LabelsReadAsNumbersWithUnits) {
  const struct {
    const char* label;
    bool parses;
    double value;
    const char* unit;
  } cases[] = {
      {"  5 Hz", true, 5, "Hz"},  {"1 kHz", true, 1000, "Hz"}, {" 50 %", true, 50, "%"},
      {"-12.5", true, -12.5, ""}, {"Band 3", false, 0, ""},    {"", false, 0, ""},
  };
  for (const auto& c : cases) {
    const auto v = parseTickLabel(c.label);
    ASSERT_EQ(v.has_value(), c.parses) << c.label;
    if (!v) continue;
    EXPECT_EQ(v->value, c.value) << c.label;
    EXPECT_EQ(v->unit, c.unit) << c.label;
  }
  QStringList texts;
  for (const ChartTick& t : decadeTicks(20, 20000)) texts << t.label;
  EXPECT_EQ(texts, QStringList({"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}));
  // Falling values give no ticks rather than wrong ones.
  EXPECT_TRUE(labelledTicks({{1, 100}, {2, 50}}, true).isEmpty());
}

// Points at x = k labelled with the analysis frequency, as the spectrum pages draw them.
QVector<ChartPoint> analysisPoints(double level) {
  QVector<ChartPoint> out;
  for (int k = 1; k <= kPoints; ++k)
    out.append({double(k), level - k / 100.0, fmt("%3.0f", analysisFrequency(k)) + " Hz"});
  return out;
}

TEST(ChartViewTest, PointLabelsBecomeSparseFrequencyTicks) {
  ControlModel model;
  Chart& chart = model.chart({"PointChart", "Frequency Spectrum", "Browser", ""}, 4);
  chart.setSeriesStyle(0, "Source Left", true, colours::red());
  chart.setSeriesStyle(1, "", true, colours::blue());
  chart.setSeriesStyle(2, "Compressor Bands", false, colours::green());
  chart.setSeriesStyle(3, "Reference Right", true, colours::navy());
  chart.setPoints(0, analysisPoints(-20));
  chart.setPoints(1, analysisPoints(-30));
  chart.setPoints(2, {{100, -10, "Band 1"}, {600, -12, "Band 2"}});
  ChartView view(chart);
  view.resize(640, 360);
  settle();

  auto* x = qobject_cast<QCategoryAxis*>(view.chart()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->categoriesLabels(), QStringList({"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}));
  EXPECT_EQ(x->titleText(), "Hz");
  EXPECT_EQ(x->min(), 1);  // the data, no padding into negative points
  EXPECT_EQ(x->max(), 1000);
  // The axis runs over the points, which are logarithmic in frequency: a decade is as wide
  // anywhere, and 1 kHz sits where the grid puts it.
  const double low = x->endValue("200") - x->endValue("20"), high = x->endValue("20k") - x->endValue("2k");
  EXPECT_NEAR(low, high, 4);
  EXPECT_NEAR(x->endValue("1k"), 1200 * std::log(1000.0) / std::log(20000.0) - 200, 1.5);
  // Only the band marks are drawn beside points; the frequencies are on the axis.
  EXPECT_EQ(view.labelCount(), 2);

  // The legend names what is drawn: no entry for a nameless or empty series.
  QStringList legend;
  for (QLegendMarker* m : view.chart()->legend()->markers())
    if (m->isVisible()) legend << m->label();
  EXPECT_EQ(legend, QStringList({"Source Left", "Compressor Bands"}));
  EXPECT_TRUE(view.chart()->legend()->isVisible());

  // An empty chart of a frequency axis shows 20 Hz to 20 kHz.
  chart.clearAll();
  chart.setAxisX({true, 0, 1, false, "Hz"});
  settle();
  x = qobject_cast<QCategoryAxis*>(view.chart()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->categoriesLabels().last(), "20k");
  EXPECT_NEAR(x->min(), std::log10(20.0), 1e-9);
  chart.setAxisX(ChartAxis{});

  // Position labels give round percent ticks.
  QVector<ChartPoint> signal;
  for (int k = 1; k <= 1000; ++k) signal.append({double(k), -10, QString::asprintf("%3.0f", k / 10.0) + " %"});
  chart.clearAll();
  chart.setPoints(0, signal);
  settle();
  x = qobject_cast<QCategoryAxis*>(view.chart()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->categoriesLabels(), QStringList({"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
  EXPECT_EQ(x->titleText(), "%");
}

void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TEST(EnvelopeEditorTest, ReportsValuesAndEditsWithTheMouse) {
  SampleWindow s;
  ASSERT_TRUE(s.window->showPage("DSP-EQ Processor/DSP-EQ Centre Adjust"));
  settle();
  auto* editor = s.widget<EnvelopeEditor>("CentreEnvelope");
  ASSERT_NE(editor, nullptr);
  Envelope& env = s.controls.centre;
  struct At {
    int position, value;
  };
  for (const At& a : {At{1, 0}, At{300, 400}, At{500, 50}, At{700, -300}, At{850, -150}, At{1000, 0}})
    EXPECT_EQ(editor->valueAt(a.position), a.value) << a.position;
  // Pixel mapping round-trips within a pixel's worth of positions.
  const EnvelopePoint back = editor->fromPixel(editor->toPixel(300, 400));
  EXPECT_NEAR(back.position, 300, 2);
  EXPECT_NEAR(back.value, 400, 15);

  int reactions = 0;
  env.setReaction([&] { ++reactions; });
  // Drag the point at 300 up to +1200 and past its right neighbour: it stops at the neighbour.
  const QPointF from = editor->toPixel(300, 400);
  mouse(editor, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  mouse(editor, QEvent::MouseMove, editor->toPixel(900, 1200), Qt::NoButton, Qt::LeftButton);
  mouse(editor, QEvent::MouseButtonRelease, editor->toPixel(900, 1200), Qt::LeftButton, Qt::NoButton);
  settle();
  QVector<EnvelopePoint> pts = env.points();
  ASSERT_EQ(pts.size(), 4);
  EXPECT_EQ(pts[1].position, 700);
  EXPECT_EQ(pts[1].value, 1200);
  EXPECT_GE(reactions, 1);

  // Double-click adds a point; right-click on it removes it again.
  const QPointF add = editor->toPixel(150, -600);
  mouse(editor, QEvent::MouseButtonDblClick, add, Qt::LeftButton, Qt::LeftButton);
  settle();
  ASSERT_EQ(env.points().size(), 5);
  EXPECT_NEAR(editor->valueAt(150), -600, 15);
  mouse(editor, QEvent::MouseButtonPress, add, Qt::RightButton, Qt::RightButton);
  settle();
  EXPECT_EQ(env.points().size(), 4);

  // Reset and clear come from the model and show in the editor.
  env.clear();
  settle();
  EXPECT_EQ(editor->valueAt(500), 0);
  env.setPoints({{1, -1200}, {1000, 1200}});
  settle();
  EXPECT_EQ(editor->valueAt(1), -1200);
  EXPECT_EQ(editor->valueAt(1000), 1200);
  env.reset();
  settle();
  EXPECT_EQ(env.points().size(), 2);
  EXPECT_EQ(editor->valueAt(1000), 0);
}

}  // namespace
}  // namespace qelm
