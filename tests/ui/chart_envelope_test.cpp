// Chart series drawn from the model, and the envelope editor's curve and mouse editing.
#include <gtest/gtest.h>

#include <QChart>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QValueAxis>

#include "sample_window.h"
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
  s.addColumn({0, -100, -100, -100});   // loud lowest band
  s.addColumn({-100, -100, -100, -45});  // then the highest band at half level
  const QImage image = view.picture();
  ASSERT_EQ(image.width(), Spectrogram::kHistory);
  ASSERT_EQ(image.height(), 4);
  const QRgb silent = ScrollingSpectrumView::colourOf(Spectrogram::kFloorDb);
  const int last = Spectrogram::kHistory - 1;
  EXPECT_EQ(image.pixel(last - 1, 3), ScrollingSpectrumView::colourOf(0));  // lowest band, bottom row
  EXPECT_EQ(image.pixel(last, 0), ScrollingSpectrumView::colourOf(-45));   // highest band, top row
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
  EXPECT_EQ(points->at(1), QPointF(1000, -18));
  EXPECT_EQ(view->labelCount(), 3);

  // A logarithmic automatic x axis spans the data; the fixed y axis keeps its range.
  auto* x = qobject_cast<QLogValueAxis*>(chart->axes(Qt::Horizontal).value(0));
  ASSERT_NE(x, nullptr);
  EXPECT_NEAR(x->min(), s.controls.spectrum.series(0).points.front().x, 1e-6);
  EXPECT_NEAR(x->max(), 20000, 1e-3);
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
  auto* x = qobject_cast<QLogValueAxis*>(view.chart()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(x, nullptr);
  EXPECT_GT(x->min(), 0);
  EXPECT_GT(x->max(), x->min());
  chart.setSeriesVisible(0, false);
  settle();
  EXPECT_FALSE(view.seriesAt(0)->isVisible());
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
