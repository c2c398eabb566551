#include "dsp/engine/fir_bank.h"

#include <algorithm>
#include <cmath>

#include "core/target_clones.h"
#include "dsp/engine/sample_floats.h"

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
    inputBlock_.assign(std::size_t(spec.maxBlockFrames) * 2, 0);
    // A round may take the rest of one block and the start of the next.
    for (auto& b : blocks_) b.assign(std::size_t(spec.maxBlockFrames) * 4, 0);
    // The transform holds a block and the history.
    setKernels(kernels_, count_);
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
  next_.store(0);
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
    job_.wait(seen, std::memory_order_acquire);
    seen = job_.load(std::memory_order_acquire);
    if (quit_.load(std::memory_order_acquire)) return;
    takeBands(seen, 1);
  }
}

void FirBank::takeBands(unsigned generation, int lane) {
  std::uint64_t s = next_.load(std::memory_order_acquire);
  for (;;) {
    if (unsigned(s >> 32) != generation || int(s & 0xffffffffu) >= count_) return;
    if (!next_.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
    filterBand(int(s & 0xffffffffu), lane, jobFrames_);
    finished_.fetch_add(1, std::memory_order_release);
    finished_.notify_one();
    s = next_.load(std::memory_order_acquire);
  }
}

void FirBank::setKernels(const std::array<std::vector<float>, kMaxBands>& kernels, int count) {
  if (&kernels != &kernels_) kernels_ = kernels;
  count_ = std::clamp(count, 0, kMaxBands);
  int longest = 1;
  for (int k = 0; k < count_; ++k) longest = std::max(longest, int(kernels[std::size_t(k)].size()));
  history_ = longest - 1;
  n_ = smoothSize(spec_.maxBlockFrames + history_);
  fft_ = &ComplexFft::forSize(n_);
  time_ = fftComplexBuffer(n_);
  spectrum_ = fftComplexBuffer(n_);
  for (Lane& lane : lanes_) {
    lane.product = fftComplexBuffer(n_);
    lane.result = fftComplexBuffer(n_);
  }
  for (int k = 0; k < kMaxBands; ++k) {
    const std::vector<float>& h = kernels[std::size_t(k)];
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
  reset();
}

void FirBank::reset() {
  if (time_) std::fill(time_.get(), time_.get() + n_, std::complex<float>());
  for (Band& b : bands_) b.taken = true;
  blockFrames_ = offset_ = roundFrames_ = fillAt_ = 0;
}

int FirBank::Band::read(Sample* out, int frames) { return bank->readBand(index, out, frames); }

int FirBank::readBand(int index, Sample* out, int frames) {
  if (index >= count_) return 0;
  frames = std::min(frames, spec_.maxBlockFrames);
  if (bands_[std::size_t(index)].taken) {
    // A new round: every band has handed out the previous one.
    offset_ += roundFrames_;
    roundFrames_ = 0;
    for (int k = 0; k < count_; ++k) bands_[std::size_t(k)].taken = false;
    if (blockFrames_ - offset_ < frames) filterNextBlock();
  }
  bands_[std::size_t(index)].taken = true;
  const int got = std::max(0, std::min(frames, blockFrames_ - offset_));
  roundFrames_ = got;
  const Sample* block = blocks_[std::size_t(index)].data() + 2 * offset_;
  std::copy(block, block + 2 * got, out);
  return got;
}

void FirBank::filterNextBlock() {
  // What the bands have not handed out yet moves to the front; the new block follows it.
  fillAt_ = blockFrames_ - offset_;
  if (fillAt_ > 0)
    for (int k = 0; k < count_; ++k) {
      Sample* b = blocks_[std::size_t(k)].data();
      std::copy(b + 2 * offset_, b + 2 * blockFrames_, b);
    }
  offset_ = 0;
  blockFrames_ = fillAt_;
  // An input that ran dry is asked again: a rewind near the end lets a run read on.
  const int got = input_ ? input_->read(inputBlock_.data(), spec_.maxBlockFrames) : 0;
  if (got <= 0) return;
  blockFrames_ += got;
  std::complex<float>* x = time_.get();
  samplesToFloats(inputBlock_.data(), reinterpret_cast<float*>(x + history_), 2 * got);
  fft_->forward(x, spectrum_.get());
  if (beforeBands_) beforeBands_();
  if (stage_ && helper_.joinable() && count_ > 1) {
    jobFrames_ = got;
    finished_.store(0, std::memory_order_relaxed);
    const unsigned generation = job_.load(std::memory_order_relaxed) + 1;
    next_.store(std::uint64_t(generation) << 32, std::memory_order_release);
    job_.store(generation, std::memory_order_release);
    job_.notify_one();
    takeBands(generation, 0);
    for (int f = finished_.load(std::memory_order_acquire); f < count_; f = finished_.load(std::memory_order_acquire))
      finished_.wait(f, std::memory_order_acquire);
  } else {
    for (int k = 0; k < count_; ++k) filterBand(k, 0, got);
  }
  // The newest history_ input frames stay for the next block.
  std::copy(x + got, x + got + history_, x);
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
  if (stage_) stage_(k, dst, frames);
}

}  // namespace qelm
