/*
 * Checks when a change to the inputs triggers the subscribed recalculation. A change outside a
 * batch runs it at once, while changes inside nested Batch scopes are gathered until the outermost
 * scope ends. Changes raised by the recalculation itself lead to one further run, and an exception
 * must not block later notifications.
 */
#include "core/suggestion_inputs.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qelm;

TEST(SuggestionInputs, ABatchOfChangesRecalculatesOnceWhenTheOutermostBatchEnds) {
  SuggestionInputs inputs;
  int runs = 0;
  inputs.subscribe([&] { ++runs; });
  inputs.changed();
  EXPECT_EQ(runs, 1);  // outside a batch: at once
  {
    SuggestionInputs::Batch outer(inputs);
    inputs.changed();
    {
      SuggestionInputs::Batch inner(inputs);
      inputs.changed();
      inputs.changed();
    }
    // Closing the inner batch must not trigger a run while the outer one is still open.
    EXPECT_EQ(runs, 1);
    inputs.changed();
  }
  // Four changes within the batches led to a single run.
  EXPECT_EQ(runs, 2);
  { SuggestionInputs::Batch nothingChanged(inputs); }
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(inputs.runs(), 2);
}

TEST(SuggestionInputs, AChangeRaisedDuringARecalculationRunsOnceMoreAndCannotLoop) {
  SuggestionInputs inputs;
  int runs = 0, depth = 0, deepest = 0;
  inputs.subscribe([&] {
    ++runs;
    deepest = std::max(deepest, ++depth);
    // The first run requests a repeat; the requests made during that repeat are dropped, so one
    // outside change gives two runs.
    inputs.changed();  // a step that always changes an input
    inputs.changed();
    --depth;
  });
  inputs.changed();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(deepest, 1);  // never nested
  inputs.changed();
  EXPECT_EQ(runs, 4);  // nothing left pending from the last call
}

TEST(SuggestionInputs, AThrowingRecalculationLeavesTheNotificationUsable) {
  SuggestionInputs inputs;
  int runs = 0;
  inputs.subscribe([&] {
    if (++runs == 1) throw std::runtime_error("step failed");
  });
  EXPECT_THROW(inputs.changed(), std::runtime_error);
  // This runs only if the exception also ended the "recalculating" state; otherwise the change
  // would be taken for a nested one.
  inputs.changed();
  EXPECT_EQ(runs, 2);
}
