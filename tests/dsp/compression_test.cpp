#include "audio/compression.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/test_support.h"

using namespace qelm;
using namespace qelm::test;

namespace {

struct Compressed {
  Frames out;
  std::array<CompressionState, 2> state;
};

Compressed compress(Frames in, float threshold, float ratio, float envelope = 0, CompressionOptions options = {},
                    bool compressOn = true, bool pass = true) {
  std::array<CompressionSettings, 2> s;
  for (auto& c : s) {
    c.threshold = threshold;
    c.ratio = ratio;
    c.compress = compressOn;
    c.pass = pass;
  }
  Compressed r;
  for (auto& st : r.state) st.envelope = envelope;
  compressBlock(in.data(), int(in.size() / 2), s, r.state, options);
  r.out = std::move(in);
  return r;
}

Frames constant(Sample v, int frames) { return Frames(std::size_t(frames) * 2, v); }

}  // namespace

// The cases where compression must leave the audio alone, and what the envelope does then.
TEST(Compression, CasesThatLeaveTheSamplesAlone) {
  const Frames loud = sine(1000, 0.99, 0.05);
  struct Case {
    const char* what;
    Frames in;
    float threshold, ratio, envelope;
    float envelopeAfter;
  } cases[] = {
      {"silence moves nothing", silence(0.01), -5000, 9, 0.5f, 0.5f},
      {"threshold 32768 is never exceeded, release holds at 0", loud, 32768, 9, 0, 0},
      {"threshold 32768 releases an engaged envelope to 0", loud, 32768, 9, 0.3f, 0},
      {"ratio 1 never reduces", loud, -20000, 1, 1, 1},
  };
  for (const Case& c : cases) {
    Compressed r = compress(c.in, c.threshold, c.ratio, c.envelope);
    EXPECT_EQ(r.out, c.in) << c.what;
    for (const CompressionState& st : r.state) {
      EXPECT_FLOAT_EQ(st.envelope, c.envelopeAfter) << c.what;
      EXPECT_LE(st.maxReduction, 0.f) << c.what;
      EXPECT_GT(st.maxReduction, -1e-4f) << c.what;
    }
  }
  // A full-scale negative sample is 32768 in magnitude: exactly at the threshold, so not over.
  Compressed r = compress(constant(-32768, 8), 32768, 9, 0.4f);
  EXPECT_EQ(r.out, constant(-32768, 8));
  EXPECT_FLOAT_EQ(r.state[0].envelope, 0.4f);
}

TEST(Compression, SilentSampleLeavesEnvelopeAndOverAsTheyWere) {
  Frames in = constant(20000, 4);
  in.resize(in.size() + 8, 0);  // four silent frames after four loud ones
  Compressed r = compress(in, 10000, 4, 0);
  const float envelopeAfterLoud = 4 * envelopeStep(10);
  EXPECT_FLOAT_EQ(r.state[0].envelope, envelopeAfterLoud);
  EXPECT_FLOAT_EQ(r.state[0].over, 10000);
  EXPECT_FLOAT_EQ(r.state[0].inputMagnitude, 0);
  EXPECT_FLOAT_EQ(r.state[0].outputMagnitude, 0);
  EXPECT_FLOAT_EQ(r.state[0].maxOver, 10000);
}

TEST(Compression, GainIsMeasuredAgainstFullScale) {
  // 8192 over the threshold with the envelope engaged and ratio 2: 1 - 8192 × 0.5 / 32768 = 0.875.
  Frames in = sine(1000, 0.75, 0.02);
  int peak = 0;
  for (Sample v : in) peak = std::max(peak, int(v));
  const float threshold = float(peak - 8192);
  Compressed r = compress(in, threshold, 2, 1);
  bool sawPeak = false;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const float a = std::fabs(float(in[i]));
    if (a <= threshold) {
      EXPECT_EQ(r.out[i], in[i]) << i;
      continue;
    }
    EXPECT_LT(std::abs(int(r.out[i])), std::abs(int(in[i]))) << i;
    // Below the threshold the release lets the envelope sag a little; well above it, it is back at 1.
    if (a < threshold + 4096) continue;
    const float over = a - threshold;
    const float gain = (32768 - std::fabs(over - over / 2)) / 32768;
    EXPECT_EQ(r.out[i], Sample(std::trunc(in[i] * gain))) << i;
    if (a == threshold + 8192) {
      sawPeak = true;
      EXPECT_EQ(r.out[i], Sample(std::trunc(in[i] * 0.875))) << i;
    }
  }
  EXPECT_TRUE(sawPeak);
  // The block reduction compares the peaks on the system's dB scale.
  const double in0 = peak / 32768.0, out0 = std::trunc(peak * 0.875) / 32768.0;
  const double expected = std::fabs(20 * std::log(in0) / 2.302) - std::fabs(20 * std::log(out0) / 2.302);
  EXPECT_NEAR(r.state[0].blockReduction, expected, 1e-4);
  EXPECT_NEAR(r.state[0].maxReduction, expected, 1e-4);
  EXPECT_LT(expected, -1.0);
}

TEST(Compression, EnvelopeRisesOverTheAttackAndTheRatioFollowsIt) {
  // From rest, the first sample over the threshold sees one attack step of the ratio.
  Compressed r = compress(constant(30000, 1), 10000, 3, 0);
  const float env = envelopeStep(10);
  const float eff = 2 * env + 1;
  const float gain = (32768 - std::fabs(20000 - 20000 / eff)) / 32768;
  EXPECT_FLOAT_EQ(r.state[0].effectiveRatio, eff);
  EXPECT_EQ(r.out[0], Sample(std::trunc(30000 * gain)));
  // 441 frames at 10 ms attack engage it fully, and it stays at 1.
  r = compress(constant(30000, 600), 10000, 3, 0);
  EXPECT_FLOAT_EQ(r.state[0].envelope, 1);
  EXPECT_FLOAT_EQ(r.state[0].effectiveRatio, 3);
}

TEST(Compression, NegativeThresholdCompressesEveryNonSilentSample) {
  Frames in = sine(300, 0.01, 0.02);
  Compressed r = compress(in, -10000, 4, 1);
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == 0) continue;
    EXPECT_LT(std::abs(int(r.out[i])), std::max(1, std::abs(int(in[i])))) << i;
  }
}

TEST(Compression, SwitchesAndBypassKeepTheRecordsButNotTheSamples) {
  const Frames in = sine(1000, 0.9, 0.05);
  const Compressed normal = compress(in, 8000, 4, 0);
  const Compressed bypassed = compress(in, 8000, 4, 0, CompressionOptions{true, -32768});
  const Compressed noCompress = compress(in, 8000, 4, 0, {}, false);
  const Compressed bandOff = compress(in, 8000, 4, 0, {}, true, false);
  EXPECT_NE(normal.out, in);
  EXPECT_EQ(bypassed.out, in);
  EXPECT_EQ(noCompress.out, in);
  EXPECT_EQ(bandOff.out, Frames(in.size(), 0));
  for (const Compressed* r : {&bypassed, &noCompress, &bandOff}) {
    EXPECT_FLOAT_EQ(r->state[0].envelope, normal.state[0].envelope);
    EXPECT_FLOAT_EQ(r->state[0].maxOver, normal.state[0].maxOver);
    EXPECT_FLOAT_EQ(r->state[0].peakIn, normal.state[0].peakIn);
  }
  // The band switch silences after measuring: the output peak is the compressed one.
  EXPECT_FLOAT_EQ(bandOff.state[1].peakOut, normal.state[1].peakOut);
  // Without a changed sample the output peak is the input peak: no reduction.
  EXPECT_FLOAT_EQ(bypassed.state[0].blockReduction, 0);
  EXPECT_LT(normal.state[0].blockReduction, -0.2);
}

TEST(Compression, NearSilentBlockLeavesTheBlockReduction) {
  std::array<CompressionSettings, 2> s;
  for (auto& c : s) {
    c.threshold = 1000;
    c.ratio = 5;
  }
  std::array<CompressionState, 2> st;
  for (auto& c : st) c.envelope = 1;
  Frames loud = constant(20000, 64);
  compressBlock(loud.data(), 64, s, st);
  const float reduction = st[0].blockReduction;
  ASSERT_LT(reduction, -1);
  Frames quiet = constant(1, 64);
  quiet[0] = -1;
  compressBlock(quiet.data(), 64, s, st);
  EXPECT_FLOAT_EQ(st[0].blockReduction, reduction);
  EXPECT_FLOAT_EQ(st[0].maxReduction, reduction);
  // A peak of 3 (below -80 dBFS) under a negative threshold, which the gain and the truncation
  // take to 2, is no reduction of 3.5 dB.
  std::array<CompressionSettings, 2> below = s;
  for (auto& c : below) c.threshold = -5000;
  Frames leak = constant(3, 64);
  compressBlock(leak.data(), 64, below, st);
  EXPECT_EQ(leak[0], 2);
  EXPECT_FLOAT_EQ(st[0].maxReduction, reduction);
  EXPECT_FLOAT_EQ(st[0].loudestIn, 20000);
  // The loudness stages start their peaks one lower; the records behave alike.
  Frames again = constant(20000, 64);
  compressBlock(again.data(), 64, s, st, CompressionOptions{false, -32767});
  EXPECT_FLOAT_EQ(st[0].peakIn, 20000);
}

// With a hold the gain follows the band's level, not each sample: a steady tone comes out as the
// same tone scaled by one gain (no waveshaping), where the per-sample law bends every peak. The
// reduction at the peaks, which the automatic gain control measures, is the same for both.
TEST(Compression, ALevelDetectorScalesASteadyToneInsteadOfShapingIt) {
  struct Case {
    const char* what;
    int hold;
    bool shaped;
  };
  const Case cases[] = {{"per-sample law", 0, true}, {"level detector, one period of 200 Hz", 221, false}};
  const Frames in = sine(220, 0.5, 1.0);
  float reduction[2] = {0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<CompressionSettings, 2> s;
    for (auto& ch : s) {
      ch.threshold = 6000;
      ch.ratio = 4;
      ch.holdFrames = c.hold;
    }
    std::array<CompressionState, 2> st{};
    Frames out = in;
    for (std::size_t at = 0; at < out.size(); at += 2 * kBlockFrames)
      compressBlock(out.data() + at, int(std::min<std::size_t>(kBlockFrames, (out.size() - at) / 2)), s, st);
    // Over the last half second: the best single gain, and how far the output strays from it.
    const std::size_t from = out.size() / 2;
    double xy = 0, xx = 0;
    for (std::size_t i = from; i < out.size(); i += 2) xy += double(in[i]) * out[i], xx += double(in[i]) * in[i];
    const double g = xy / xx;
    double worst = 0;
    for (std::size_t i = from; i < out.size(); i += 2) worst = std::max(worst, std::abs(out[i] - g * in[i]));
    EXPECT_LT(g, 0.9);
    if (c.shaped)
      EXPECT_GT(worst, 200);
    else
      EXPECT_LE(worst, 2.0);
    reduction[c.hold > 0] = st[0].blockReduction;
  }
  EXPECT_NEAR(reduction[1], reduction[0], 0.3);
}

// The detected level rises with the attack time and falls with the release time, not at once.
TEST(Compression, TheDetectedLevelMovesAtTheAttackAndReleaseRates) {
  std::array<CompressionSettings, 2> s;
  for (auto& ch : s) {
    ch.threshold = 1000;
    ch.ratio = 4;
    ch.attackMs = 10;
    ch.releaseMs = 100;
    ch.holdFrames = 100;
  }
  std::array<CompressionState, 2> st{};
  auto run = [&](Frames f) {
    for (std::size_t at = 0; at < f.size(); at += 2 * kBlockFrames)
      compressBlock(f.data() + at, int(std::min<std::size_t>(kBlockFrames, (f.size() - at) / 2)), s, st);
  };
  run(sine(1000, 0.1, 0.5));
  const float quiet = st[0].level;
  EXPECT_NEAR(quiet, 0.1f * 32767, 60);
  run(sine(1000, 0.5, 0.01));  // one attack time
  const float rise = (st[0].level - quiet) / (0.4f * 32767);
  EXPECT_GT(rise, 0.45f);
  EXPECT_LT(rise, 0.8f);
  run(sine(1000, 0.5, 0.5));
  const float loud = st[0].level;
  run(sine(1000, 0.1, 0.1 + 100 / 44100.0));  // one release time after the hold
  const float fall = (loud - st[0].level) / (loud - quiet);
  EXPECT_GT(fall, 0.45f);
  EXPECT_LT(fall, 0.8f);
}

// The band routine's own loop for detected levels gives what the general routine gives: the right
// channel without a hold sends the second run through the general routine.
TEST(Compression, TheDetectorLoopEqualsTheGeneralRoutine) {
  Frames in = noise(0.5, 0.7, 5);
  const Frames tone = sine(90, 0.4, 0.7);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = clipSample(int(in[i]) / 2 + tone[i]);
  for (std::size_t i = 2000; i < 6000; ++i) in[i] = 0;  // silence on the way
  auto run = [&](int rightHold) {
    std::array<CompressionSettings, 2> s;
    s[0] = {-3000, 3.5f, 7, 80, true, true, 400};
    s[1] = {9000, 2, 3, 200, true, true, rightHold};
    std::array<CompressionState, 2> st{};
    Frames f = in;
    for (std::size_t at = 0; at < f.size(); at += 2 * 700)
      compressBlock(f.data() + at, int(std::min<std::size_t>(700, (f.size() - at) / 2)), s, st);
    return std::make_pair(f, st[0]);
  };
  const auto [own, ownState] = run(400);
  const auto [general, generalState] = run(0);
  for (std::size_t i = 0; i < in.size(); i += 2) ASSERT_EQ(own[i], general[i]) << i / 2;
  EXPECT_EQ(ownState.level, generalState.level);
  EXPECT_EQ(ownState.envelope, generalState.envelope);
  EXPECT_EQ(ownState.over, generalState.over);
  EXPECT_EQ(ownState.gain, generalState.gain);
  EXPECT_EQ(ownState.maxReduction, generalState.maxReduction);
  EXPECT_EQ(ownState.peakOut, generalState.peakOut);
}

// Every band of a multiband block at once, side by side in vectors, gives what each band gives
// through the routine of its own: samples and every record, block after block, whatever the
// number of bands, their settings and the switches.
// Every field of two channel states equal.
void expectSameState(const CompressionState& x, const CompressionState& y) {
  EXPECT_EQ(x.envelope, y.envelope);
  EXPECT_EQ(x.over, y.over);
  EXPECT_EQ(x.effectiveRatio, y.effectiveRatio);
  EXPECT_EQ(x.gain, y.gain);
  EXPECT_EQ(x.inputMagnitude, y.inputMagnitude);
  EXPECT_EQ(x.outputMagnitude, y.outputMagnitude);
  EXPECT_EQ(x.peakIn, y.peakIn);
  EXPECT_EQ(x.peakOut, y.peakOut);
  EXPECT_EQ(x.maxOver, y.maxOver);
  EXPECT_EQ(x.blockReduction, y.blockReduction);
  EXPECT_EQ(x.maxReduction, y.maxReduction);
  EXPECT_EQ(x.loudestIn, y.loudestIn);
  EXPECT_EQ(x.level, y.level);
  EXPECT_EQ(x.heldNow, y.heldNow);
  EXPECT_EQ(x.heldBefore, y.heldBefore);
  EXPECT_EQ(x.heldFrames, y.heldFrames);
}

TEST(Compression, AllBandsAtOnceEqualBandAfterBand) {
  constexpr int kFrames = 3000, kBlock = 700;
  std::vector<Frames> inputs;
  for (int b = 0; b < kMostBands; ++b) {
    Frames f = noise(0.1 + 0.1 * b, kFrames / 44100.0, unsigned(11 + b));
    const Frames tone = sine(60.0 * (b + 1), 0.3, kFrames / 44100.0);
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = clipSample(int(f[i]) / 2 + tone[i]);
    for (std::size_t i = 800; i < 1400; ++i) f[i] = 0;  // silence on the way
    if (b == 6) f[2 * 100] = -32768;
    inputs.push_back(f);
  }
  auto settingsOf = [](int b) {
    std::array<CompressionSettings, 2> s;
    s[0] = {float(-2000 + 1500 * b), 1.5f + 0.9f * b, 2.0f + b, 60.0f + 20 * b, b != 3, b != 5, 100 + 37 * b};
    s[1] = {float(6000 - 500 * b), 9.99f - b, 30.0f - 3 * b, 300.0f - 25 * b, true, true, 733 - 41 * b};
    return s;
  };
  struct Case {
    int bands;
    bool bypass;
    int withoutHold;  // a band whose right channel has no hold, or -1
  };
  for (const Case c :
       {Case{8, false, -1}, Case{3, false, -1}, Case{1, false, -1}, Case{8, true, -1}, Case{5, false, 2}}) {
    const CompressionOptions options{c.bypass};
    std::vector<Frames> one = inputs, all = inputs;
    std::vector<std::array<CompressionState, 2>> oneState(kMostBands), allState(kMostBands);
    for (int at = 0; at < kFrames; at += kBlock) {
      const int n = std::min(kBlock, kFrames - at);
      std::array<BandBlock, kMostBands> blocks;
      for (int b = 0; b < c.bands; ++b) {
        std::array<CompressionSettings, 2> s = settingsOf(b);
        if (b == c.withoutHold) s[1].holdFrames = 0;
        compressBlock(one[std::size_t(b)].data() + 2 * at, n, s, oneState[std::size_t(b)], options);
        blocks[std::size_t(b)] = {all[std::size_t(b)].data() + 2 * at, s, &allState[std::size_t(b)]};
      }
      compressBands(blocks.data(), c.bands, n, options);
    }
    for (int b = 0; b < c.bands; ++b) {
      SCOPED_TRACE(testing::Message() << c.bands << " bands, bypass " << c.bypass << ", band " << b);
      EXPECT_EQ(all[std::size_t(b)], one[std::size_t(b)]);
      for (int ch = 0; ch < 2; ++ch) {
        const CompressionState &x = allState[std::size_t(b)][std::size_t(ch)],
                               &y = oneState[std::size_t(b)][std::size_t(ch)];
        expectSameState(x, y);
      }
    }
  }
}

namespace {

// The loudness stages' routine (floats, no hold) takes vectors of four frames; it must compute what
// the routine frame by frame does, in blocks of any length, across silence and above full scale.
TEST(Compression, FloatVectorsEqualFrameByFrame) {
  constexpr int kFrames = 5000;
  const Frames n = noise(0.5, kFrames / 44100.0, 3), t = sine(90, 0.6, kFrames / 44100.0);
  std::vector<float> input(n.size());
  for (std::size_t i = 0; i < n.size(); ++i) input[i] = 3.5f * (float(n[i]) + float(t[i]));  // up to 4x full scale
  for (std::size_t i = 1400; i < 2100; ++i) input[i] = 0;  // silence, with a block starting in it
  input[1398] = input[1399] = 90000;  // so an over is carried into the silence
  input[2 * 2600 + 1] = 0;                                  // a silent right sample among live ones
  struct Case {
    const char* what;
    std::array<CompressionSettings, 2> settings;
    bool bypass;
  };
  const CompressionSettings rms{8000, 2.5f, 5, 80}, peak{24000, 36, 0.5f, 40};
  const Case cases[] = {
      {"the RMS stage", {{rms, rms}}, false},
      {"the peak stage", {{peak, peak}}, false},
      {"channels apart, the right one not writing", {{rms, {peak.threshold, 9, 1, 300, false, true}}}, false},
      {"the left channel not passed", {{{rms.threshold, 4, 2, 50, true, false}, peak}}, false},
      {"bypass", {{peak, peak}}, true},
  };
  const int blocks[] = {700, 1, 3, 257, 1024, 5, 4, 1013, 2000};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> vectors = input, frames = input;
    std::array<CompressionState, 2> vs{}, fs{};
    const CompressionOptions options{c.bypass, -32767};
    int at = 0;
    for (int i = 0; at < kFrames; ++i) {
      const int len = std::min(blocks[std::size_t(i) % std::size(blocks)], kFrames - at);
      if (i == 3)  // the records cleared in the silence, the envelopes and last values kept
        for (auto* s : {&vs, &fs})
          for (CompressionState& st : *s) st.maxOver = st.maxReduction = 0;
      compressBlock(vectors.data() + 2 * at, len, c.settings, vs, options);
      compressBlockFrameByFrame(frames.data() + 2 * at, len, c.settings, fs, options);
      at += len;
      ASSERT_EQ(vectors, frames) << "after the block ending at " << at;
      for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE(testing::Message() << "channel " << ch << ", block ending at " << at);
        expectSameState(vs[std::size_t(ch)], fs[std::size_t(ch)]);
      }
    }
  }
}

}  // namespace
