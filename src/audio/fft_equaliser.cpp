/*
 * Applies a drawn frequency response to one stereo channel by overlap-add FFT convolution and
 * delays the other channel to match. The setters change the filter list under listMutex_, then
 * rebuild() computes a complete kernel and publishes it through kernel_. processFloats() gathers
 * input into hops of n_ frames, processHop() convolves each hop, and two rings hand the results
 * out at a constant latency. A new FFT length takes effect only at resetStage(); until then hops
 * pass unfiltered.
 */
#include "audio/fft_equaliser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qelm {

namespace {
// The largest power of two not above the clamped length, at least 8: 1000 gives 512.
int powerOfTwoLength(int length) {
  length = std::clamp(length, 8, FftEqualiser::kMaxLength);
  int p = 8;
  while (p * 2 <= length) p *= 2;
  return p;
}
}  // namespace

FftEqualiser::FftEqualiser(Channel channel) : channel_(channel) {
  // The kernel has to exist first, because resetStage() dereferences it.
  rebuild();
  prepare(ProcessSpec{});
}

FftEqualiser::~FftEqualiser() = default;

void FftEqualiser::setFftLength(int length) {
  {
    // The lock ends before rebuild(), which takes the same mutex itself; the other setters follow
    // the same pattern.
    std::lock_guard lock(listMutex_);
    length_ = powerOfTwoLength(length);
  }
  rebuild();
}

void FftEqualiser::setWindow(FftWindow window) {
  {
    std::lock_guard lock(listMutex_);
    window_ = window;
  }
  rebuild();
}

void FftEqualiser::clearFilters() {
  {
    std::lock_guard lock(listMutex_);
    items_.clear();
  }
  rebuild();
}

// Each call rebuilds the kernel, so a whole list is cheaper to pass through setFilters().
void FftEqualiser::addFilter(bool enabled, double gainDb, double highHz, double lowHz) {
  {
    std::lock_guard lock(listMutex_);
    items_.push_back({enabled, gainDb, highHz, lowHz});
  }
  rebuild();
}

void FftEqualiser::setFilterGain(int index, double gainDb) {
  {
    std::lock_guard lock(listMutex_);
    // An index out of range changes nothing and skips the rebuild.
    if (index < 0 || index >= int(items_.size())) return;
    items_[std::size_t(index)].gainDb = gainDb;
  }
  rebuild();
}

void FftEqualiser::setFilters(const std::vector<EqFilterItem>& items) {
  {
    std::lock_guard lock(listMutex_);
    items_ = items;
  }
  rebuild();
}

void FftEqualiser::setFilters(int length, FftWindow window, const std::vector<EqFilterItem>& items) {
  {
    std::lock_guard lock(listMutex_);
    length = powerOfTwoLength(length);
    // Compared after rounding the length, so a request for 1000 while 512 is in use counts as
    // unchanged. Repeating the same settings thus costs no rebuild.
    if (length_ == length && window_ == window && items_ == items) return;
    length_ = length;
    window_ = window;
    items_ = items;
  }
  rebuild();
}

int FftEqualiser::filterCount() const {
  std::lock_guard lock(listMutex_);
  return int(items_.size());
}

std::vector<double> FftEqualiser::binGainsDb() const {
  std::lock_guard lock(listMutex_);
  const int bins = length_ / 2 + 1;
  std::vector<double> gains(std::size_t(bins), 0.0);
  const double width = binWidth(length_);
  for (const EqFilterItem& item : items_) {
    if (!item.enabled) continue;
    const int first = std::max(0, int(std::trunc(item.lowHz / width)));
    const int last = std::min(bins - 1, int(std::trunc(item.highHz / width)));
    // Gains replace rather than add, so where ranges overlap the later enabled item wins. Both end
    // bins are included: with bins 100 Hz wide, 250 to 520 Hz sets bins 2 to 5.
    for (int b = first; b <= last; ++b) gains[std::size_t(b)] = item.gainDb;
  }
  return gains;
}

// Makes the kernel for the current list: the bin response as a zero-phase impulse, centred and
// windowed to the FFT length, then transformed for the convolution.
void FftEqualiser::rebuild() {
  const std::vector<double> gains = binGainsDb();
  int n;
  FftWindow window;
  {
    std::lock_guard lock(listMutex_);
    n = length_;
    window = window_;
  }
  const RealFft& small = RealFft::forSize(n);
  const RealFft& big = RealFft::forSize(2 * n);
  FftBuffer<std::complex<float>> response = fftComplexBuffer(n + 1);
  // Real gains with no imaginary part give an impulse symmetric around sample 0, its left half
  // wrapped to the end of the buffer.
  for (int b = 0; b <= n / 2; ++b) response[b] = float(std::pow(10.0, gains[std::size_t(b)] / 20.0));
  FftBuffer<float> impulse = fftRealBuffer(2 * n);
  small.inverse(response.get(), impulse.get());
  const std::vector<float> w = windowValues(window, n);
  FftBuffer<float> taps = fftRealBuffer(2 * n);
  // The rotation moves sample 0 to tap n / 2, which makes the filter causal with a delay of n / 2:
  // for n = 8, taps 0, 4 and 7 read samples 4, 0 and 3. Dividing by n undoes the inverse
  // transform's scale.
  for (int m = 0; m < n; ++m) taps[m] = impulse[(m - n / 2 + n) % n] / float(n) * w[std::size_t(m)];
  FftBuffer<std::complex<float>> spectrum = fftComplexBuffer(n + 1);
  // n taps against n samples give 2n - 1 results, so a transform of 2n has no circular
  // wrap-around.
  big.forward(taps.get(), spectrum.get());
  auto kernel = std::make_shared<Kernel>();
  kernel->length = n;
  kernel->fft = &big;
  kernel->spectrum.assign(spectrum.get(), spectrum.get() + n + 1);
  // Stored only once complete; a block in progress keeps the kernel it loaded alive through its
  // own shared pointer.
  kernel_.store(std::move(kernel));
}

namespace {
// Powers of two let the ring positions run freely and be masked, even across unsigned wrap-around.
unsigned ringSize(int frames) {
  unsigned size = 1;
  while (size < unsigned(frames)) size *= 2;
  return size;
}
}  // namespace

void FftEqualiser::prepareStage(const ProcessSpec& spec) {
  FloatStage::prepareStage(spec);
  constexpr int n = kMaxLength;
  // Sized for the longest FFT, so a later change of length needs no new work buffers.
  if (!hop_) {
    hop_ = fftRealBuffer(2 * n);
    accum_ = fftRealBuffer(2 * n);
    time_ = fftRealBuffer(2 * n);
    bins_ = fftComplexBuffer(n + 1);
  }
  // The latency's silence and a block wait in the input ring; the named ring also takes a hop.
  const int longest = 3 * n / 2 - 1 + spec.maxBlockFrames;
  raw_.assign(2 * std::size_t(ringSize(longest)), 0.f);
  named_.assign(ringSize(longest + n), 0.f);
  rawMask_ = ringSize(longest) - 1;
  namedMask_ = unsigned(named_.size()) - 1;
}

void FftEqualiser::resetStage() {
  const auto kernel = kernel_.load();
  n_ = kernel->length;
  fft_ = kernel->fft;
  std::fill(hop_.get(), hop_.get() + 2 * n_, 0.f);
  std::fill(accum_.get(), accum_.get() + 2 * n_, 0.f);
  hopFill_ = 0;
  skip_ = n_ / 2;
  // n_ / 2 is the kernel's delay and n_ - 1 the wait for a full hop. With n_ = 8 the latency is
  // 11: the first hop adds 4 samples to the 11 zeros, just enough for the 15 frames read before
  // the second hop completes.
  latency_ = 3 * n_ / 2 - 1;
  const unsigned delay = unsigned(latency_.load());
  std::fill(raw_.begin(), raw_.begin() + 2 * long(delay), 0.f);
  std::fill(named_.begin(), named_.begin() + long(delay), 0.f);
  rawHead_ = namedHead_ = 0;
  // Starting the tails ahead of the heads creates the delay. Only that stretch needs clearing, as
  // later slots are written before they are read.
  rawTail_ = namedTail_ = delay;
}

void FftEqualiser::processHop(const Kernel& kernel) {
  float* acc = accum_.get();
  if (!enabled_.load() || kernel.length != n_) {
    // Passing unchanged keeps the same delay as the kernel, so switching is seamless.
    for (int i = 0; i < n_; ++i) acc[n_ / 2 + i] += hop_[i];
  } else {
    // The padding half must be zero for the product of spectra to be a linear convolution.
    std::fill(hop_.get() + n_, hop_.get() + 2 * n_, 0.f);
    fft_->forward(hop_.get(), bins_.get());
    const std::complex<float>* k = kernel.spectrum.data();
    std::complex<float>* b = bins_.get();
    for (int i = 0; i <= n_; ++i) b[i] *= k[i];
    fft_->inverse(b, time_.get());
    const float scale = 1.f / float(2 * n_);
    const float* t = time_.get();
    for (int i = 0; i < 2 * n_; ++i) acc[i] += t[i] * scale;
  }
  int from = 0;
  // The first n_ / 2 results precede the first input frame. Dropping them keeps the named ring
  // aligned with the raw one, whose delay already includes the kernel's.
  if (skip_ > 0) {
    from = std::min(skip_, n_);
    skip_ -= from;
  }
  for (int i = from; i < n_; ++i) named_[namedTail_++ & namedMask_] = acc[i];
  // The second half is the tail that overlaps the next hop, so it moves to the front to be added
  // to.
  std::memmove(acc, acc + n_, sizeof(float) * std::size_t(n_));
  std::fill(acc + n_, acc + 2 * n_, 0.f);
  hopFill_ = 0;
}

void FftEqualiser::processFloats(float* block, int frames) {
  // Loaded once, so a whole block uses one kernel even if a setter publishes another meanwhile.
  const auto kernel = kernel_.load();
  const int c = channel_ == Channel::Left ? 0 : 1;
  for (int done = 0; done < frames;) {
    // Up to the end of the hop: in go the frames, out come as many, each with its processed sample.
    const int n = std::min(frames - done, n_ - hopFill_);
    float* f = block + 2 * done;
    for (int i = 0; i < n; ++i) {
      const unsigned at = (rawTail_ + unsigned(i)) & rawMask_;
      raw_[2 * at] = f[2 * i];
      raw_[2 * at + 1] = f[2 * i + 1];
      hop_[hopFill_ + i] = f[2 * i + c];
    }
    rawTail_ += unsigned(n);
    hopFill_ += n;
    // Has to run before the output loop, which may need the samples this hop adds. With n_ = 1024
    // and 1000 frames gathered, a block of 512 is split into 24 and 488.
    if (hopFill_ == n_) processHop(*kernel);
    for (int i = 0; i < n; ++i) {
      const unsigned at = (rawHead_ + unsigned(i)) & rawMask_;
      f[2 * i] = raw_[2 * at];
      f[2 * i + 1] = raw_[2 * at + 1];
      // Overwrites only the processed channel; the other keeps its delayed input from the raw
      // ring.
      f[2 * i + c] = named_[(namedHead_ + unsigned(i)) & namedMask_];
    }
    rawHead_ += unsigned(n);
    namedHead_ += unsigned(n);
    done += n;
  }
}

}  // namespace qelm
