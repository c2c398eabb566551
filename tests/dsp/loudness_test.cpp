#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <random>

#include "formats/analysis_record.h"
#include "processors/loudness/loudness_faders.h"
#include "audio/sample_floats.h"
#include "processors/loudness/loudness_passes.h"
#include "processors/loudness/loudness_processor.h"
#include "memory_source.h"
#include "render_rig.h"

using namespace qelm;
using namespace qelm::test;

namespace {

// The render rig with the loudness processor.
struct LoudnessRig : RenderRig {
  LoudnessRig() { loudnessPasses.real = &loudnessRenders; }
  // A song in the music folder, loaded into the loudness player.
  bool load(const Frames& frames) {
    return writeWav(song, frames) && transport.loudness->loadFile(song, "load", "processing");
  }
  // Until the automatic sequence (or a single render) has returned.
  bool waitLoudness() {
    return waitUntil([this] { return !renders.active() && renders.loudnessState().sequence == AutoSequence::Off; });
  }
  void selectPreset(int item) {
    presets.limiterList.setIndex(item, Notify::Silent);
    presets.SelectLimiterPreset();
  }

  LoudnessPresets presets{model};
  RigScans rigScans;
  LoudnessSuggestion& suggestion = rigScans.suggested;
  QStringList& scans = rigScans.scans;
  LoudnessProcessor loudness{model,   status,   messenger, transport.loudnessChain, *transport.loudness,
                             presets, rigScans, eq};
  LoudnessPasses loudnessRenders{model, status, renders, loudness};
  QTemporaryDir music;
  const QString song = music.filePath("mix.wav");
};

Frames block(std::initializer_list<int> left, std::initializer_list<int> right) {
  Frames f;
  auto l = left.begin();
  auto r = right.begin();
  for (; l != left.end(); ++l, ++r) {
    f.push_back(std::int16_t(*l));
    f.push_back(std::int16_t(*r));
  }
  return f;
}

// One stage on 16-bit frames, as the chain's float section runs it: to floats, the stage, back.
void processStage(LoudnessStages& s, LimiterStage st, Sample* data, int frames) {
  std::vector<float> f(std::size_t(2 * frames));
  samplesToFloats(data, f.data(), 2 * frames);
  s.process(st, f.data(), frames);
  floatsToSamples(f.data(), data, 2 * frames);
}

void runAllStages(LoudnessStages& s, Frames& f) {
  for (LimiterStage st : {LimiterStage::Rms, LimiterStage::Peak, LimiterStage::Tube, LimiterStage::Brickwall})
    processStage(s, st, f.data(), int(f.size() / 2));
}

// The ascending search as written: the last position whose level is below the target.
std::optional<int> searchBelow(double level, int lo, int hi, int offset) {
  std::optional<int> found;
  for (int p = lo; p <= hi; ++p)
    if (20.0 * std::log((p + offset) / 16384.0) / 2.302 < level) found = p;
  return found;
}

}  // namespace

TEST(LoudnessStages, TubeAloneReducesTheTopAndTheMarginClipsOnlyBeyondIt) {
  LoudnessRig rig;
  rig.selectPreset(7);  // all three limiters off: only the tube compressor runs
  LoudnessStages& s = rig.loudness.stages;
  EXPECT_TRUE(rig.loudness.enabled[int(LimiterStage::Tube)]->isChecked());
  Frames loud;
  for (int i = 0; i < 400; ++i) {
    const auto b = block({32767, -32768, 20000}, {32766, 32765, -100});
    loud.insert(loud.end(), b.begin(), b.end());
  }
  const Frames in = loud;
  runAllStages(s, loud);
  bool reducedAll = true;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const int a = std::abs(int(in[i]));
    if (a > 32765 && std::abs(int(loud[i])) >= a) reducedAll = false;
    if (a <= 32765) {
      EXPECT_EQ(loud[i], in[i]) << i;
    }
  }
  EXPECT_TRUE(reducedAll);
  EXPECT_FALSE(s.brickwall().clipped[0] || s.brickwall().clipped[1]);

  // The brickwall alone at 32767 turns only -32768 into -32767.
  rig.loudness.enabled[int(LimiterStage::Tube)]->setChecked(false);
  rig.loudness.enabled[int(LimiterStage::Brickwall)]->setChecked(true);
  rig.loudness.limiterMargin.setPosition(32767);
  Frames edge = block({-32768, 32767, -32767, 0}, {32767, -32768, 5, -5});
  runAllStages(s, edge);
  EXPECT_EQ(edge, block({-32767, 32767, -32767, 0}, {32767, -32767, 5, -5}));
  EXPECT_TRUE(s.brickwall().clipped[0] && s.brickwall().clipped[1]);
  EXPECT_EQ(s.brickwall().largestExcess[0], 1);

  // A lower margin clips both signs at the margin and nothing below it.
  rig.loudness.limiterMargin.setPosition(30000);
  Frames low = block({31000, -31000, 29999}, {-30001, 30000, 100});
  runAllStages(s, low);
  EXPECT_EQ(low, block({30000, -30000, 29999}, {-30000, 30000, 100}));

  // With every stage off the audio passes untouched.
  rig.selectPreset(7);
  rig.loudness.enabled[int(LimiterStage::Tube)]->setChecked(false);
  Frames same = in;
  runAllStages(s, same);
  EXPECT_EQ(same, in);
}

// +18 dB on a -6 dBFS sine peaks at four times full scale: the section carries that to the limiters
// instead of clipping it in the gain stages, so they reduce the real peaks.
TEST(LoudnessStages, AGainAboveFullScaleReachesTheLimitersUnclipped) {
  struct Case {
    const char* name;
    bool peakOn;
    int lateOutputAtMost;  // in the second half, once the peak limiter is engaged
    bool lastBlockClipped;
  };
  const Case cases[] = {{"brickwall alone clips at the margin", false, 32579, true},
                        {"the peak limiter brings it under the margin", true, 32400, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoudnessRig rig;
    LoudnessChain& chain = rig.transport.loudnessChain;
    LoudnessProcessor& l = rig.loudness;
    rig.selectPreset(7);  // every stage off
    l.enabled[int(LimiterStage::Tube)]->setChecked(false);
    l.enabled[int(LimiterStage::Peak)]->setChecked(c.peakOn);
    l.peakLimiterThreshold.setPosition(29204);  // -1 dB
    l.enabled[int(LimiterStage::Brickwall)]->setChecked(true);
    l.limiterMargin.setPosition(32579);
    for (FloatGain* g : {&chain.gainStage1, &chain.gainStage2, &chain.gainStage3}) g->setVolume(32768);
    MemorySource in(sine(1000, 0.5, 1.0));
    chain.limiterSection.setInput(&in);
    chain.limiterSection.prepare(ProcessSpec{});
    const Frames out = drain(chain.limiterSection, kBlockFrames);
    ASSERT_EQ(out.size(), std::size_t(2 * 44100));
    int late = 0;
    for (std::size_t i = out.size() / 2; i < out.size(); ++i) late = std::max(late, std::abs(int(out[i])));
    EXPECT_LE(late, c.lateOutputAtMost);
    EXPECT_GT(late, 29204);
    if (c.peakOn) {
      // The limiter saw the peak above full scale and brought it to threshold + over / ratio.
      const CompressionState& peak = l.stages.records(LimiterStage::Peak)[0];
      EXPECT_GT(peak.peakIn, 4 * 32767 * 0.99f);
      EXPECT_NEAR(late, 29204 + (4 * 32767 - 29204) / 36.0, 100);
    } else {
      EXPECT_GT(l.stages.brickwall().largestIn[0], 60000);
    }
    EXPECT_EQ(l.stages.brickwall().largestExcess[0] > 0, c.lastBlockClipped);
    EXPECT_TRUE(l.stages.brickwall().clipped[0]);  // the attack let the first peaks through
  }
}

TEST(LoudnessStages, RmsLimiterEngagesOverItsAttackAndRecordsItsReduction) {
  LoudnessRig rig;
  rig.selectPreset(10);  // Rms -1 dB, brickwall -0.05 dB
  LoudnessStages& s = rig.loudness.stages;
  EXPECT_EQ(s.settings().compressing[0].threshold, 29204.f);
  EXPECT_EQ(s.settings().compressing[2].threshold, 32765.f);
  EXPECT_EQ(s.settings().margin, 32579);
  Frames f = sine(1000, 0.99, 0.1);
  const Frames in = f;
  for (std::size_t at = 0; at < f.size(); at += 2048) {
    const int frames = int(std::min<std::size_t>(1024, (f.size() - at) / 2));
    for (LimiterStage st : {LimiterStage::Rms, LimiterStage::Peak, LimiterStage::Tube, LimiterStage::Brickwall})
      processStage(s, st, f.data() + at, frames);
  }
  const auto& rms = s.records(LimiterStage::Rms);
  EXPECT_GT(rms[0].envelope, 0.5f);
  EXPECT_LT(rms[0].maxReduction, -0.1f);
  EXPECT_GT(rms[0].maxOver, 2000.f);
  // The first sample above the threshold is hardly touched: the envelope starts at rest.
  std::size_t first = 0;
  while (std::abs(int(in[first])) <= 29204) ++first;
  EXPECT_NEAR(f[first], in[first], 60);
  // Once engaged, the peaks come down by about over × (1 - 1/9) / 32768.
  int lastPeak = 0;
  for (std::size_t i = f.size() - 882; i < f.size(); ++i) lastPeak = std::max(lastPeak, std::abs(int(f[i])));
  EXPECT_NEAR(lastPeak, 32439 * (1 - (32439 - 29204) * (1 - 1 / 9.0) / 32768), 150);
}

TEST(LoudnessFaders, DirectSearchesFindWhatTheAscendingSearchFinds) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> gain(-90, 22), balance(-90, 1);
  for (int i = 0; i < 60; ++i) {
    const double g = gain(rng);
    EXPECT_EQ(loudness::largestBelow(g, -16380, 130143, 16384), searchBelow(g, -16380, 130143, 16384)) << g;
    const double b = balance(rng);
    EXPECT_EQ(loudness::largestBelow(b, 1, 16382, 0), searchBelow(b, 1, 16382, 0)) << b;
  }
  // Exactly on a position's level the position itself is not below it.
  const double atTen = loudness::gainLevel(10);
  EXPECT_EQ(loudness::largestBelow(atTen, -16380, 130143, 16384), 9);
  EXPECT_EQ(loudness::largestBelow(std::nan(""), -16380, 130143, 16384), std::nullopt);

  // Fader 0: each stage just under unity; the top of the fader: about 19 dB spread over three stages.
  EXPECT_EQ(loudness::stagePosition(0, 123), -1);
  EXPECT_NEAR(loudness::gainLevel(130143), 19.0, 0.1);
  const int top = loudness::stagePosition(130143, 0);
  EXPECT_GT(top + 16383, 32768);  // more than one stage can give: the stage clamps
  EXPECT_LT(loudness::gainLevel(top), loudness::gainLevel(130143) / 3);
  EXPECT_GT(loudness::gainLevel(top + 1), loudness::gainLevel(130143) / 3);

  // Balance: -6.02 dB about +8192, +6.02 about -8192; beyond reach the last result stays.
  int v = 0;
  EXPECT_NEAR(loudness::balancePosition(-6.02, v), 8192, 4);
  EXPECT_NEAR(loudness::balancePosition(6.02, v), -8192, 4);
  EXPECT_EQ(loudness::balancePosition(0, v), 0);
  const int kept = v;
  EXPECT_EQ(loudness::balancePosition(-90, v), kept);
  EXPECT_EQ(loudness::gainPosition(-200, 77), 77);

  EXPECT_EQ(loudness::balanceText(-8192), "-6.0");
  EXPECT_EQ(loudness::balanceText(8192), "6.0");
  EXPECT_EQ(loudness::balanceText(0), "0.0");
  EXPECT_EQ(loudness::gainText(16384), "6.0");
}

TEST(LoudnessProcessor, FadersMirrorEachOtherAndSpreadTheGain) {
  LoudnessRig rig;
  LoudnessProcessor& l = rig.loudness;
  LoudnessChain& c = rig.transport.loudnessChain;
  for (FloatGain* v : {&c.gainStage1, &c.gainStage2, &c.gainStage3}) EXPECT_EQ(v->volume(), 16382);

  l.mixingBalanceFader.setPosition(-8192);
  EXPECT_EQ(l.balanceFader.position(), -8192);
  EXPECT_EQ(l.playerBalanceFader.position(), -8192);
  EXPECT_EQ(c.balanceStage.panning(), -8192);
  EXPECT_EQ(rig.model.findAs<Label>("LLnR")->text(), "-6.0");
  EXPECT_EQ(rig.model.findAs<Label>("LslR1Text")->text(), "-6.0 dB");

  l.mixingGainFader.setPosition(130143);
  EXPECT_EQ(l.gainFader.position(), 130143);
  for (FloatGain* v : {&c.gainStage1, &c.gainStage2, &c.gainStage3}) EXPECT_EQ(v->volume(), 32768);
  EXPECT_EQ(rig.model.findAs<Label>("LLnL")->text(), "19.0");

  l.outputLevelFader.setPosition(-16383);
  EXPECT_EQ(c.outputGain.volume(), 0);
  l.outputBalanceFader.setPosition(500);
  EXPECT_EQ(c.outputGain.panning(), 500);

  // The texts' clicks and the menu commands.
  rig.model.findAs<Label>("LLnL")->react();
  EXPECT_EQ(l.gainFader.position(), 0);
  rig.model.findAs<Label>("LRCaption")->react();
  EXPECT_EQ(l.mixingBalanceFader.position(), 0);
  rig.model.findAs<Label>("LsoutRText")->react();
  EXPECT_EQ(l.outputBalanceFader.position(), -800);
  l.rmsLimiterThreshold.setPosition(30000);
  rig.model.findByCaption("QELM Menu/DSP-Loudness/RMS Limiter Threshold 0 dB").front()->react();
  EXPECT_EQ(l.rmsLimiterThreshold.position(), 32767);
  EXPECT_EQ(rig.model.findAs<Label>("LSLth1LText")->text(), "-0.00");

  // Wheels set both channels of their stage.
  l.ratioWheel[1]->setPosition(50);
  l.attackWheel[0]->setPosition(20);
  EXPECT_EQ(l.stages.settings().compressing[1].ratio, 50.f);
  EXPECT_EQ(l.stages.settings().compressing[0].attackMs, 20.f);
  EXPECT_EQ(rig.model.findAs<Label>("LPeakRatioText")->text(), "50:1");

  // Reset: sliders to 0 dB, faders to 0.
  l.peakLimiterThreshold.setPosition(30000);
  l.gainFader.setPosition(5000);
  rig.model.findByCaption("DSP-Loudness Controls/Loudness Reset").front()->react();
  EXPECT_EQ(l.peakLimiterThreshold.position(), 32767);
  EXPECT_EQ(l.gainFader.position(), 0);
  EXPECT_EQ(l.outputBalanceFader.position(), 0);
  EXPECT_EQ(rig.status.history().first().contains("DSP-Loudness : Default Reset."), true);
}

TEST(LoudnessProcessor, CopyGainAndBalanceApplyTheSuggestionUnlessTheFileWasSilent) {
  LoudnessRig rig;
  LoudnessProcessor& l = rig.loudness;
  rig.suggestion = {-6.02, 6.0, 0, false};
  l.endAtMinus03.setChecked(true);
  rig.model.findByCaption("DSP-Loudness Controls/Copy Gain").front()->react();
  const double level = loudness::gainLevel(l.gainFader.position());
  EXPECT_LT(level, 5.7);
  EXPECT_GT(level, 5.699);
  rig.model.findByCaption("DSP-Loudness Controls/Copy Balance").front()->react();
  EXPECT_NEAR(l.playerBalanceFader.position(), 8192, 4);
  EXPECT_TRUE(rig.status.history().join("\n").contains("QELM Status : Gain Suggestion Copyed."));

  // A silent scan: a clear message, and the faders keep their positions.
  rig.suggestion = {0, 0, 0, true};
  const int gain = l.gainFader.position(), balance = l.playerBalanceFader.position();
  l.runScans("/music/quiet.wav", false);
  EXPECT_TRUE(rig.messenger.messages().join("\n").contains("quiet.wav is silent"))
      << rig.messenger.messages().join("\n").toStdString();
  rig.model.findByCaption("QELM Menu/DSP-Loudness/Copy Gain Suggestion").front()->react();
  rig.model.findByCaption("QELM Menu/DSP-Loudness/Copy Balance Suggestion").front()->react();
  EXPECT_EQ(l.gainFader.position(), gain);
  EXPECT_EQ(l.playerBalanceFader.position(), balance);
}

TEST(LoudnessMeters, ControlStepClearsTheRecordsAndChartsEvenWithNoStageOn) {
  LoudnessRig rig;
  rig.selectPreset(7);
  rig.loudness.enabled[int(LimiterStage::Tube)]->setChecked(false);
  LoudnessMeters& m = rig.loudness.meters;
  m.setChartStep(0);
  for (int i = 0; i < 3; ++i) m.controlStep();
  m.refresh();
  const ChartSeries rms = m.chart.series(2), clip = m.chart.series(1);
  ASSERT_EQ(rms.points.size(), 3);
  for (const ChartPoint& p : rms.points) EXPECT_EQ(p.y, 110);
  for (const ChartPoint& p : clip.points) EXPECT_EQ(p.y, -1);
  EXPECT_EQ(rms.points.back().x, 3);

  // With the RMS limiter and the brickwall on, a clip shows once on the chart, then the step clears it.
  rig.selectPreset(10);
  rig.loudness.limiterMargin.setPosition(29300);
  Frames f = sine(1000, 1.0, 0.02);
  for (LimiterStage st : {LimiterStage::Rms, LimiterStage::Peak, LimiterStage::Tube, LimiterStage::Brickwall})
    processStage(rig.loudness.stages, st, f.data(), int(f.size() / 2));
  EXPECT_TRUE(rig.loudness.stages.brickwall().clipped[0]);
  EXPECT_LT(rig.loudness.stages.records(LimiterStage::Rms)[0].maxReduction, 0.f);
  m.displayStep();
  m.controlStep();
  m.controlStep();
  m.refresh();
  EXPECT_FALSE(rig.loudness.stages.brickwall().clipped[0]);
  EXPECT_EQ(rig.loudness.stages.records(LimiterStage::Rms)[0].maxReduction, 0.f);
  // The preset cleared the chart: two steps since.
  const ChartSeries clipLeft = m.chart.series(0);
  ASSERT_EQ(clipLeft.points.size(), 2);
  EXPECT_EQ(clipLeft.points[0].y, 5);
  EXPECT_EQ(clipLeft.points[1].y, 1);
  EXPECT_TRUE(rig.model.findAs<Led>("LBwHoldL")->isOn());
  EXPECT_NE(rig.model.findAs<Label>("LBwExcessL")->text(), "None");
  rig.model.findAs<Button>("LBwResetL")->click();
  EXPECT_FALSE(rig.model.findAs<Led>("LBwHoldL")->isOn());

  // The counter starts again after 1250 steps, with empty charts.
  m.setChartStep(1250);
  m.controlStep();
  m.refresh();
  EXPECT_EQ(m.chartStep(), 1);
  EXPECT_EQ(m.chart.series(2).points.size(), 1);
}

TEST(LoudnessProcessor, GainRenderScansItsInputAppliesTheGainAndStaysWithinTheMargin) {
  LoudnessRig rig;
  ASSERT_TRUE(rig.load(sine(220, 0.4, 2.0)));
  EXPECT_EQ(rig.scans, QStringList{"mix.wav g"});
  rig.suggestion = {0, 12.0, 0, false};  // +12 dB on a -8 dB sine: the limiters have work
  rig.loudness.outputBalanceFader.setPosition(3000);
  ASSERT_TRUE(rig.renders.start(RenderKind::LoudnessGain));
  EXPECT_EQ(rig.loudness.outputBalanceFader.position(), 0);  // the faders were reset first
  EXPECT_EQ(rig.loudness.gainPending, 1);
  ASSERT_TRUE(rig.waitLoudness());
  EXPECT_EQ(rig.scans.last(), "mix.wav g");
  EXPECT_NEAR(loudness::gainLevel(rig.loudness.gainFader.position()), 12.0, 0.01);
  Frames out;
  ASSERT_TRUE(readWav(rig.renders.files.gainOutput, out)) << rig.renders.files.gainOutput.toStdString();
  int loudest = 0;
  for (Sample x : out) loudest = std::max(loudest, std::abs(int(x)));
  EXPECT_LE(loudest, rig.loudness.limiterMargin.position());
  EXPECT_GT(loudest, 30000);
  // The limiters' work reached the window's texts through the meters.
  QCoreApplication::processEvents();
  EXPECT_NE(rig.model.findAs<Label>("LRmsMaxRedL")->text(), "None");
}

TEST(LoudnessProcessor, AutomaticSequencePreparesTheBalanceThenTheGainRender) {
  LoudnessRig rig;
  ASSERT_TRUE(rig.load(sine(220, 0.3, 1.0)));
  rig.suggestion = {-1.25, 2.5, 1.75, false};
  rig.model.findByCaption("DSP-Loudness Player/Auto Record All").front()->react();
  // The balance render was prepared first, with the texts kept for the document.
  EXPECT_EQ(rig.scans.value(1), "mix.wav b");
  EXPECT_EQ(rig.loudness.keptBalanceText, "1.3");
  EXPECT_EQ(rig.loudness.keptGainText, "2.5");
  EXPECT_EQ(rig.loudness.keptPreGain, 1.75);
  EXPECT_GT(rig.loudness.playerBalanceFader.position(), 0);
  EXPECT_EQ(rig.loudness.balancePending, 1);
  ASSERT_TRUE(rig.waitLoudness());
  // Then the gain render of the balance output, whose balance fader went back to 0.
  EXPECT_TRUE(rig.scans.last().startsWith("mix_B") && rig.scans.last().endsWith(" g"))
      << rig.scans.join(", ").toStdString();
  EXPECT_EQ(rig.loudness.playerBalanceFader.position(), 0);
  EXPECT_EQ(rig.loudness.gainPending, 1);
  EXPECT_TRUE(QFile::exists(rig.renders.files.gainOutput)) << rig.renders.files.gainOutput.toStdString();
}
