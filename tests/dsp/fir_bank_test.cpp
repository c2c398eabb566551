#include "audio/fir_bank.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/volume.h"
#include "processors/chains.h"
#include "layout_edges.h"
#include "memory_source.h"
#include "suggest/compressor_layout.h"

using namespace qelm;
using namespace qelm::test;

namespace {

// Reads every active band of the bank in step, as the mixers do, in blocks of varying size.
std::vector<Frames> readBands(FirBank& bank, int bands) {
  std::vector<Frames> out(static_cast<std::size_t>(bands));
  std::vector<Sample> buf(std::size_t(kBlockFrames) * 2);
  const int sizes[] = {1024, 700, 1024, 1, 333, 1024};
  for (int i = 0;; ++i) {
    const int want = sizes[i % 6];
    int got = 0;
    for (int k = 0; k < bands; ++k) {
      got = bank.band(k).read(buf.data(), want);
      out[std::size_t(k)].insert(out[std::size_t(k)].end(), buf.begin(), buf.begin() + 2 * got);
    }
    if (got < want) break;
  }
  return out;
}

double levelDb(const Frames& f, int channel, std::size_t from) {
  return 20 * std::log10(std::max(channelRms(f, channel, from, f.size() / 2), 1e-9) / 32767.0);
}

}  // namespace

// The shared-transform bank against the direct-form convolution of its own kernels, shifted by the
// delay it compensates: within 1 LSB, and as long as the input.
TEST(FirBank, MatchesTheAlignedDirectFormWithinOneLsb) {
  Frames in = noise(0.6, 0.4, 3);
  const Frames tone = sine(3000, 0.3, 0.4);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = clipSample(int(in[i]) + tone[i]);
  const int frames = int(in.size() / 2);
  for (int entry : {0, 2, 7}) {
    CompressorChain chain;
    const CompressorLayoutDef& d = compressorLayoutTable()[std::size_t(entry)];
    chain.setupBands(d.bands, layoutEdges(entry));
    const Crossover& x = chain.crossover();
    MemorySource src(in);
    chain.bank.setInput(&src);
    chain.bank.reset();
    const std::vector<Frames> banded = readBands(chain.bank, d.bands);
    for (int k = 0; k < d.bands; ++k) {
      const std::vector<float>& h = x.kernels[std::size_t(k)];
      ASSERT_EQ(banded[std::size_t(k)].size(), in.size()) << d.listText << " band " << k + 1;
      int worst = 0;
      for (int c = 0; c < 2; ++c) {
        // Input with the kernel's history in front and the compensated delay of silence behind.
        std::vector<float> padded(std::size_t(x.taps - 1 + frames + x.latency()), 0.f),
            y(std::size_t(frames + x.latency()));
        for (int i = 0; i < frames; ++i) padded[std::size_t(x.taps - 1 + i)] = in[std::size_t(2 * i + c)];
        FirFilter::convolve(h.data(), x.taps, padded.data(), y.data(), int(y.size()));
        for (int i = 0; i < frames; ++i)
          worst = std::max(worst, std::abs(int(banded[std::size_t(k)][std::size_t(2 * i + c)]) -
                                           int(clipSample(y[std::size_t(i + x.latency())]))));
      }
      EXPECT_LE(worst, 1) << d.listText << " band " << k + 1;
    }
  }
}

// A click comes out of the summed bands at its own frame, for a short and a long crossover, also
// after a seek of the input (the read-ahead starts again).
TEST(FirBank, TheBandsSumToTheInputAtItsOwnFrames) {
  for (int entry : {1, 7}) {
    SCOPED_TRACE(entry);
    Frames in = silence(1.0);
    in[2 * 20000] = in[2 * 20000 + 1] = 20000;
    CompressorChain chain;
    const CompressorLayoutDef& d = compressorLayoutTable()[std::size_t(entry)];
    chain.setupBands(d.bands, layoutEdges(entry));
    ASSERT_GT(chain.bank.latency(), 0);
    MemorySource src(in);
    chain.bank.setInput(&src);
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        src.seek(10000);
        chain.bank.requestReset();
      }
      const std::vector<Frames> out = readBands(chain.bank, d.bands);
      const std::size_t frames = in.size() / 2 - (pass == 1 ? 10000 : 0);
      ASSERT_EQ(out[0].size(), 2 * frames);
      std::size_t loudest = 0;
      double top = 0;
      for (std::size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (int k = 0; k < d.bands; ++k) sum += out[std::size_t(k)][2 * i];
        if (std::abs(sum) > top) top = std::abs(sum), loudest = i;
      }
      EXPECT_EQ(loudest + (pass == 1 ? 10000 : 0), 20000u);
      // The summed bands are the top lowpass (21025 Hz), whose impulse peaks at 2 × 21025 / 44100.
      EXPECT_NEAR(top, 20000 * std::pow(10.0, -0.2 / 20) * 2 * Crossover::kTopHz / 44100, 60);
    }
  }
}

TEST(FirBank, BandsOutsideTheLayoutHandOutNothingAndEmptyKernelsPassTheInput) {
  FirBank bank;
  std::array<std::vector<float>, FirBank::kMaxBands> kernels;
  kernels[1] = {0.5f};
  bank.setKernels(kernels, 2);
  const Frames in = sine(500, 0.5, 0.1);
  MemorySource src(in);
  bank.setInput(&src);
  const std::vector<Frames> out = readBands(bank, 2);
  EXPECT_EQ(out[0], in);
  for (std::size_t i = 0; i < in.size(); i += 97) EXPECT_NEAR(out[1][i], in[i] / 2.0, 1) << i;
  Sample buf[8];
  EXPECT_EQ(bank.band(2).read(buf, 4), 0);
  EXPECT_EQ(bank.band(7).read(buf, 4), 0);
}

// Each band passes its own range at about -0.2 dB and leaves the others far below.
TEST(FirBank, LayoutsSplitTheSpectrumAtTheirCrossovers) {
  struct Case {
    int entry;
    double hz;
    int passBand;  // 0-based
  } cases[] = {
      {1, 1000, 0}, {1, 9000, 1},                 // "QELM 2 MultiBand Compressor": 0..4000, 4000..20000
      {2, 1500, 0}, {2, 7000, 1}, {2, 15000, 2},  // "QELM 3 MultiBand Compressor"
  };
  for (const Case& c : cases) {
    CompressorChain chain;
    const CompressorLayoutDef& d = compressorLayoutTable()[std::size_t(c.entry)];
    chain.setupBands(d.bands, layoutEdges(c.entry));
    MemorySource src(sine(c.hz, 0.5, 0.5));
    chain.bank.setInput(&src);
    const std::vector<Frames> out = readBands(chain.bank, d.bands);
    const double input = 20 * std::log10(0.5 / std::sqrt(2.0));
    for (int k = 0; k < d.bands; ++k) {
      const double level = levelDb(out[std::size_t(k)], 0, 2000) - input;
      if (k == c.passBand)
        EXPECT_NEAR(level, -0.2, 0.3) << d.listText << " " << c.hz << " Hz band " << k + 1;
      else
        EXPECT_LT(level, -50) << d.listText << " " << c.hz << " Hz band " << k + 1;
    }
    Sample buf[8];
    for (int k = d.bands; k < FirBank::kMaxBands; ++k) EXPECT_EQ(chain.bank.band(k).read(buf, 4), 0);
  }
}

// Groups of bands are filtered and staged on two threads; every band must come out exactly as the
// stage applied band after band to the plain filtered blocks, and before-bands once per hop: the bank's blocks are
// whole blocks whatever sizes the reads take.
TEST(FirBank, BandStageOnTwoThreadsEqualsBandAfterBand) {
  const Frames in = noise(0.7, 2.1, 11);
  // A stage with memory across blocks, different per band: a running offset and a gain.
  auto makeStage = [](std::array<int, FirBank::kMaxBands>& memory) {
    return [&memory](int index, Sample* data, int frames) {
      for (int i = 0; i < 2 * frames; ++i) {
        memory[std::size_t(index)] = (memory[std::size_t(index)] * 7 + data[i]) % 1000;
        data[i] = clipSample(int(data[i] * (index + 1) / 9) + memory[std::size_t(index)] / 100);
      }
    };
  };
  for (int entry : {0, 7, 9}) {
    SCOPED_TRACE(entry);
    const CompressorLayoutDef& d = compressorLayoutTable()[std::size_t(entry)];
    CompressorChain plain, staged;
    plain.setupBands(d.bands, layoutEdges(entry));
    staged.setupBands(d.bands, layoutEdges(entry));
    // Without the read-ahead, the stage sees the filtered stream from its first frame, in blocks.
    plain.bank.setKernels(plain.crossover().kernels, d.bands);
    staged.bank.setKernels(staged.crossover().kernels, d.bands);
    const int hop = staged.bank.hopFrames();
    std::array<int, FirBank::kMaxBands> expectMemory{}, memory{};
    int blocks = 0;
    staged.bank.setBandStage(
        [one = makeStage(memory)](int first, Sample* const* bands, int count, int frames) {
          for (int i = 0; i < count; ++i) one(first + i, bands[i], frames);
        },
        [&blocks] { ++blocks; });
    MemorySource a(in), b(in);
    plain.bank.setInput(&a);
    staged.bank.setInput(&b);
    plain.bank.reset();
    staged.bank.reset();
    std::vector<Frames> expected = readBands(plain.bank, d.bands);
    // The same stage band after band on the plain output, block by block as the bank filtered them.
    auto stage = makeStage(expectMemory);
    const std::vector<Frames> got = readBands(staged.bank, d.bands);
    std::size_t at = 0;
    int expectBlocks = 0;
    for (int inHop = 0; at < expected[0].size(); inHop = (inHop + kBlockFrames) % hop) {
      if (inHop == 0) ++expectBlocks;
      const int n = int(std::min<std::size_t>(std::size_t(kBlockFrames), (expected[0].size() - at) / 2));
      for (int k = 0; k < d.bands; ++k) stage(k, expected[std::size_t(k)].data() + at, n);
      at += 2 * std::size_t(n);
    }
    for (int k = 0; k < d.bands; ++k) EXPECT_EQ(got[std::size_t(k)], expected[std::size_t(k)]) << "band " << k;
    EXPECT_EQ(blocks, expectBlocks);
  }
}

namespace {

// Memory frames that can be peeked at: truthfully, or (to show that a peek is never trusted)
// with every sample changed.
class PeekingSource : public MemorySource {
 public:
  PeekingSource(Frames frames, bool truthful) : MemorySource(frames), frames_(std::move(frames)), truthful_(truthful) {}
  int read(Sample* out, int count) override {
    const int n = MemorySource::read(out, count);
    at_ += std::size_t(n);
    return n;
  }
  int peek(Sample* out, int count) override {
    const int n = int(std::min<std::size_t>(std::size_t(count), frames_.size() / 2 - at_));
    for (int i = 0; i < 2 * n; ++i) out[i] = Sample(frames_[2 * at_ + std::size_t(i)] ^ (truthful_ ? 0 : 1));
    return n;
  }
  void seekTo(std::size_t frame) {
    seek(frame);
    at_ = std::min(frame, frames_.size() / 2);
  }
  void reset() override {
    MemorySource::reset();
    at_ = 0;
  }

 private:
  Frames frames_;
  std::size_t at_ = 0;
  bool truthful_;
};

}  // namespace

// The next hop filtered ahead from a peek changes nothing: with a band stage of memory, and a gain
// change, a seek and a reset between hops (as the AGC makes them), every band equals a bank whose
// input cannot be peeked at, also when the peek does not tell the truth.
TEST(FirBank, FilteringAheadEqualsFilteringWhenDue) {
  const Frames in = noise(0.7, 3.0, 5);
  auto makeStage = [](std::array<int, FirBank::kMaxBands>& memory) {
    return [&memory](int first, Sample* const* bands, int count, int frames) {
      for (int b = 0; b < count; ++b)
        for (int i = 0; i < 2 * frames; ++i) {
          int& m = memory[std::size_t(first + b)];
          m = (m * 7 + bands[b][i]) % 1000;
          bands[b][i] = clipSample(int(bands[b][i] * (first + b + 1) / 9) + m / 100);
        }
    };
  };
  for (const bool truthful : {true, false})
    for (int entry : {0, 9}) {
      SCOPED_TRACE(::testing::Message() << "entry " << entry << (truthful ? ", truthful peek" : ", false peek"));
      const CompressorLayoutDef& d = compressorLayoutTable()[std::size_t(entry)];
      CompressorChain plain, ahead;
      plain.setupBands(d.bands, layoutEdges(entry));
      ahead.setupBands(d.bands, layoutEdges(entry));
      std::array<int, FirBank::kMaxBands> plainMemory{}, aheadMemory{};
      plain.bank.setBandStage(makeStage(plainMemory));
      ahead.bank.setBandStage(makeStage(aheadMemory));
      MemorySource plainInput(in);
      PeekingSource aheadInput(in, truthful);
      Volume plainGain, aheadGain;
      plainGain.setInput(&plainInput);
      aheadGain.setInput(&aheadInput);
      for (Volume* v : {&plainGain, &aheadGain}) v->prepare(ProcessSpec{});
      plain.bank.setInput(&plainGain);
      ahead.bank.setInput(&aheadGain);
      plain.bank.reset();
      ahead.bank.reset();
      std::vector<Frames> expected(std::size_t(d.bands)), got(std::size_t(d.bands));
      std::vector<Sample> buf(std::size_t(kBlockFrames) * 2);
      const int sizes[] = {1024, 700, 1024, 1, 333, 1024};
      for (int round = 0;; ++round) {
        // Between rounds: what a hunting pass does to the input.
        if (round == 9) plainGain.setVolume(9000), aheadGain.setVolume(9000);
        if (round == 20) {
          plainInput.seek(30000), aheadInput.seekTo(30000);
          plain.bank.requestReset(), ahead.bank.requestReset();
        }
        if (round == 31) plain.bank.requestReset(), ahead.bank.requestReset();
        const int want = sizes[round % 6];
        int n = 0, m = 0;
        for (int k = 0; k < d.bands; ++k) {
          n = plain.bank.band(k).read(buf.data(), want);
          expected[std::size_t(k)].insert(expected[std::size_t(k)].end(), buf.begin(), buf.begin() + 2 * n);
          m = ahead.bank.band(k).read(buf.data(), want);
          got[std::size_t(k)].insert(got[std::size_t(k)].end(), buf.begin(), buf.begin() + 2 * m);
        }
        ASSERT_EQ(m, n) << "round " << round;
        if (n < want) break;
      }
      ASSERT_GT(expected[0].size(), in.size() / 2);
      for (int k = 0; k < d.bands; ++k) EXPECT_EQ(got[std::size_t(k)], expected[std::size_t(k)]) << "band " << k;
    }
}
