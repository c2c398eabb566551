/*
 * Loads two engines with the same pair of spectra and makes the same three control changes in
 * each, one reacting at once and the other under a batch. The run counter must rise by three in
 * the first and by one in the second, and both must end with equal results.
 */
#include <cmath>

#include "suggest_fixture.h"

using namespace qelm;

namespace {

// The empty TestBody makes the fixture a concrete class, so one test can hold two independent
// instances of it.
struct Engine : test::SuggestFixture {
  void TestBody() override {}
  void loadPair() {
    source(-30, -28, [](int i) { return float(6 * std::sin(i / 40.0)); });
    reference(-20, -22, [](int i) { return float(4 * std::cos(i / 25.0)); });
    recalculation.RecalculateSuggestions();
  }
  // Three inputs a user changes one after another, each reacting as a click would.
  void changeThree() {
    model.findAs<ComboBox>("AGCcompressionFactor")->setIndex(7);
    model.findAs<ComboBox>("AGCcompressionSetup")->setIndex(18);
    model.findAs<TrackBar>("EQadjuster")->setPosition(30);
  }
};

TEST(SuggestionInputsBatch, SeveralChangesInOneBatchRecalculateOnceWithTheSameResult) {
  Engine each, batched;
  each.loadPair();
  batched.loadPair();

  int before = each.inputs.runs();
  each.changeThree();
  EXPECT_EQ(each.inputs.runs() - before, 3);

  before = batched.inputs.runs();
  {
    SuggestionInputs::Batch hold(batched.inputs);
    batched.changeThree();
    // Read while hold is alive; the single run comes when its destructor executes at the closing
    // brace.
    EXPECT_EQ(batched.inputs.runs(), before);
  }
  EXPECT_EQ(batched.inputs.runs() - before, 1);

  EXPECT_EQ(batched.eq.gains.left, each.eq.gains.left);
  EXPECT_EQ(batched.eq.gains.right, each.eq.gains.right);
  EXPECT_EQ(batched.recalculation.deviation.value, each.recalculation.deviation.value);
  for (int m = 1; m <= 8; ++m) {
    EXPECT_EQ(batched.compressor.suggested[m].threshold, each.compressor.suggested[m].threshold) << m;
    EXPECT_EQ(batched.compressor.suggested[m].ratio, each.compressor.suggested[m].ratio) << m;
  }
  EXPECT_EQ(batched.status.text(), each.status.text());
}

}  // namespace
