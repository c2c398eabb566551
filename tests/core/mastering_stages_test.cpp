#include "core/mastering_stages.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace qelm;

namespace {
struct Recorder {
  std::vector<std::tuple<StageKind, int, int>> moves;
  Recorder() {
    MasteringStages::setIllegalMoveHandler([this](StageKind k, int f, int t) { moves.emplace_back(k, f, t); });
  }
  ~Recorder() { MasteringStages::setIllegalMoveHandler(nullptr); }
};
}  // namespace

// A whole run walks every stage through the table without one illegal move.
TEST(MasteringStages, ARunFollowsTheTable) {
  Recorder illegal;
  MasteringStages s;
  for (EqStage e : {EqStage::Hunting, EqStage::Hunted, EqStage::Recording, EqStage::Recorded, EqStage::Finished})
    EXPECT_TRUE(s.move(e));
  for (CompStage c : {CompStage::Started, CompStage::Hunting, CompStage::Hunted, CompStage::Recording,
                      CompStage::Recorded, CompStage::Finished})
    EXPECT_TRUE(s.move(c));
  for (LoudStage l : {LoudStage::Started, LoudStage::Balancing, LoudStage::Balanced, LoudStage::GainRecording,
                      LoudStage::Recorded, LoudStage::Finishing, LoudStage::Ended})
    EXPECT_TRUE(s.move(l));
  EXPECT_TRUE(illegal.moves.empty());
  s.reset();
  EXPECT_TRUE(s.allIdle());
}

// A skipped stage or a move backwards is refused and reported; the stage stays where it was.
TEST(MasteringStages, IllegalMovesAreRefusedAndReported) {
  Recorder illegal;
  MasteringStages s;
  EXPECT_FALSE(s.move(EqStage::Recording));
  EXPECT_EQ(s.eq(), EqStage::Idle);
  ASSERT_TRUE(s.move(CompStage::Started));
  EXPECT_FALSE(s.move(CompStage::Recorded));
  EXPECT_FALSE(s.move(LoudStage::Ended));
  ASSERT_EQ(illegal.moves.size(), 3u);
  EXPECT_EQ(illegal.moves[0], std::make_tuple(StageKind::Eq, 0, 3));
  EXPECT_EQ(illegal.moves[1], std::make_tuple(StageKind::Compressor, 1, 5));
  EXPECT_EQ(illegal.moves[2], std::make_tuple(StageKind::Loudness, 0, 7));
  // Back to Idle is always allowed.
  EXPECT_TRUE(s.move(CompStage::Idle));
}

// A conditional move happens only from its entry value (a render outside its stage moves nothing).
TEST(MasteringStages, AdvanceMovesOnlyFromItsEntryValue) {
  Recorder illegal;
  MasteringStages s;
  EXPECT_FALSE(s.advance(EqStage::Hunting, EqStage::Hunted));
  EXPECT_EQ(s.eq(), EqStage::Idle);
  ASSERT_TRUE(s.move(EqStage::Hunting));
  EXPECT_TRUE(s.advance(EqStage::Hunting, EqStage::Hunted));
  EXPECT_EQ(s.eq(), EqStage::Hunted);
  EXPECT_TRUE(illegal.moves.empty());
}
