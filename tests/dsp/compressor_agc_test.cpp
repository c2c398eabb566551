// The compressor's automatic gain control step on its own: a processing side over the real
// compressor chain, with the band records set by hand.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "processors/compressor/compressor_processing.h"
#include "processors/processor_options.h"
#include "render_rig.h"

using namespace qelm;
using namespace qelm::test;

namespace {

struct AgcRig {
  RenderRig rig;
  CompressorShared shared;
  HuntRepeatLimit repeat{rig.model};
  CompressorProcessing agc{shared, rig.transport.compressorChain, *rig.transport.compressor, repeat};
  QStringList reports;

  explicit AgcRig(int bands = 2) {
    shared.activeBands = bands;
    shared.mode = HuntingMode::Hunting;
    for (auto& band : shared.bands)
      for (CompressorChannel& c : band) {
        c.agcFlag = true;
        c.target = 3;
        c.threshold = 9000;
      }
    agc.report = [this](const char* t) { reports << t; };
  }
  // One control step after a second in which every band reduced its peaks by `reduction` dB.
  void step(float reduction, int position = 400) {
    rig.transport.compressor->seekPosition = position;
    for (auto& band : agc.records)
      for (CompressionState& r : band) r.maxReduction = reduction;
    agc.controlStep();
  }
  float threshold(int band = 1, int c = 0) { return shared.bands[std::size_t(band)][std::size_t(c)].threshold; }
};

}  // namespace

TEST(CompressorAgc, BandOnTargetLocksWithoutMovingItsThreshold) {
  AgcRig r;
  r.step(-3);
  EXPECT_FLOAT_EQ(r.threshold(), 9000);
  const AgcChannel& a = r.agc.agc[1][0];
  EXPECT_TRUE(a.onTargetLit);
  EXPECT_EQ(a.lockCount, 2);  // the first lock counts twice
  EXPECT_FLOAT_EQ(r.shared.bands[1][0].keptThreshold, 9000);
  // The max reduction is cleared for the next second.
  EXPECT_FLOAT_EQ(r.agc.records[1][0].maxReduction, 0);
}

// A band carrying a few LSB of leakage through the real band routine, with hunting's negative
// thresholds: its truncated peaks read as no reduction, so it never locks and reads as quiet.
TEST(CompressorAgc, ABandOfAFewLsbNeitherLocksNorMeasures) {
  AgcRig r(1);
  r.shared.bands[1][0].threshold = r.shared.bands[1][1].threshold = -12000;
  r.shared.bands[1][0].ratio = r.shared.bands[1][1].ratio = 4;
  r.shared.bands[1][0].target = r.shared.bands[1][1].target = 3.5f;
  Frames leak = sine(60, 3.0 / 32767, 1.0);
  for (int step = 0; step < 6; ++step) {
    for (std::size_t at = 0; at + 2 * kBlockFrames <= leak.size(); at += 2 * kBlockFrames) {
      Frames block(leak.begin() + long(at), leak.begin() + long(at + 2 * kBlockFrames));
      r.agc.bandHook(1, block.data(), kBlockFrames * kFrameBytes);
    }
    r.rig.transport.compressor->seekPosition = 400;
    r.agc.controlStep();
    EXPECT_FALSE(r.agc.agc[1][0].onTargetLit) << step;
  }
  EXPECT_EQ(r.agc.agc[1][0].lockCount, 0);
  r.agc.publish();
  EXPECT_TRUE(r.agc.readout.back().bands[1][0].quiet);
}

TEST(CompressorAgc, ThresholdsFollowTheErrorInBothDirectionsAndStayInRange) {
  AgcRig r;
  r.step(-6);  // more reduction than the 3 dB asked for: the threshold rises
  const float raised = r.threshold();
  EXPECT_GT(raised, 9000);
  EXPECT_EQ(r.agc.agc[1][0].status, AgcStatus::Hunting);
  AgcRig less;
  less.step(-1);  // less than asked for: it falls
  EXPECT_LT(less.threshold(), 9000);
  // However far off, the threshold stays inside its range.
  AgcRig far;
  for (int i = 0; i < 50; ++i) far.step(-40);
  EXPECT_LE(far.threshold(), CompressorProcessing::kThresholdMax);
  for (int i = 0; i < 80; ++i) far.step(-0.0f);
  EXPECT_GE(far.threshold(), CompressorProcessing::kThresholdMin);
  EXPECT_FLOAT_EQ(far.threshold(), CompressorProcessing::kThresholdMin);
}

TEST(CompressorAgc, LateInTheFileOrWithHuntingOffNothingMovesButOkStillFollows) {
  for (bool late : {true, false}) {
    AgcRig r;
    r.agc.repeatRewind = false;  // the rewind near the end is tested on its own
    if (!late) r.shared.mode = HuntingMode::Record;
    for (int i = 0; i < 5; ++i) r.step(i < 1 ? -9 : -3, late ? 950 : 400);
    EXPECT_FLOAT_EQ(r.threshold(), 9000) << late;
    EXPECT_EQ(r.agc.agc[1][0].lockCount, 0) << late;
    EXPECT_FALSE(r.agc.agc[1][0].onTargetLit) << late;
    // Averages follow the audio; the OK test runs, with the looser tolerances when not hunting.
    EXPECT_NEAR(r.agc.agc[1][0].average, -(9 + 3 * 4) / 5.0, 1e-4) << late;
  }
  AgcRig r;
  r.shared.mode = HuntingMode::Record;
  for (int i = 0; i < 4; ++i) r.step(-3.25f);  // 0.25 dB off: OK only with the record-mode tolerance
  EXPECT_TRUE(r.agc.agc[1][0].okLit);
  EXPECT_EQ(r.agc.agc[1][0].status, AgcStatus::OkPlus);
}

TEST(CompressorAgc, RewindsNearTheEndUpToTheRepeatLimit) {
  AgcRig r;
  ASSERT_EQ(r.repeat.limit(), 3);
  int rewinds = 0;
  for (int pass = 0; pass < 5; ++pass) {
    r.step(-9, 950);
    if (r.rig.transport.compressor->seekPosition.load() == 100) ++rewinds;
  }
  EXPECT_EQ(rewinds, 3);
  EXPECT_EQ(r.agc.repeatCount, 3);
  EXPECT_EQ(r.reports.count("DSP-Compressor : Hunting - Rewind for Incorrect Retry."), 3);
  // Not while recording.
  AgcRig rec;
  rec.shared.mode = HuntingMode::Record;
  rec.step(-9, 950);
  EXPECT_EQ(rec.agc.repeatCount, 0);
}

TEST(CompressorAgc, OverflowWhileHuntingLowersTheInputNeverTheThresholds) {
  AgcRig r;
  ChainTransport& t = *r.rig.transport.compressor;
  t.current[1].set(true);
  r.step(-3, 500);
  EXPECT_EQ(r.shared.inputLevel.load(), -CompressorProcessing::kOverflowFaderStep);
  EXPECT_EQ(r.rig.transport.compressorChain.bandInputGains[0].volume(), 16383 - 2968);
  EXPECT_EQ(r.rig.transport.compressorChain.bandInputGains[1].volume(), 16383 - 2968);
  EXPECT_FLOAT_EQ(r.threshold(), 9000);
  EXPECT_FALSE(t.latched[0].isRed());
  EXPECT_FALSE(t.latched[1].isRed());
  EXPECT_EQ(t.seekPosition.load(), 400);  // rewound by a fifth
  EXPECT_TRUE(r.reports.contains("DSP-Compressor : Hunting - Lowering and Rewinding on Overflow Retry."));
  // Recording: the overflow stays latched and the level stays.
  AgcRig rec;
  rec.shared.mode = HuntingMode::Record;
  rec.rig.transport.compressor->current[0].set(true);
  rec.step(-3, 500);
  EXPECT_EQ(rec.shared.inputLevel.load(), 0);
  EXPECT_TRUE(rec.rig.transport.compressor->latched[0].isRed());
}

TEST(CompressorAgc, RequestsClearOnlyWhatTheyName) {
  AgcRig r;
  r.step(-3);
  r.step(-3);
  AgcChannel& a = r.agc.agc[1][1];
  ASSERT_GT(a.lockCount, 2);
  r.agc.records[1][1].peakIn = 1000;
  r.agc.records[1][1].blockReduction = -2;
  r.shared.requests.clearCounters(1, 1, false);
  r.shared.requests.post(CompressorRequests::ClearLevels);
  r.agc.applyRequests();
  EXPECT_EQ(a.count, 0);
  EXPECT_GT(a.lockCount, 2);  // lock counts stay
  EXPECT_FLOAT_EQ(r.agc.records[1][1].peakIn, 0);
  EXPECT_FLOAT_EQ(r.agc.records[1][1].blockReduction, -2);
  EXPECT_GT(r.agc.agc[1][0].count, 0);  // the left channel was not named
  // Start values put the averages at the suggestion's; the first step measures again.
  r.shared.startFromSuggestion = true;
  r.shared.bands[1][0].startAverage = -4.5f;
  r.agc.takeStartValues(true, false);
  r.agc.applyRequests();
  EXPECT_FLOAT_EQ(r.agc.agc[1][0].average, -4.5f);
  EXPECT_FLOAT_EQ(r.agc.agc[1][1].average, -3);
}

TEST(CompressorRender, DamagedInputIsRefusedWithAClearMessage) {
  RenderRig rig;
  QTemporaryDir music;
  const QString bad = music.filePath("bad.wav");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("RIFF\x10\x00\x00\x00WAVEjunkjunkjunk", 20);
  f.close();
  ProcessorRenderState& s = rig.renders.compressorState();
  s.loadedFile = bad;
  s.loadedByCommand = true;
  EXPECT_FALSE(rig.renders.start(RenderKind::CompressorRecording));
  EXPECT_TRUE(rig.messenger.messages().contains(bad + " could not be converted to a working copy: it is no WAV "
                                                      "file the rig can read"))
      << rig.messenger.messages().join("\n").toStdString();
  EXPECT_TRUE(rig.messenger.messages().contains("DSP-Compressor : Load an Audio File into the player first."));
  EXPECT_TRUE(QFile::exists(bad));
  EXPECT_FALSE(rig.renders.active());
}
