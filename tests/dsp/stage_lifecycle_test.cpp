// Every engine stage, alone or in its chain, hands out the same samples however it is read, and
// after a seek and reset() the same as a freshly prepared stage started at the new position.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "processors/chains.h"
#include "audio/compression.h"
#include "memory_source.h"

using namespace qelm;
using namespace qelm::test;

namespace {

// Smaller than the 12345 frames the seek test reads first, so the seek goes back over material the
// stage has already handled. It is no multiple of 7 or 1000, the read sizes used there.
constexpr int kSeekTo = 5003;

// Sines and noise loud enough that gain stages clip, an odd number of frames.
Frames material(unsigned seed) {
  Frames a = sine(997, 0.45, 0.7), b = sine(83, 0.4, 0.7), n = noise(0.15, 0.7, seed);
  // Frames are stored as interleaved pairs of samples, so 2 * 37 takes 37 whole frames off the
  // end.
  Frames out(a.size() - 2 * 37);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = clipSample(a[i] + b[i] + n[i]);
  return out;
}

// Kernels of three bands as the compressor's band filters design them.
std::array<std::vector<float>, FirBank::kMaxBands> threeBandKernels() {
  std::array<std::vector<float>, FirBank::kMaxBands> kernels;
  // Each point is a gain in dB and a frequency in Hz. A frequency given twice, such as 300 with
  // -0.2 and then -96, makes a vertical edge, and neighbouring bands switch at the same 300 or
  // 3000. Kernels past the third stay empty.
  const std::vector<std::vector<std::pair<double, double>>> responses = {
      {{-0.2, 0}, {-0.2, 300}, {-96, 300}, {-96, 22050}},
      {{-96, 0}, {-96, 300}, {-0.2, 300}, {-0.2, 3000}, {-96, 3000}, {-96, 22050}},
      {{-96, 0}, {-96, 3000}, {-0.2, 3000}, {-0.2, 22050}}};
  for (std::size_t k = 0; k < responses.size(); ++k) {
    FirFilter f;
    f.setResponse(127, responses[k]);
    kernels[k] = f.taps();
  }
  return kernels;
}

// A stage or a chain over its input, built anew for each run.
struct Rig {
  // Keeps parts of unrelated types alive; a shared pointer to void made from one to T still
  // destroys the object as a T. Growing the vector moves only the pointers, so references from
  // make() hold as long as the rig does, and seek and reset rely on that.
  std::vector<std::shared_ptr<void>> owned;
  AudioSource* out = nullptr;
  std::function<void(int frame)> seek;  // moves the input
  std::function<void()> reset;          // resets what the input feeds
  template <class T, class... Args>
  T& make(Args&&... args) {
    auto p = std::make_shared<T>(std::forward<Args>(args)...);
    owned.push_back(p);
    return *p;
  }
};

// One memory input feeding `stages`, the last of which hands out.
void overMemory(Rig& rig, std::vector<AudioStage*> stages, unsigned seed = 3) {
  auto& src = rig.make<MemorySource>(material(seed));
  AudioSource* in = &src;
  for (AudioStage* s : stages) {
    s->setInput(in);
    in = s;
  }
  rig.out = in;
  rig.seek = [&src](int frame) { src.seek(std::size_t(frame)); };
  // Copies the list, because the parameter is gone by the time reset runs. The source is not in
  // it: seek alone moves that.
  rig.reset = [stages] {
    for (AudioStage* s : stages) s->reset();
  };
}

// A chain reading a file of the material.
template <class C>
void overFile(Rig& rig, const std::function<void(C&)>& setUp) {
  // The rig owns the folder because QTemporaryDir deletes it on destruction, and the chain still
  // reads the file after this function returns.
  auto& dir = rig.make<QTemporaryDir>();
  const QString path = dir.path() + "/in.wav";
  ASSERT_TRUE(writeWav(path, material(5)));
  auto& chain = rig.make<C>();
  // The settings go in before open(), so they hold from the first frame taken from the file.
  setUp(chain);
  ASSERT_TRUE(chain.open(path));
  rig.out = &chain.ring;
  rig.seek = [&chain](int frame) { chain.seekFrames(frame); };
  rig.reset = [&chain] { chain.resetComponents(); };
}

// A compression routine with its state, as the processors run it on the blocks of a hook; the
// processor clears the state when a run starts.
struct Compression {
  CompressionSettings settings;
  std::array<CompressionState, 2> state{};
  Compression(float threshold, float ratio) {
    settings.threshold = threshold;
    settings.ratio = ratio;
    settings.attackMs = 2;
    settings.releaseMs = 40;
  }
  // Both entries of the settings pair are equal, while the two states are separate and carry over
  // from call to call. Without that carry-over the result would depend on where the blocks are
  // cut.
  void operator()(Sample* data, int frames) { compressBlock(data, frames, {settings, settings}, state); }
  void reset() { state = {}; }
};

struct StageCase {
  const char* name;
  std::function<void(Rig&)> build;
};
// GoogleTest finds this by argument-dependent lookup and names the case in its messages; without
// it, the struct would be shown as raw bytes.
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

// The list is built once, on the first call. Each entry holds a recipe and not a stage, so a test
// can build the same case several times and get rigs that share no state.
const std::vector<StageCase>& stageCases() {
  static const std::vector<StageCase> cases = {
      {"volume clipping, panned",
       [](Rig& r) {
         auto& v = r.make<Volume>();
         v.setVolume(23000);
         v.setPanning(-5000);
         overMemory(r, {&v});
       }},
      {"FFT equaliser, left, 4096, two bands",
       [](Rig& r) {
         auto& eq = r.make<FftEqualiser>(FftEqualiser::Channel::Left);
         eq.setFilters({{true, 6, 2000, 200}, {true, -10, 10000, 5000}});
         overMemory(r, {&eq});
       }},
      {"FFT equaliser, right, 512, Hanning",
       [](Rig& r) {
         auto& eq = r.make<FftEqualiser>(FftEqualiser::Channel::Right);
         eq.setFftLength(512);
         eq.setWindow(FftWindow::Hanning);
         eq.setFilters({{true, -12, 1200, 600}});
         eq.reset();
         overMemory(r, {&eq});
       }},
      {"FFT equaliser, switched off",
       [](Rig& r) {
         auto& eq = r.make<FftEqualiser>(FftEqualiser::Channel::Left);
         eq.setFilters({{true, 9, 1000, 100}});
         eq.setEnabled(false);
         overMemory(r, {&eq});
       }},
      {"FIR filter, 127 taps, low pass",
       [](Rig& r) {
         auto& f = r.make<FirFilter>();
         f.setResponse(127, {{0, 0}, {0, 2000}, {-60, 4000}, {-60, 22050}});
         overMemory(r, {&f});
       }},
      {"FIR filter, 64 taps, boost",
       [](Rig& r) {
         auto& f = r.make<FirFilter>();
         f.setResponse(64, {{6, 0}, {6, 22050}});
         overMemory(r, {&f});
       }},
      {"mixer of two inputs, one shorter",
       [](Rig& r) {
         auto& a = r.make<MemorySource>(material(3));
         Frames shorter = material(4);
         shorter.resize(shorter.size() / 3);
         auto& b = r.make<MemorySource>(shorter);
         auto& v = r.make<Volume>();
         v.setVolume(20000);
         v.setInput(&b);
         auto& m = r.make<Mixer>();
         // Slots 0 and 2 are used and slot 1 gets no input, so the mixer also has to cope with a
         // gap.
         m.setInput(0, &a);
         m.setInput(2, &v);
         r.out = &m;
         // Both sources move to the same frame, otherwise the mix would pair samples of different
         // moments.
         r.seek = [&a, &b](int frame) {
           a.seek(std::size_t(frame));
           b.seek(std::size_t(frame));
         };
         r.reset = [&m, &v] {
           m.reset();
           v.reset();
         };
       }},
      {"hook with compression, peak detector, connector, ring",
       [](Rig& r) {
         auto& compression = r.make<Compression>(6000.f, 6.f);
         auto& hook = r.make<DspInterface>();
         hook.onBufferFilled = [&compression](Sample* data, int bytes) { compression(data, bytes / kFrameBytes); };
         auto& peak = r.make<PeakDetector>();
         auto& connector = r.make<Connector>();
         auto& ring = r.make<RingBuffer>();
         overMemory(r, {&hook, &peak, &connector, &ring});
         // Replaces the reset that overMemory() has just set, so it must follow that call. The
         // compression is no stage in the list and would otherwise keep its state across the seek.
         // The captured names refer to objects the rig owns, so they stay valid after this
         // function returns.
         r.reset = [&] {
           for (AudioStage* s : std::initializer_list<AudioStage*>{&hook, &peak, &connector, &ring}) s->reset();
           compression.reset();
         };
       }},
      {"PCM converter from 48000 Hz",
       [](Rig& r) {
         auto& c = r.make<PcmConverter>();
         c.setSourceRate(48000);
         // The seek moves the source, so its position counts frames at 48000 Hz and not frames of
         // the converter's output.
         overMemory(r, {&c});
       }},
      {"FIR bank of three bands with a band stage, mixed",
       [](Rig& r) {
         auto& src = r.make<MemorySource>(material(6));
         auto& bank = r.make<FirBank>();
         bank.setKernels(threeBandKernels(), 3);
         auto& routines = r.make<std::vector<Compression>>();
         // Thresholds come out as 3000, 5000 and 7000, so a band handled by another band's routine
         // changes the mix.
         for (int k = 0; k < 3; ++k) routines.emplace_back(3000.f + 2000.f * float(k), 3.f);
         // The bank may hand over a part of the bands: data[i] belongs to band first + i. With
         // first 1 and count 2, routines 1 and 2 run, so each band keeps its own state.
         bank.setBandStage([&routines](int first, Sample* const* data, int count, int frames) {
           for (int i = 0; i < count; ++i) routines[std::size_t(first + i)](data[i], frames);
         });
         bank.setInput(&src);
         auto& m = r.make<Mixer>();
         for (int k = 0; k < 3; ++k) m.setInput(k, &bank.band(k));
         r.out = &m;
         r.seek = [&src](int frame) { src.seek(std::size_t(frame)); };
         r.reset = [&bank, &routines] {
           bank.reset();
           for (Compression& c : routines) c.reset();
         };
       }},
      {"EQ chain",
       [](Rig& r) {
         overFile<EqChain>(r, [](EqChain& c) {
           c.eqLeft.setFilters({{true, 8, 3000, 800}});
           c.eqRight.setFilters({{true, -8, 400, 50}});
           c.inputGainLeft.setVolume(20000);
         });
       }},
      {"compressor chain, four bands",
       [](Rig& r) {
         overFile<CompressorChain>(r, [](CompressorChain& c) {
           // Five edges from index 1 on bound the four bands: 0 to 150, 150 to 1500, 1500 to 6000
           // and 6000 to 22050 Hz. The other entries stay 0.
           std::array<double, 12> xo{};
           xo[1] = 0;
           xo[2] = 150;
           xo[3] = 1500;
           xo[4] = 6000;
           xo[5] = 22050;
           c.setupBands(4, xo);
           c.outputGain.setVolume(24000);
         });
       }},
      {"loudness chain",
       [](Rig& r) {
         overFile<LoudnessChain>(r, [](LoudnessChain& c) {
           c.balanceStage.setVolume(30000);
           c.outputGain.setPanning(4000);
         });
       }},
  };
  return cases;
}

// Reads `frames` frames (all when negative) in reads of `block` frames.
Frames readOut(AudioSource& source, int block, int frames = -1) {
  Frames out;
  std::vector<Sample> buf(std::size_t(block) * 2);
  while (frames < 0 || int(out.size() / 2) < frames) {
    const int want = frames < 0 ? block : std::min(block, frames - int(out.size() / 2));
    const int n = source.read(buf.data(), want);
    out.insert(out.end(), buf.begin(), buf.begin() + 2 * n);
    if (n < want) break;
  }
  return out;
}

class StageLifecycle : public testing::TestWithParam<StageCase> {};

TEST_P(StageLifecycle, SameOutputForEveryReadSize) {
  Rig reference;
  GetParam().build(reference);
  const Frames expected = readOut(*reference.out, 1000);
  // More than 20000 frames of two samples each. Without this, a stage that hands out nothing would
  // pass, since empty results compare equal.
  ASSERT_GT(expected.size(), 2u * 20000);
  for (int block : {1, 7, 4096}) {
    Rig rig;
    GetParam().build(rig);
    const Frames got = readOut(*rig.out, block);
    ASSERT_EQ(got.size(), expected.size()) << "reads of " << block;
    // Comparing inside EXPECT_TRUE keeps tens of thousands of samples out of the failure message.
    EXPECT_TRUE(got == expected) << "reads of " << block;
  }
}

TEST_P(StageLifecycle, SeekAndResetEqualAFreshStageAtTheNewPosition) {
  Rig fresh;
  GetParam().build(fresh);
  // Moved before the first read, so this rig has no history and needs no reset.
  fresh.seek(kSeekTo);
  const Frames expected = readOut(*fresh.out, 1000);
  for (int block : {7, 1000}) {
    Rig rig;
    GetParam().build(rig);
    // Fills delay lines, buffers and compression states with earlier material, and stops inside a
    // block: 12345 is 1763 reads of 7 and one of 4.
    readOut(*rig.out, block, 12345);
    // The input moves first and the reset follows, so whatever the stages held from the old
    // position is dropped and the next read starts from the new one.
    rig.seek(kSeekTo);
    rig.reset();
    const Frames got = readOut(*rig.out, block);
    ASSERT_EQ(got.size(), expected.size()) << "reads of " << block;
    EXPECT_TRUE(got == expected) << "reads of " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(Engine, StageLifecycle, testing::ValuesIn(stageCases()),
                         [](const testing::TestParamInfo<StageCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // wants each name once, so the case names must still differ when
                           // reduced: "FIR filter, 64 taps, boost" becomes FIRfilter64tapsboost.
                           // The cast is needed because isalnum is undefined for negative char
                           // values.
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
