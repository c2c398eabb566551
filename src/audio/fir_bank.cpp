#include "audio/fir_bank.h"

#include <algorithm>
#include <cmath>

#include "audio/sample_floats.h"
#include "core/spin_wait.h"
#include "core/target_clones.h"

namespace qelm {

namespace {
// A generation with every part taken: nothing on offer.
constexpr std::uint64_t kNothingOffered = 0xffffffffu;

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
  settleAhead();
  if (spec.maxBlockFrames != spec_.maxBlockFrames || inputBlock_.empty()) {
    spec_ = spec;
    plan();
  }
  reset();
}

FirBank::~FirBank() { stopHelper(); }

void FirBank::stopHelper() {
  if (!helper_.joinable()) return;
  settleAhead();
  quit_.store(true, std::memory_order_release);
  job_.fetch_add(1, std::memory_order_release);
  job_.notify_one();
  helper_.join();
  quit_.store(false);
  job_.store(0);
  taken_.store(kNothingOffered);
  aheadTaken_.store(kNothingOffered);
}

void FirBank::setBandStage(BandStage stage, std::function<void()> beforeBands) {
  settleAhead();
  stage_ = std::move(stage);
  beforeBands_ = std::move(beforeBands);
  if (stage_ && !helper_.joinable()) {
    taken_.store(kNothingOffered);
    aheadTaken_.store(kNothingOffered);
    helper_ = std::thread([this] { helperLoop(); });
  }
  if (!stage_) stopHelper();
}

void FirBank::helperLoop() {
  unsigned seen = 0;
  for (;;) {
    waitForChange(job_, seen);
    seen = job_.load(std::memory_order_acquire);
    if (quit_.load(std::memory_order_acquire)) return;
    takeGroups(1);
    takeAhead(1);
  }
}

void FirBank::takeGroups(int lane) {
  const int groups = (count_ + kGroup - 1) / kGroup;
  // Each thread starts with a group of its own (the pulling thread from the first, the helper from
  // the last), so a group's kernels, blocks and band state stay in one core's cache from block to
  // block; then it takes whatever is still untaken.
  for (int i = 0; i < groups; ++i) {
    const int group = lane == 0 ? i : groups - 1 - i;
    const std::uint64_t bit = std::uint64_t(1) << group;
    std::uint64_t s = taken_.load(std::memory_order_acquire);
    while (!(s & bit)) {
      if (taken_.compare_exchange_weak(s, s | bit, std::memory_order_acq_rel, std::memory_order_acquire)) {
        filterGroup(group * kGroup, std::min(kGroup, count_ - group * kGroup), lane, jobFrames_);
        finished_.fetch_add(1, std::memory_order_release);
        finished_.notify_one();
        break;
      }
    }
  }
}

void FirBank::takeAhead(int lane) {
  std::uint64_t s = aheadTaken_.load(std::memory_order_acquire);
  const unsigned generation = unsigned(s >> 32);
  if (!(s & 1)) {
    if (!aheadTaken_.compare_exchange_strong(s, s | 1, std::memory_order_acq_rel, std::memory_order_acquire))
      return takeAhead(lane);
    // The history is the newest frames of the current hop, which the pulling thread leaves alone
    // until the hop ahead is settled (it moves them to the front, a part of time_ apart).
    std::complex<float>* x = ahead_.time.get();
    std::copy(time_.get() + ahead_.historyAt, time_.get() + ahead_.historyAt + history_, x);
    samplesToFloats(ahead_.input.data(), reinterpret_cast<float*>(x + history_), 2 * ahead_.frames);
    std::fill(x + history_ + ahead_.frames, x + n_, std::complex<float>());
    fft_->forward(x, ahead_.spectrum.get());
    aheadTransformed_.store(generation, std::memory_order_release);
    aheadTransformed_.notify_all();
  }
  for (int i = 0; i < count_; ++i) {
    // The groups of the current block come first: the chain waits for them.
    takeGroups(lane);
    const int k = lane == 0 ? i : count_ - 1 - i;
    const std::uint64_t bit = std::uint64_t(2) << k;
    s = aheadTaken_.load(std::memory_order_acquire);
    while (!(s & bit) && unsigned(s >> 32) == generation) {
      if (aheadTaken_.compare_exchange_weak(s, s | bit, std::memory_order_acq_rel, std::memory_order_acquire)) {
        for (unsigned t = aheadTransformed_.load(std::memory_order_acquire); t != generation;
             t = aheadTransformed_.load(std::memory_order_acquire))
          waitForChange(aheadTransformed_, t);
        filterBand(k, lane, ahead_.spectrum.get(), ahead_.input.data(),
                   ahead_.bands[std::size_t(k)].data() + 2 * spec_.maxBlockFrames, ahead_.frames);
        aheadFinished_.fetch_add(1, std::memory_order_release);
        aheadFinished_.notify_one();
        break;
      }
    }
  }
}

void FirBank::offerAhead(int historyAt) {
  if (!stage_ || !helper_.joinable() || inputEnded_ || !input_) return;
  const int got = input_->peek(ahead_.input.data(), hop_);
  if (got != hop_) return;
  ahead_.frames = got;
  ahead_.historyAt = historyAt;
  aheadFinished_.store(0, std::memory_order_relaxed);
  const unsigned generation = unsigned(aheadTaken_.load(std::memory_order_relaxed) >> 32) + 1;
  // Bits for the transform and every band; the rest count as taken.
  const std::uint64_t open = (std::uint64_t(2) << count_) - 1;
  aheadTaken_.store((std::uint64_t(generation) << 32) | (0xffffffffu & ~open), std::memory_order_release);
  ahead_.offered = true;
  job_.fetch_add(1, std::memory_order_release);
  job_.notify_one();
}

void FirBank::settleAhead() {
  if (!ahead_.offered) return;
  takeAhead(0);
  for (int f = aheadFinished_.load(std::memory_order_acquire); f < count_;
       f = aheadFinished_.load(std::memory_order_acquire))
    waitForChange(aheadFinished_, f);
  ahead_.offered = false;
}

void FirBank::filterGroup(int first, int count, int lane, int frames) {
  // A hop filtered ahead is in place already.
  if (!ahead_.usable)
    for (int k = first; k < first + count; ++k)
      filterBand(k, lane, spectrum_.get(), inputBlock_.data(), blocks_[std::size_t(k)].data() + 2 * fillAt_, frames);
  if (!stage_) return;
  // The band stage keeps its block size whatever the hop.
  for (int at = 0; at < frames; at += spec_.maxBlockFrames) {
    std::array<Sample*, kMaxBands> bands{};
    for (int i = 0; i < count; ++i) bands[std::size_t(i)] = blocks_[std::size_t(first + i)].data() + 2 * (fillAt_ + at);
    stage_(first, bands.data(), count, std::min(spec_.maxBlockFrames, frames - at));
  }
}

void FirBank::setKernels(const std::array<std::vector<float>, kMaxBands>& kernels, int count, int latency) {
  settleAhead();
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
  ahead_.input.assign(std::size_t(hop_) * 2, 0);
  ahead_.time = fftComplexBuffer(n_);
  ahead_.spectrum = fftComplexBuffer(n_);
  // The bands' blocks filtered ahead take the current blocks' place: as large, the hop after a
  // block's room for what the bands have not handed out yet.
  for (auto& b : ahead_.bands) b.assign(std::size_t(hop_ + block) * 2, 0);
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
  // A hop filtered ahead followed the history forgotten here.
  settleAhead();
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
  const bool offered = ahead_.offered;
  settleAhead();
  // What the bands have not handed out yet (less than a block) goes before the new hop.
  const int left = blockFrames_ - offset_;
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
  // The hop filtered ahead serves if the input handed out what it peeked.
  ahead_.usable = offered && got == ahead_.frames &&
                  std::equal(inputBlock_.begin(), inputBlock_.begin() + 2 * got, ahead_.input.begin());
  const int block = spec_.maxBlockFrames;
  if (ahead_.usable) {
    // The filtered hop is in the blocks ahead at a block's offset: they become the bands' blocks.
    std::swap(time_, ahead_.time);
    for (int k = 0; k < count_; ++k) {
      const Sample* b = blocks_[std::size_t(k)].data();
      std::copy(b + 2 * offset_, b + 2 * blockFrames_, ahead_.bands[std::size_t(k)].data() + 2 * (block - left));
      std::swap(blocks_[std::size_t(k)], ahead_.bands[std::size_t(k)]);
    }
    offset_ = block - left;
    fillAt_ = block;
  } else {
    for (int k = 0; k < count_; ++k) {
      Sample* b = blocks_[std::size_t(k)].data();
      std::copy(b + 2 * offset_, b + 2 * blockFrames_, b);
    }
    offset_ = 0;
    fillAt_ = left;
    std::complex<float>* x = time_.get();
    samplesToFloats(inputBlock_.data(), reinterpret_cast<float*>(x + history_), 2 * got);
    if (got < hop_) std::fill(x + history_ + got, x + history_ + hop_, std::complex<float>());
    fft_->forward(x, spectrum_.get());
  }
  blockFrames_ = fillAt_;
  if (beforeBands_) beforeBands_();
  const int groups = (count_ + kGroup - 1) / kGroup;
  if (stage_ && helper_.joinable() && groups > 1) {
    jobFrames_ = got;
    finished_.store(0, std::memory_order_relaxed);
    const unsigned generation = unsigned(taken_.load(std::memory_order_relaxed) >> 32) + 1;
    const std::uint64_t open = (std::uint64_t(1) << groups) - 1;
    taken_.store((std::uint64_t(generation) << 32) | (0xffffffffu & ~open), std::memory_order_release);
    job_.fetch_add(1, std::memory_order_release);
    job_.notify_one();
    // The next hop is filtered ahead from here on, after the groups and beside the chain.
    if (got == hop_) offerAhead(got);
    takeGroups(0);
    for (int f = finished_.load(std::memory_order_acquire); f < groups; f = finished_.load(std::memory_order_acquire))
      waitForChange(finished_, f);
  } else {
    if (got == hop_) offerAhead(got);
    for (int g = 0; g < groups; ++g) filterGroup(g * kGroup, std::min(kGroup, count_ - g * kGroup), 0, got);
  }
  ahead_.usable = false;
  // The newest history_ input frames stay for the next hop.
  std::complex<float>* x = time_.get();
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

void FirBank::filterBand(int k, int lane, const std::complex<float>* spectrum, const Sample* input, Sample* dst,
                         int frames) {
  Lane& l = lanes_[std::size_t(lane)];
  if (passThrough_[std::size_t(k)]) {
    std::copy(input, input + 2 * frames, dst);
  } else {
    multiplySpectra(spectrum, kernelSpectra_[std::size_t(k)].get(), l.product.get(), n_);
    fft_->inverse(l.product.get(), l.result.get());
    // Outputs before the history wrapped around the transform; the block's start after it.
    floatsToSamples(reinterpret_cast<const float*>(l.result.get() + history_), dst, 2 * frames);
  }
}

}  // namespace qelm
