// The true-peak limiter and the renders through it: the ceiling holds between the samples, the
// output is the input where nothing passes the ceiling (same length, no delay), the gain moves
// smoothly, and the files of one render hold the same samples at every depth.
#include "tools/limited_render.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <random>
#include <vector>

#include "audio/true_peak_limiter.h"

namespace qelm::test {
namespace {

constexpr int kRate = 44100;

std::vector<float> stereo(int frames, const std::function<std::pair<float, float>(int)>& at) {
  std::vector<float> v(std::size_t(frames) * 2);
  for (int i = 0; i < frames; ++i) std::tie(v[2 * i], v[2 * i + 1]) = at(i);
  return v;
}

// The limiter over a whole signal, its delay taken off: as long as the input.
std::vector<float> limited(const std::vector<float>& in, double ceilingDb, double* reduction = nullptr) {
  TruePeakLimiter l;
  l.prepare(kRate, 2, {ceilingDb});
  const int frames = int(in.size() / 2);
  std::vector<float> padded(in);
  padded.resize(in.size() + std::size_t(l.latency()) * 2, 0.f);
  std::vector<float> out(padded.size());
  l.process(padded.data(), out.data(), int(padded.size() / 2));
  if (reduction) *reduction = l.maxReductionDb();
  return {out.begin() + l.latency() * 2, out.begin() + (l.latency() + frames) * 2};
}

double db(double v) { return 20 * std::log10(v); }

TEST(TruePeakLimiter, HoldsTheCeilingBetweenTheSamples) {
  std::mt19937 random(7);
  std::normal_distribution<float> noise(0, 0.5f);
  struct Case {
    const char* what;
    std::function<std::pair<float, float>(int)> signal;
  };
  const Case cases[] = {
      // A quarter-rate sine sampled off its crests: every sample is 3 dB below the waveform's peak.
      {"fs/4 sine, crests between the samples",
       [](int i) {
         const float v = float(std::sin(M_PI / 2 * i + M_PI / 4));
         return std::pair{v, v};
       }},
      {"1 kHz sine 6 dB over full scale",
       [](int i) {
         const float v = 2 * float(std::sin(2 * M_PI * 1000 * i / kRate));
         return std::pair{v, -v};
       }},
      {"loud noise",
       [&](int) {
         return std::pair{noise(random), noise(random)};
       }},
      {"clipped square, one channel",
       [](int i) {
         return std::pair{(i / 50) % 2 ? 1.f : -1.f, 0.f};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> in = stereo(kRate, c.signal);
    ASSERT_GT(db(TruePeakLimiter::truePeak(in.data(), kRate, 2)), -1.0);
    const std::vector<float> out = limited(in, -1.0);
    // A gain that changes from sample to sample bends the waveform between them a little: within
    // 0.02 dB (the renders aim lower by more than that and check the result with the meter).
    EXPECT_LE(db(TruePeakLimiter::truePeak(out.data(), kRate, 2)), -1.0 + 0.02);
  }
}

// The waveform between the samples is estimated many frames at a time; in whatever pieces the
// frames arrive, the measure and the limited output are those of the frames taken one by one.
TEST(TruePeakLimiter, AnySplitOfTheFramesGivesTheSameResult) {
  std::mt19937 random(7);
  std::normal_distribution<float> n(0, 0.45f);
  const std::vector<float> in = stereo(5000, [&](int) { return std::pair{n(random), n(random)}; });
  const long frames = long(in.size() / 2);
  // The meter reads the intervals up to the first frame too: measure it with that silence in front.
  std::vector<float> padded(std::size_t(TruePeakLimiter::kHalfTaps) * 2, 0.f);
  padded.insert(padded.end(), in.begin(), in.end());
  const double whole = TruePeakLimiter::truePeak(padded.data(), long(padded.size() / 2), 2);
  std::vector<float> oneByOne(in.size());
  TruePeakLimiter single;
  single.prepare(kRate, 2, {-3.0});
  for (long f = 0; f < frames; ++f) single.process(in.data() + 2 * f, oneByOne.data() + 2 * f, 1);
  for (const int piece : {15, 16, 17, 1023, 1024, 1025, 4999}) {
    TruePeakLimiter::Meter meter(2);
    TruePeakLimiter l;
    l.prepare(kRate, 2, {-3.0});
    std::vector<float> out(in.size());
    for (long f = 0; f < frames; f += piece) {
      const long count = std::min<long>(piece, frames - f);
      meter.add(in.data() + 2 * f, count);
      l.process(in.data() + 2 * f, out.data() + 2 * f, int(count));
    }
    EXPECT_EQ(meter.peak(), whole) << piece;
    EXPECT_EQ(out, oneByOne) << piece;
  }
  EXPECT_GT(single.maxReductionDb(), 1.0);  // the limiter had work to do
}

TEST(TruePeakLimiter, PassesQuietAudioUnchangedAndInPlace) {
  const std::vector<float> in = stereo(kRate / 2, [](int i) {
    return std::pair{0.5f * float(std::sin(2 * M_PI * 440 * i / kRate)), i == 1000 ? 0.7f : 0.f};
  });
  double reduction = -1;
  const std::vector<float> out = limited(in, -1.0, &reduction);
  ASSERT_EQ(out.size(), in.size());
  EXPECT_EQ(out, in);  // nothing lost at either end, the click still at frame 1000
  EXPECT_EQ(reduction, 0);
}

// A steady tone over the ceiling is turned down, not reshaped: once the gain has settled the output
// is the tone times one factor.
TEST(TruePeakLimiter, TurnsASteadyToneDownWithoutReshapingIt) {
  const std::vector<float> in = stereo(kRate, [](int i) {
    return std::pair{1.5f * float(std::sin(2 * M_PI * 220 * i / kRate)), 0.f};
  });
  double reduction = 0;
  const std::vector<float> out = limited(in, -1.0, &reduction);
  EXPECT_NEAR(reduction, db(1.5) + 1.0, 0.1);
  const double factor = std::pow(10, -reduction / 20);
  double worst = 0;
  for (int i = kRate / 2; i < kRate; ++i) worst = std::max(worst, std::abs(out[2 * i] - factor * in[2 * i]));
  EXPECT_LT(db(worst / 1.5), -60);
}

void writeFloatWav(const QString& path, const std::vector<float>& frames) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  sf_writef_float(f, frames.data(), sf_count_t(frames.size() / 2));
  sf_close(f);
}

std::vector<int> readInts(const QString& path, int* bits) {
  SF_INFO info{};
  SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
  if (!f) return {};
  const int sub = info.format & SF_FORMAT_SUBMASK;
  *bits = sub == SF_FORMAT_PCM_24 ? 24 : sub == SF_FORMAT_PCM_32 ? 32 : 16;
  std::vector<int> v(std::size_t(info.frames) * info.channels);
  sf_readf_int(f, v.data(), info.frames);
  sf_close(f);
  return v;
}

// One render writes the same samples at 16, 24 and 32 bits, as long as its input and aligned with it,
// each file under the ceiling by the meter.
TEST(LimitedRender, EveryDepthHoldsTheSameSamples) {
  QTemporaryDir dir;
  const QString input = dir.filePath("in.wav");
  // Quiet at the start, then 4 dB over the ceiling.
  writeFloatWav(input, stereo(3 * kRate, [](int i) {
                  const float level = i < kRate ? 0.3f : 1.0f;
                  const float v = level * float(std::sin(2 * M_PI * 997 * i / kRate));
                  return std::pair{v, 0.8f * v};
                }));
  LimitedRenderJob job{input,
                       0,
                       -1.0,
                       16,
                       {{dir.filePath("a16.wav"), 16}, {dir.filePath("a24.wav"), 24}, {dir.filePath("a32.wav"), 32}}};
  const LimitedRenderResult r = renderLimited(job);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.frames, 3 * kRate);
  EXPECT_LE(r.truePeakDb, -1.0);
  EXPECT_GT(r.reductionDb, 0.5);
  int bits = 0;
  const std::vector<int> in = readInts(input, &bits);
  const std::vector<int> a16 = readInts(dir.filePath("a16.wav"), &bits);
  ASSERT_EQ(a16.size(), in.size());
  // The quiet start is the input itself, sample for sample.
  for (int i = 0; i < kRate; ++i) ASSERT_EQ(a16[i], in[i]) << i;
  for (const char* name : {"a24.wav", "a32.wav"}) {
    int depth = 0;
    EXPECT_EQ(readInts(dir.filePath(name), &depth), a16) << name;  // left-justified: equal after scaling
    EXPECT_EQ(depth, name[1] == '2' ? 24 : 32);
    const LimitedRenderResult m = measureLoudness(dir.filePath(name));
    ASSERT_TRUE(m.ok);
    EXPECT_LE(m.truePeakDb, -1.0) << name;
  }
}

// Quiet noise with a burst of 0.1 s every second, whose peaks the limiter must take.
void writeBurstyNoise(const QString& path, int seconds, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> noise(0, 0.05f);
  writeFloatWav(path, stereo(seconds * kRate, [&](int i) {
                  const float burst = (i / 4410) % 10 == 0 ? 0.4f : 0.f;
                  return std::pair{noise(random) + burst, noise(random) - burst};
                }));
}

TEST(LimitedRender, ReachesALoudnessTargetOrSaysHowFarShort) {
  QTemporaryDir dir;
  const QString input = dir.filePath("in.wav");
  writeBurstyNoise(input, 4, 3);
  struct Case {
    double target;
    bool short_;
  };
  for (const Case c : {Case{-20, false}, Case{-14, false}, Case{-6, true}}) {
    SCOPED_TRACE(c.target);
    const LoudnessTargetResult t = renderToLoudness({input, 0, -1.0, 16, {{dir.filePath("out.wav"), 16}}}, c.target);
    ASSERT_TRUE(t.render.ok) << t.render.error.toStdString();
    EXPECT_LE(t.render.truePeakDb, -1.0);
    EXPECT_EQ(t.shortfall > 0, c.short_) << t.shortfall;
    if (c.short_) {
      EXPECT_NEAR(t.render.reductionDb, kMostLimiting, 0.3);
      EXPECT_NEAR(t.shortfall, c.target - t.render.integratedLufs, 1e-9);
    } else {
      EXPECT_NEAR(t.render.integratedLufs, c.target, 0.5);
    }
  }
}

// The search renders its probes with the job's files: where the last probe is the answer, its
// files and measures are those a render at the found gain gives, so no render is needed after it.
// Where gain alone reaches the target, nothing is rendered and nothing written.
TEST(LimitedRender, TheSearchsLastProbeIsTheRender) {
  QTemporaryDir dir;
  const QString input = dir.filePath("in.wav");
  writeBurstyNoise(input, 3, 5);
  for (const double target : {-30.0, -14.0}) {
    SCOPED_TRACE(target);
    const QString probed = dir.filePath("probed.wav"), again = dir.filePath("again.wav");
    QFile::remove(probed);
    const LimitedRenderJob job{input, 0, -1.0, 16, {{probed, 16}}};
    const LoudnessTargetResult t = findLoudnessGain(job, target);
    ASSERT_TRUE(t.render.ok) << t.render.error.toStdString();
    EXPECT_EQ(t.rendered, target > -20) << "only a target above the peaks' room needs the limiter";
    EXPECT_EQ(QFile::exists(probed), t.rendered);
    if (!t.rendered) continue;
    LimitedRenderJob fresh = job;
    fresh.gainDb = t.gainDb;
    fresh.files = {{again, 16}};
    const LimitedRenderResult r = renderLimited(fresh);
    ASSERT_TRUE(r.ok);
    int bits = 0;
    EXPECT_EQ(readInts(probed, &bits), readInts(again, &bits));
    EXPECT_EQ(t.render.integratedLufs, r.integratedLufs);
    EXPECT_EQ(t.render.truePeakDb, r.truePeakDb);
  }
}

TEST(LimitedRender, FindsAMonoRecordingInAStereoFile) {
  QTemporaryDir dir;
  const auto tone = [](int i) { return float(std::sin(2 * M_PI * 330 * i / kRate)) * 0.5f; };
  writeFloatWav(dir.filePath("mono.wav"), stereo(kRate, [&](int i) { return std::pair{tone(i), tone(i)}; }));
  writeFloatWav(dir.filePath("wide.wav"), stereo(kRate, [&](int i) {
                  return std::pair{tone(i), i == kRate - 1 ? 0.f : tone(i)};
                }));
  EXPECT_TRUE(channelsIdentical(dir.filePath("mono.wav")));
  EXPECT_FALSE(channelsIdentical(dir.filePath("wide.wav")));
  EXPECT_FALSE(channelsIdentical(dir.filePath("missing.wav")));
  // A master made mono carries the mean of the channels in both.
  LimitedRenderJob job{dir.filePath("wide.wav"), 0, -1.0, 16, {{dir.filePath("folded.wav"), 16}}, true};
  ASSERT_TRUE(renderLimited(job).ok);
  EXPECT_TRUE(channelsIdentical(dir.filePath("folded.wav")));
}

}  // namespace
}  // namespace qelm::test
