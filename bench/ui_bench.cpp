// What a chart costs when the model refreshes it: four 1000-point series replaced, then drawn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <cmath>

#include "core/control_model.h"
#include "ui/chart_view.h"

namespace {

QVector<qelm::ChartPoint> curve(int phase) {
  QVector<qelm::ChartPoint> points;
  points.reserve(1000);
  // The exponent runs from 201/1200 to 1, so the points are evenly spaced on a logarithmic axis,
  // from about 5.25 up to 20000.
  for (int i = 1; i <= 1000; ++i)
    points.append({std::pow(20000.0, (200.0 + i) / 1200.0), -30 + 10 * std::sin((i + phase) / 50.0), {}});
  return points;
}

void replaceSeries(benchmark::State& state, bool draw) {
  qelm::ControlModel model;
  qelm::Chart& chart = model.chart({"BenchChart", "Spectrum", "Browser", ""}, 4);
  qelm::ChartAxis x;
  x.logarithmic = true;
  chart.setAxisX(x);
  qelm::ChartView view(chart);
  view.resize(900, 400);
  view.show();
  int phase = 0;
  for (auto _ : state) {
    // The phase moves on each time, so every refresh brings new values. The offsets of 100 keep
    // the four curves apart, as one wave spans about 314 points.
    ++phase;
    for (int s = 0; s < 4; ++s) chart.setPoints(s, curve(phase + 100 * s));
    QApplication::processEvents();  // one coalesced refresh for the four changes
    // Event processing is timed in both variants; only this grab, which renders the view into a
    // pixmap, separates them.
    if (draw) benchmark::DoNotOptimize(view.grab());
  }
  state.SetItemsProcessed(state.iterations() * 4000);
}

void BM_ChartReplace(benchmark::State& state) { replaceSeries(state, false); }
void BM_ChartReplaceAndDraw(benchmark::State& state) { replaceSeries(state, true); }
BENCHMARK(BM_ChartReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartReplaceAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin on construction. A platform
  // already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
