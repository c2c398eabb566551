// The loudness meter against libebur128 (an independent implementation of the same standard) and
// against the levels EBU Tech 3341 prescribes.
#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "audio/loudness_meter.h"

namespace qelm::test {
namespace {

// Interleaved frames: per channel a level in dBFS and a kind (sine of a frequency, or noise),
// steady or fading, so that blocks fall on both sides of a gate.
struct Signal {
  int channels = 2;
  int rate = 44100;
  double seconds = 10;
  std::vector<double> levelsDb;  // per channel
  double frequency = 0;          // 0: white noise
  double fadeDb = 0;             // the level falls by this much, evenly in dB, over the signal
};

std::vector<float> make(const Signal& s) {
  const long frames = long(s.seconds * s.rate);
  std::vector<float> out(std::size_t(frames) * s.channels);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-1, 1);
  for (long i = 0; i < frames; ++i) {
    const double quiet = std::pow(10.0, -s.fadeDb * double(i) / double(frames) / 20);
    for (int c = 0; c < s.channels; ++c) {
      const double a = std::pow(10.0, s.levelsDb[std::size_t(c)] / 20) * quiet;
      const double v = s.frequency > 0 ? std::sin(2 * std::numbers::pi * s.frequency * double(i) / s.rate + c)
                                       : noise(random);
      out[std::size_t(i) * s.channels + c] = float(a * v);
    }
  }
  return out;
}

double reference(const std::vector<float>& frames, int channels, int rate) {
  struct Destroy {
    void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
  };
  std::unique_ptr<ebur128_state, Destroy> st(ebur128_init(unsigned(channels), unsigned(rate), EBUR128_MODE_I));
  if (channels == 1) ebur128_set_channel(st.get(), 0, EBUR128_DUAL_MONO);
  ebur128_add_frames_float(st.get(), frames.data(), frames.size() / std::size_t(channels));
  double lufs = -HUGE_VAL;
  ebur128_loudness_global(st.get(), &lufs);
  return std::isfinite(lufs) ? std::max(lufs, -70.0) : -70.0;
}

// Fed in uneven pieces, so hops and blocks straddle the calls.
double measured(const std::vector<float>& frames, int channels, int rate) {
  LoudnessMeter meter(channels, rate);
  const long total = long(frames.size()) / channels;
  for (long at = 0, piece = 1; at < total; piece = piece * 3 % 5003 + 1) {
    const long n = std::min(piece, total - at);
    meter.add(frames.data() + at * channels, n);
    at += n;
  }
  return meter.lufs();
}

TEST(LoudnessMeter, AgreesWithLibebur128) {
  struct Case {
    const char* what;
    Signal signal;
  };
  const Case cases[] = {
      {"stereo noise", {2, 44100, 10, {-20, -26}}},
      {"stereo noise fading by 30 dB (the relative gate)", {2, 44100, 12, {-18, -18}, 0, 30}},
      {"stereo noise fading from -55 to -85 dBFS (the absolute gate)", {2, 44100, 12, {-55, -55}, 0, 30}},
      {"stereo 60 Hz sine (the high-pass)", {2, 44100, 6, {-12, -12}, 60}},
      {"stereo 8 kHz sine (the shelf)", {2, 44100, 6, {-12, -30}, 8000}},
      {"mono noise (dual mono)", {1, 44100, 6, {-20}}},
      {"stereo noise at 48 kHz", {2, 48000, 6, {-20, -20}}},
      {"four channels", {4, 44100, 6, {-20, -20, -26, -30}}},
      {"five channels", {5, 48000, 6, {-20, -20, -23, -26, -30}}},
      {"six channels with an LFE", {6, 44100, 6, {-20, -20, -23, -10, -26, -30}}},
      {"noise at -75 dBFS (under the absolute gate)", {2, 44100, 6, {-75, -75}}},
      {"0.3 s: less than one block", {2, 44100, 0.3, {-20, -20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> frames = make(c.signal);
    EXPECT_NEAR(measured(frames, c.signal.channels, c.signal.rate), reference(frames, c.signal.channels, c.signal.rate),
                1e-6);
  }
}

TEST(LoudnessMeter, Tech3341LevelsAndSixteenBitInput) {
  // A stereo 1 kHz sine at -23 and -33 dBFS reads -23 and -33 LUFS.
  for (double level : {-23.0, -33.0}) {
    const std::vector<float> frames = make({2, 48000, 20, {level, level}, 1000});
    EXPECT_NEAR(measured(frames, 2, 48000), level, 0.1) << level;
  }
  // 16-bit samples read as the same floats scaled by 1/32768.
  const std::vector<float> floats = make({2, 44100, 5, {-10, -16}});
  std::vector<std::int16_t> shorts(floats.size());
  std::vector<float> back(floats.size());
  for (std::size_t i = 0; i < floats.size(); ++i) {
    shorts[i] = std::int16_t(std::lround(floats[i] * 32767));
    back[i] = float(shorts[i]) / 32768;
  }
  LoudnessMeter meter(2, 44100);
  meter.add(shorts.data(), long(shorts.size() / 2));
  EXPECT_NEAR(meter.lufs(), measured(back, 2, 44100), 1e-9);
  EXPECT_EQ(LoudnessMeter(2, 44100).lufs(), -70);  // nothing added
}

}  // namespace
}  // namespace qelm::test
