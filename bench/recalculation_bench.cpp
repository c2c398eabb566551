// The whole suggestion recalculation with both slots loaded, as a layout or option change runs it.
#include "app/session.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>

using namespace qelm;

static void BM_RecalculateSuggestions(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  // Declared before the session, so the temporary home outlives it.
  QTemporaryDir home;
  ScriptedDialogs dialogs;
  Session session(&dialogs, 0);
  session.start(home.path(), QString());
  session.layout.selector().setIndex(int(state.range(0)), Notify::Silent);
  // The selector and the applied layout take the same index, the benchmark's argument, so that the
  // two agree.
  session.layout.ApplyBandLayout(int(state.range(0)));
  for (AnalysisRecord* r : {&session.slots.source, &session.slots.reference}) {
    session.grid.copyTo(r->spectrum);
    for (int i = 1; i <= kPoints; ++i) {
      // The different divisors make the two curves drift apart: at point 63 the source is near
      // -24.0 and the reference near -24.5. The right channel sits 1 below the left.
      r->spectrum.left[i] = float(-30 + 6 * std::sin(i / (r == &session.slots.source ? 40.0 : 55.0)));
      r->spectrum.right[i] = r->spectrum.left[i] - 1;
    }
  }
  session.slots.sourceLabel().setText("source.qlz");
  session.slots.referenceLabel().setText("reference.qlz");
  for (auto _ : state) session.recalculation.RecalculateSuggestions();
  session.close();
}
// Runs the benchmark twice, with layout index 0 and then 6.
BENCHMARK(BM_RecalculateSuggestions)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
