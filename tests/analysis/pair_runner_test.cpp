// The two-core runner under load: many hand-overs per runner, runners made and destroyed (also at
// one and the same address), runners on several threads at once. The jobs share plain data with
// the caller, so under ThreadSanitizer any hand-over that does not order them is reported.
#include "analysis/pair_runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace qelm {
namespace {

// Runs `rounds` jobs on `runner`: the caller writes the input before each run and reads both
// results after it, the worker reads the input and writes its own result.
void handOver(PairRunner& runner, int rounds, bool expectWorker) {
  const std::thread::id caller = std::this_thread::get_id();
  long long input = 0, here = 0, there = 0;
  std::thread::id thereThread;
  for (int i = 1; i <= rounds; ++i) {
    input = i;
    runner.run([&] { here += input; },
               [&] {
                 there += input;
                 thereThread = std::this_thread::get_id();
               });
    const long long expected = (long long)i * (i + 1) / 2;
    ASSERT_EQ(here, expected) << "round " << i;
    ASSERT_EQ(there, expected) << "round " << i;
    ASSERT_EQ(thereThread != caller, expectWorker) << "round " << i;
  }
}

TEST(PairRunner, ManyHandOversOnOneRunner) {
  for (const bool worker : {true, false}) {
    SCOPED_TRACE(worker ? "worker" : "one thread");
    PairRunner runner(worker);
    handOver(runner, 5000, worker);
  }
}

// Made and destroyed over and over: destroyed before its worker ever waited, right after a job,
// and after a few; the allocator hands the same block back again and again.
TEST(PairRunner, RunnersMadeAndDestroyed) {
  for (int i = 0; i < 400; ++i) {
    auto runner = std::make_unique<PairRunner>();
    handOver(*runner, i % 4, true);
  }
}

// The same storage holds one runner after another, so every runner lives at the address of the
// one before it, whose worker has read and written the same words.
TEST(PairRunner, RunnersAtOneAddress) {
  alignas(PairRunner) unsigned char storage[sizeof(PairRunner)];
  for (int i = 0; i < 400; ++i) {
    auto* runner = new (storage) PairRunner;
    handOver(*runner, 1 + i % 3, true);
    runner->~PairRunner();
  }
}

// Runners on several threads at once, each thread making and dropping its own.
TEST(PairRunner, RunnersOnSeveralThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 60; ++i) {
        PairRunner runner;
        handOver(runner, 20, true);
      }
    });
  for (std::thread& t : threads) t.join();
}

// A program started the way QProcess starts one (a child sharing the parent's memory until it
// execs) must leave the hand-over intact, and under ThreadSanitizer it must leave the parent's
// own bookkeeping of its locks intact too: the runner is made after the start, so every
// hand-over is a lock the main thread takes after it.
TEST(PairRunner, HandOverAfterStartingAProgram) {
  ASSERT_EQ(test::runProgram("true", {}), 0);
  PairRunner runner;
  handOver(runner, 200, true);
}

}  // namespace
}  // namespace qelm
