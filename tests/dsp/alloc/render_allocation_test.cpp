// A render through each chain, with a seek in the middle, allocates nothing on the pulling thread
// once the chain is prepared. The heap functions of this program count the calls made while the
// pulling thread says so (operator new, malloc and its kin, the aligned ones FFTW takes); a program
// of its own, since the replacements apply to all of it.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/main_thread.h"
#include "processors/chains.h"
#include "audio/compression.h"
#include "support/test_support.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
thread_local bool tCounting = false;
std::atomic<long> gAllocations{0};

void* counted(void* p) {
  if (tCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
  return p;
}
}  // namespace

extern "C" {
void* malloc(std::size_t n) { return counted(__libc_malloc(n)); }
void* calloc(std::size_t n, std::size_t size) { return counted(__libc_calloc(n, size)); }
void* realloc(void* p, std::size_t n) { return counted(__libc_realloc(p, n)); }
void* memalign(std::size_t align, std::size_t n) { return counted(__libc_memalign(align, n)); }
void* aligned_alloc(std::size_t align, std::size_t n) { return memalign(align, n); }
int posix_memalign(void** out, std::size_t align, std::size_t n) {
  void* p = memalign(align, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}

void* operator new(std::size_t n) {
  if (void* p = malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }

using namespace qelm;
using namespace qelm::test;

namespace {

constexpr int kSeconds = 4;

// Counts the allocations of the calling thread while it lives.
struct Counting {
  Counting() {
    gAllocations = 0;
    tCounting = true;
  }
  ~Counting() { tCounting = false; }
  long count() const { return gAllocations.load(); }
};

// Reads the chain's ring as the recorder does, seeking back from the middle; returns the frames.
long render(Chain& chain) {
  std::array<Sample, kBlockFrames * 2> block{};
  long frames = 0;
  bool seeked = false;
  for (int n; (n = chain.ring.read(block.data(), kBlockFrames)) > 0;) {
    frames += n;
    if (!seeked && frames >= kSeconds * kSampleRate / 2) {
      chain.seekFrames(kSampleRate / 4);
      seeked = true;
    }
  }
  return frames;
}

// The compression routine as the processors run it on each block.
struct Compression {
  std::array<CompressionState, 2> state{};
  template <class T>
  void operator()(T* data, int frames) {
    CompressionSettings s;
    s.threshold = 4000;
    s.ratio = 4;
    compressBlock(data, frames, {s, s}, state);
  }
};

class RenderAllocation : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.path() + "/in.wav";
    Frames f = sine(440, 0.5, kSeconds), n = noise(0.2, kSeconds, 9);
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = clipSample(f[i] + n[i]);
    ASSERT_TRUE(writeWav(path, f));
  }

  void expectNoAllocation(Chain& chain) {
    ASSERT_TRUE(chain.open(path)) << chain.error().toStdString();
    chain.prepare(chain.spec());
    long frames = 0;
    long allocations = 0;
    {
      Counting counting;
      frames = render(chain);
      allocations = counting.count();
    }
    // Whole blocks up to the middle, then from the seek to the end.
    const long length = long(kSeconds) * kSampleRate,
               middle = (length / 2 + kBlockFrames - 1) / kBlockFrames * kBlockFrames;
    EXPECT_EQ(frames, middle + length - kSampleRate / 4);
    EXPECT_EQ(allocations, 0);
  }

  QTemporaryDir dir;
  QString path;
};

TEST_F(RenderAllocation, TheCounterSeesAllocationsOfThePullingThreadOnly) {
  long mine = 0, other = 0;
  std::atomic<bool> go{false};
  std::thread helper([&go] {
    while (!go) std::this_thread::yield();
    std::vector<int> w(100);
  });
  {
    Counting counting;
    std::vector<int> v(100);
    void* p = std::malloc(10);
    std::free(p);
    void* aligned = nullptr;
    EXPECT_EQ(posix_memalign(&aligned, 64, 10), 0);
    std::free(aligned);
    mine = counting.count();
    go = true;
    helper.join();
    other = counting.count() - mine;
  }
  EXPECT_EQ(mine, 3);
  EXPECT_EQ(other, 0);
}

// What the pulling thread asks of the window (refreshes, status lines) allocates nothing there; the
// main thread runs a refresh once however often it was asked, and the lines in their order.
TEST_F(RenderAllocation, RequestsToTheMainThread) {
  int refreshes = 0;
  std::vector<std::string> lines;
  MainThreadCall refresh([&refreshes] { ++refreshes; });
  MainThreadTexts texts([&lines](const char* text) { lines.push_back(text); });
  long allocations = -1;
  std::thread pulling([&] {
    Counting counting;
    for (int i = 0; i < 1000; ++i) refresh.request();
    texts.request("first");
    texts.request("second");
    refresh.request();
    allocations = counting.count();
  });
  pulling.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(refreshes, 0);  // nothing runs before the main thread takes the requests
  runRequestedCalls();
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
  // A request made on the main thread runs at once.
  refresh.request();
  EXPECT_EQ(refreshes, 2);
  // A request for a receiver that is gone is dropped.
  int late = 0;
  {
    MainThreadCall gone([&late] { ++late; });
    std::thread([&gone] { gone.request(); }).join();
  }
  runRequestedCalls();
  EXPECT_EQ(late, 0);
}

TEST_F(RenderAllocation, EqChain) {
  EqChain chain;
  chain.eqLeft.setFilters({{true, 6, 3000, 300}});
  chain.eqRight.setFilters({{true, -6, 800, 100}});
  Compression hook;
  chain.hook.onBufferFilled = [&hook](Sample* data, int bytes) { hook(data, bytes / kFrameBytes); };
  expectNoAllocation(chain);
}

TEST_F(RenderAllocation, CompressorChainWithItsBandRoutinesOnTwoThreads) {
  CompressorChain chain;
  std::array<double, 12> xo{};
  xo[2] = 200;
  xo[3] = 2000;
  xo[4] = 22050;
  chain.setupBands(3, xo);
  std::array<Compression, CompressorChain::kBands> bands;
  chain.bank.setBandStage([&bands](int first, Sample* const* data, int count, int frames) {
    for (int i = 0; i < count; ++i) bands[std::size_t(first + i)](data[i], frames);
  });
  expectNoAllocation(chain);
}

TEST_F(RenderAllocation, LoudnessChain) {
  LoudnessChain chain;
  Compression hook;
  chain.peakLimiterHook.onBlock = [&hook](float* data, int frames) { hook(data, frames); };
  chain.outputGain.setVolume(20000);
  expectNoAllocation(chain);
}

}  // namespace
