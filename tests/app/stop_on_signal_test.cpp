// SIGINT and SIGTERM reach a headless command's stop through the event loop, once: a batch worker
// hears its parent's signal and its process group's, and both ask for the same stop.
#include "app/stop_on_signal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>

#include "support/test_support.h"

using namespace qelm;

TEST(StopOnSignal, TheStopRunsOnceForSeveralSignals) {
  test::ensureApplication();
  QList<int> stops;
  {
    StopOnSignal stopper([&](int sig) { stops << sig; });
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    // The handler only wrote to its pipe; the stop runs from the event loop.
    EXPECT_TRUE(stops.isEmpty());
    test::waitUntil([&] { return !stops.isEmpty(); });
    // The other signals' bytes are already in the pipe: further rounds would hand them on.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(stopper.caught(), SIGTERM);  // the latest signal
  }
  ASSERT_EQ(stops.size(), 1);
  EXPECT_EQ(stops.front(), SIGTERM);
}
