#include "mastering/mastering_run.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "dsp/render_rig.h"

namespace qelm {
namespace {

using test::RenderRig;

struct LoggedDisplay final : RenderStageDisplay {
  static QString name(RenderKind k) {
    static const char* names[] = {"EqHunting",           "EqRecording",     "CompressorHunting",
                                  "CompressorRecording", "LoudnessBalance", "LoudnessGain"};
    return names[int(k)];
  }
  void showStageStatus(RenderKind k, const QString& text) override { log << "status " + name(k) + " " + text; }
  void showStageName(RenderKind k, const QString& text) override { log << "name " + name(k) + " " + text; }
  void showProcess(const QString& text) override { log << "process " + text; }
  QStringList log;
};

struct RunRig {
  RunRig() {
    run.listenTo(rig.renders);
    rig.passInputs.above = &run;
    rig.transport.eq->normaliseBox.setChecked(false);
  }
  RenderRig rig;
  LoggedDisplay display;
  MasteringRun run{rig.processing, rig.status, display};
};

// The EQ's two passes move the EQ stage only while a run is on, and then render the run's file
// rather than the one loaded into the player; the display shows each pass as it starts and returns.
TEST(MasteringRun, TheEqPassesMoveTheStageOnlyInARunAndRenderTheRunsFile) {
  RunRig r;
  QTemporaryDir music;
  const QString loaded = music.filePath("loaded.wav"), copy = music.filePath("copy.wav");
  ASSERT_TRUE(test::writeWav(loaded, test::sine(1000, 0.3, 1)));
  ASSERT_TRUE(test::writeWav(copy, test::sine(500, 0.3, 1)));
  ASSERT_TRUE(r.rig.transport.eq->loadFile(loaded, "load", "processing"));

  r.rig.renders.runSequence(Processor::Eq);
  ASSERT_TRUE(r.rig.waitRenders());
  EXPECT_TRUE(r.run.stages().allIdle());
  EXPECT_TRUE(r.rig.renders.files.eqRecordingOutput.endsWith("/loaded_EQ.wav"));
  // Only the sequence's own confirmation of its first pass reaches the display outside a run.
  EXPECT_EQ(r.display.log, QStringList{"status EqHunting Ok"});
  EXPECT_EQ(r.run.where().pass, 0);

  r.display.log.clear();
  r.rig.status.run.setMastering(true);
  RunPlan plan;
  plan.workingCopy = copy;
  r.run.begin(plan, QString());
  r.run.startEq();
  EXPECT_EQ(r.run.where().pass, 1);
  EXPECT_EQ(r.run.between(), "DSP-EQ");
  r.rig.renders.runSequence(Processor::Eq);
  ASSERT_TRUE(r.rig.waitRenders());
  EXPECT_EQ(r.run.stages().eq(), EqStage::Recorded);
  EXPECT_TRUE(r.rig.renders.files.eqRecordingOutput.endsWith("/copy_EQ.wav"));
  EXPECT_EQ(r.display.log,
            (QStringList{"name EqHunting Busy", "process DSP-EQ : Master Hunting.", "status EqHunting Ok",
                         "status EqRecording Busy", "status EqHunting Ok", "name EqRecording Busy",
                         "process DSP-EQ : Master Process.", "status EqRecording Ready", "status EqHunting Ready"}));
  EXPECT_EQ(r.run.where().pass, 2);
  EXPECT_TRUE(r.run.between().isEmpty());
}

// While a run is on, each stage takes the recording of the one before; outside it the processors
// take their own files.
TEST(MasteringRun, EachStageOfARunTakesTheRecordingBeforeIt) {
  RunRig r;
  RenderFiles& f = r.rig.processing.files;
  f.eqRecordingOutput = "/t/a_EQ.wav";
  f.compressorRecordingOutput = "/t/a_EQ_C.wav";
  f.balanceOutput = "/t/a_EQ_C_B.wav";
  r.rig.status.run.setMastering(true);
  RunPlan plan;
  plan.workingCopy = "/t/a.wav";
  r.run.begin(plan, QString());
  r.run.startEq();
  struct Case {
    RenderKind kind;
    const char* input;
  };
  for (const Case& c :
       {Case{RenderKind::EqHunting, "/t/a.wav"}, Case{RenderKind::EqRecording, "/t/a.wav"},
        Case{RenderKind::CompressorHunting, "/t/a_EQ.wav"}, Case{RenderKind::CompressorRecording, "/t/a_EQ.wav"},
        Case{RenderKind::LoudnessBalance, "/t/a_EQ_C.wav"}, Case{RenderKind::LoudnessGain, "/t/a_EQ_C_B.wav"}})
    EXPECT_EQ(r.run.inputFor(c.kind).value_or("none"), c.input) << LoggedDisplay::name(c.kind).toStdString();
  EXPECT_TRUE(r.run.holdsProcessors());

  r.rig.status.run.setMastering(false);
  EXPECT_FALSE(r.run.inputFor(RenderKind::CompressorHunting));
  EXPECT_FALSE(r.run.holdsProcessors());
}

}  // namespace
}  // namespace qelm
