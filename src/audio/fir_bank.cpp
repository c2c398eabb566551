#include "audio/fir_bank.h"

#include <algorithm>
#include <cmath>

#include "audio/sample_floats.h"
#include "core/spin_wait.h"
#include "core/target_clones.h"

namespace qelm {

namespace {
// The smallest size of at least `need` made of the factors 2, 3 and 5, which FFTW transforms fast.
int smoothSize(int need) {
  for (int n = need;; ++n) {
    int m = n;
    for (int f : {2, 3, 5})
      while (m % f == 0) m /= f;
    if (m == 1) return n;
  }
}

// p = a × h, bin by bin, written out so it vectorises (std::complex's operator* guards infinities
// through a library call).
QELM_TARGET_CLONES("avx2", "default")
__attribute__((optimize("O3"))) void multiplySpectra(const std::complex<float>* a, const std::complex<float>* h,
                                                     std::complex<float>* p, int bins) {
  const float* x = reinterpret_cast<const float*>(a);
  const float* y = reinterpret_cast<const float*>(h);
  float* z = reinterpret_cast<float*>(p);
  for (int b = 0; b < bins; ++b) {
    const float ar = x[2 * b], ai = x[2 * b + 1], hr = y[2 * b], hi = y[2 * b + 1];
    z[2 * b] = ar * hr - ai * hi;
    z[2 * b + 1] = ar * hi + ai * hr;
  }
}

}  // namespace

FirBank::FirBank() {
  for (int k = 0; k < kMaxBands; ++k) {
    bands_[std::size_t(k)].bank = this;
    bands_[std::size_t(k)].index = k;
  }
  setKernels({}, 0);
  prepare(ProcessSpec{});
}

void FirBank::prepare(const ProcessSpec& spec) {
  if (spec.maxBlockFrames != spec_.maxBlockFrames || inputBlock_.empty()) {
    spec_ = spec;
    plan();
  }
  reset();
}

FirBank::~FirBank() { stopHelper(); }

void FirBank::stopHelper() {
  if (!helper_.joinable()) return;
  quit_.store(true, std::memory_order_release);
  job_.fetch_add(1, std::memory_order_release);
  job_.notify_one();
  helper_.join();
  quit_.store(false);
  job_.store(0);
  taken_.store(0);
}

void FirBank::setBandStage(BandStage stage, std::function<void()> beforeBands) {
  stage_ = std::move(stage);
  beforeBands_ = std::move(beforeBands);
  if (stage_ && !helper_.joinable()) helper_ = std::thread([this] { helperLoop(); });
  if (!stage_) stopHelper();
}

void FirBank::helperLoop() {
  unsigned seen = 0;
  for (;;) {
    waitForChange(job_, seen);
    seen = job_.load(std::memory_order_acquire);
    if (quit_.load(std::memory_order_acquire)) return;
    takeGroups(seen, 1);
  }
}

void FirBank::takeGroups(unsigned generation, int lane) {
  const int groups = (count_ + kGroup - 1) / kGroup;
  // Each thread starts with a group of its own (the pulling thread from the first, the helper from
  // the last), so a group's kernels, blocks and band state stay in one core's cache from block to
  // block; then it takes whatever is still untaken.
  for (int i = 0; i < groups; ++i) {
    const int group = lane == 0 ? i : groups - 1 - i;
    const std::uint64_t bit = std::uint64_t(1) << group;
    std::uint64_t s = taken_.load(std::memory_order_acquire);
    for (;;) {
      if (unsigned(s >> 32) != generation) return;
      if (s & bit) break;
      if (taken_.compare_exchange_weak(s, s | bit, std::memory_order_acq_rel, std::memory_order_acquire)) {
        filterGroup(group, lane, jobFrames_);
        finished_.fetch_add(1, std::memory_order_release);
        finished_.notify_one();
        break;
      }
    }
  }
}

void FirBank::filterGroup(int group, int lane, int frames) {
  const int first = group * kGroup, count = std::min(kGroup, count_ - first);
  for (int k = first; k < first + count; ++k) filterBand(k, lane, frames);
  if (!stage_) return;
  // The band stage keeps its block size whatever the hop.
  for (int at = 0; at < frames; at += spec_.maxBlockFrames) {
    std::array<Sample*, kGroup> bands{};
    for (int i = 0; i < count; ++i) bands[std::size_t(i)] = blocks_[std::size_t(first + i)].data() + 2 * (fillAt_ + at);
    stage_(first, bands.data(), count, std::min(spec_.maxBlockFrames, frames - at));
  }
}

void FirBank::setKernels(const std::array<std::vector<float>, kMaxBands>& kernels, int count, int latency) {
  if (&kernels != &kernels_) kernels_ = kernels;
  count_ = std::clamp(count, 0, kMaxBands);
  latency_ = std::max(0, latency);
  plan();
  reset();
}

void FirBank::plan() {
  int longest = 1;
  for (int k = 0; k < count_; ++k) longest = std::max(longest, int(kernels_[std::size_t(k)].size()));
  history_ = longest - 1;
  const int block = spec_.maxBlockFrames;
  hop_ = block * std::max(1, (history_ + block - 1) / block);
  n_ = smoothSize(hop_ + history_);
  fft_ = &ComplexFft::forSize(n_);
  time_ = fftComplexBuffer(n_);
  spectrum_ = fftComplexBuffer(n_);
  for (Lane& lane : lanes_) {
    lane.product = fftComplexBuffer(n_);
    lane.result = fftComplexBuffer(n_);
  }
  inputBlock_.assign(std::size_t(hop_) * 2, 0);
  // A round may take the rest of one hop and the start of the next.
  for (auto& b : blocks_) b.assign(std::size_t(hop_ + block) * 2, 0);
  for (int k = 0; k < kMaxBands; ++k) {
    const std::vector<float>& h = kernels_[std::size_t(k)];
    passThrough_[std::size_t(k)] = h.empty();
    auto& spectrum = kernelSpectra_[std::size_t(k)];
    if (k >= count_ || h.empty()) {
      spectrum.reset();
      continue;
    }
    // The inverse transform is unscaled: the kernel carries the 1/n.
    FftBuffer<std::complex<float>> padded = fftComplexBuffer(n_);
    for (std::size_t i = 0; i < h.size(); ++i) padded[i] = h[i] / float(n_);
    spectrum = fftComplexBuffer(n_);
    fft_->forward(padded.get(), spectrum.get());
  }
}

void FirBank::reset() {
  resetRequested_ = false;
  if (time_) std::fill(time_.get(), time_.get() + n_, std::complex<float>());
  for (Band& b : bands_) b.taken = true;
  blockFrames_ = offset_ = roundFrames_ = fillAt_ = 0;
  lead_ = tail_ = latency_;
  inputEnded_ = false;
}

int FirBank::Band::read(Sample* out, int frames) { return bank->readBand(index, out, frames); }

int FirBank::readBand(int index, Sample* out, int frames) {
  if (index >= count_) return 0;
  frames = std::min(frames, spec_.maxBlockFrames);
  if (bands_[std::size_t(index)].taken) {
    // A new round: every band has handed out the previous one.
    if (resetRequested_.exchange(false)) reset();
    offset_ += roundFrames_;
    roundFrames_ = 0;
    for (int k = 0; k < count_; ++k) bands_[std::size_t(k)].taken = false;
    while (blockFrames_ - offset_ < frames && filterNextBlock()) {
    }
  }
  bands_[std::size_t(index)].taken = true;
  const int got = std::max(0, std::min(frames, blockFrames_ - offset_));
  roundFrames_ = got;
  const Sample* block = blocks_[std::size_t(index)].data() + 2 * offset_;
  std::copy(block, block + 2 * got, out);
  return got;
}

bool FirBank::filterNextBlock() {
  // What the bands have not handed out yet moves to the front; the new hop follows it.
  fillAt_ = blockFrames_ - offset_;
  if (fillAt_ > 0)
    for (int k = 0; k < count_; ++k) {
      Sample* b = blocks_[std::size_t(k)].data();
      std::copy(b + 2 * offset_, b + 2 * blockFrames_, b);
    }
  offset_ = 0;
  blockFrames_ = fillAt_;
  // Without a delay to compensate, an input that ran dry is asked again: a rewind near the end
  // lets a run read on. With one, its end is followed by the silent tail.
  int got = 0;
  if (!inputEnded_ && input_) {
    got = std::max(0, input_->read(inputBlock_.data(), hop_));
    if (got < hop_ && latency_ > 0) inputEnded_ = true;
  }
  if (inputEnded_ && got < hop_ && tail_ > 0) {
    const int silent = std::min(hop_ - got, tail_);
    std::fill(inputBlock_.begin() + 2 * got, inputBlock_.begin() + 2 * (got + silent), Sample(0));
    tail_ -= silent;
    got += silent;
  }
  if (got <= 0) return false;
  std::complex<float>* x = time_.get();
  samplesToFloats(inputBlock_.data(), reinterpret_cast<float*>(x + history_), 2 * got);
  if (got < hop_) std::fill(x + history_ + got, x + history_ + hop_, std::complex<float>());
  fft_->forward(x, spectrum_.get());
  if (beforeBands_) beforeBands_();
  const int groups = (count_ + kGroup - 1) / kGroup;
  if (stage_ && helper_.joinable() && groups > 1) {
    jobFrames_ = got;
    finished_.store(0, std::memory_order_relaxed);
    const unsigned generation = job_.load(std::memory_order_relaxed) + 1;
    taken_.store(std::uint64_t(generation) << 32, std::memory_order_release);
    job_.store(generation, std::memory_order_release);
    job_.notify_one();
    takeGroups(generation, 0);
    for (int f = finished_.load(std::memory_order_acquire); f < groups; f = finished_.load(std::memory_order_acquire))
      waitForChange(finished_, f);
  } else {
    for (int g = 0; g < groups; ++g) filterGroup(g, 0, got);
  }
  // The newest history_ input frames stay for the next hop.
  std::copy(x + got, x + got + history_, x);
  // The read-ahead: the first filtered frames belong before the input's start.
  const int drop = std::min(lead_, got);
  if (drop > 0) {
    lead_ -= drop;
    for (int k = 0; k < count_; ++k) {
      Sample* b = blocks_[std::size_t(k)].data() + 2 * fillAt_;
      std::copy(b + 2 * drop, b + 2 * got, b);
    }
  }
  blockFrames_ += got - drop;
  return true;
}

void FirBank::filterBand(int k, int lane, int frames) {
  Lane& l = lanes_[std::size_t(lane)];
  Sample* dst = blocks_[std::size_t(k)].data() + 2 * fillAt_;
  if (passThrough_[std::size_t(k)]) {
    std::copy(inputBlock_.begin(), inputBlock_.begin() + 2 * frames, dst);
  } else {
    multiplySpectra(spectrum_.get(), kernelSpectra_[std::size_t(k)].get(), l.product.get(), n_);
    fft_->inverse(l.product.get(), l.result.get());
    // Outputs before the history wrapped around the transform; the block's start after it.
    floatsToSamples(reinterpret_cast<const float*>(l.result.get() + history_), dst, 2 * frames);
  }
}

}  // namespace qelm
