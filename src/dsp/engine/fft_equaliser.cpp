/*
 * Equalises one channel of a stereo stream by overlap-add FFT convolution and carries the other
 * along unchanged. The setters edit a filter list under a lock, then rebuild() turns the list into
 * a kernel and publishes it as a shared pointer. read() gathers input into hops of n_ samples,
 * processHop() convolves each full hop, and read() pairs the results with the raw frames queued
 * beside them. The kernel's delay of n_ / 2 samples is dropped at the start and flushed with zeros
 * at the end, so the output keeps the input's alignment.
 */
#include "dsp/engine/fft_equaliser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qelm {

namespace {
// Rounds down after clamping, so 100 gives 64 and anything under 8 gives 8.
int powerOfTwoLength(int length) {
  length = std::clamp(length, 8, FftEqualiser::kMaxLength);
  int p = 8;
  while (p * 2 <= length) p *= 2;
  return p;
}
}  // namespace

FftEqualiser::FftEqualiser(Channel channel) : channel_(channel) {
  rebuild();
  configure(length_);
}

FftEqualiser::~FftEqualiser() = default;

void FftEqualiser::setFftLength(int length) {
  {
    std::lock_guard lock(listMutex_);
    length_ = powerOfTwoLength(length);
  }
  // rebuild() takes listMutex_ itself, so the scope above must end first. The streaming buffers
  // keep their old size until reset() adopts the new kernel's length.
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

int FftEqualiser::filterCount() const {
  std::lock_guard lock(listMutex_);
  return int(items_.size());
}

// Enabled items are applied in list order and set the gain instead of adding to it: where two
// ranges overlap, the later item wins. Both edges are inclusive after truncation, so with bins 10
// Hz wide a range of 95 to 120 Hz covers bins 9 to 12.
std::vector<double> FftEqualiser::binGainsDb() const {
  std::lock_guard lock(listMutex_);
  const int bins = length_ / 2 + 1;
  std::vector<double> gains(std::size_t(bins), 0.0);
  const double width = binWidth(length_);
  for (const EqFilterItem& item : items_) {
    if (!item.enabled) continue;
    const int first = std::max(0, int(std::trunc(item.lowHz / width)));
    const int last = std::min(bins - 1, int(std::trunc(item.highHz / width)));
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
  for (int b = 0; b <= n / 2; ++b) response[b] = float(std::pow(10.0, gains[std::size_t(b)] / 20.0));
  FftBuffer<float> impulse = fftRealBuffer(2 * n);
  small.inverse(response.get(), impulse.get());
  const std::vector<float> w = windowValues(window, n);
  FftBuffer<float> taps = fftRealBuffer(2 * n);
  // The rotation moves time zero to the middle tap: for n = 8, taps[4] takes impulse[0] and
  // taps[0] takes impulse[4]. This makes the filter causal at the cost of n / 2 samples of delay.
  for (int m = 0; m < n; ++m) taps[m] = impulse[(m - n / 2 + n) % n] / float(n) * w[std::size_t(m)];
  FftBuffer<std::complex<float>> spectrum = fftComplexBuffer(n + 1);
  big.forward(taps.get(), spectrum.get());
  auto kernel = std::make_shared<Kernel>();
  kernel->length = n;
  kernel->spectrum.assign(spectrum.get(), spectrum.get() + n + 1);
  kernel_.store(std::move(kernel));
}

void FftEqualiser::configure(int length) {
  n_ = length;
  fft_ = &RealFft::forSize(2 * n_);
  hop_ = fftRealBuffer(2 * n_);
  accum_ = fftRealBuffer(2 * n_);
  time_ = fftRealBuffer(2 * n_);
  bins_ = fftComplexBuffer(n_ + 1);
  named_.assign(std::size_t(2 * n_ + kBlockFrames), 0.f);
  raw_.assign(std::size_t(2 * (2 * n_ + 2 * kBlockFrames)), 0);
  hopFill_ = 0;
  // The first n_ / 2 output samples are only the kernel's delay; processHop() discards them.
  skip_ = n_ / 2;
  inputEnded_ = false;
  zerosToFeed_ = 0;
  namedHead_ = namedTail_ = rawHead_ = rawTail_ = 0;
}

void FftEqualiser::reset() {
  const auto kernel = kernel_.load();
  configure(kernel ? kernel->length : n_);
}

void FftEqualiser::processHop(const Kernel& kernel) {
  float* acc = accum_.get();
  // The buffers and fft_ fit n_ alone, so a kernel of another length cannot be applied before a
  // reset.
  if (!enabled_.load() || kernel.length != n_) {
    // Passing unchanged keeps the same delay as the kernel, so switching is seamless.
    for (int i = 0; i < n_; ++i) acc[n_ / 2 + i] += hop_[i];
  } else {
    // Zero padding keeps the convolution linear: n_ samples through n_ taps give 2 * n_ - 1
    // results, which fit the transform without wrapping round.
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
  // Makes room at the end of named_ before up to n_ samples are appended.
  compact();
  int from = 0;
  if (skip_ > 0) {
    from = std::min(skip_, n_);
    skip_ -= from;
  }
  // The first half of acc is final now; the second half still needs the next hop's contribution,
  // so it moves to the front below.
  for (int i = from; i < n_; ++i) named_[namedTail_++] = acc[i];
  std::memmove(acc, acc + n_, sizeof(float) * std::size_t(n_));
  std::fill(acc + n_, acc + 2 * n_, 0.f);
  hopFill_ = 0;
}

void FftEqualiser::compact() {
  if (namedHead_ > 0) {
    std::copy(named_.begin() + long(namedHead_), named_.begin() + long(namedTail_), named_.begin());
    namedTail_ -= namedHead_;
    namedHead_ = 0;
  }
  if (rawHead_ > 0) {
    std::copy(raw_.begin() + long(rawHead_), raw_.begin() + long(rawTail_), raw_.begin());
    rawTail_ -= rawHead_;
    rawHead_ = 0;
  }
}

int FftEqualiser::read(Sample* out, int frames) {
  // The exchange clears the request as it is read, so each one is served once, between reads and
  // never in the middle of a hop.
  if (resetRequested_.exchange(false)) reset();
  const auto kernel = kernel_.load();
  const int c = channel_ == Channel::Left ? 0 : 1;
  int produced = 0;
  while (produced < frames) {
    // A frame can leave only when both its raw pair and its equalised sample are there. At the end
    // this also cuts off the surplus from the padded last hop.
    const int ready = int(std::min(namedTail_ - namedHead_, (rawTail_ - rawHead_) / 2));
    if (ready > 0) {
      const int n = std::min(ready, frames - produced);
      for (int i = 0; i < n; ++i) {
        Sample* f = out + 2 * (produced + i);
        f[0] = raw_[rawHead_ + 2 * std::size_t(i)];
        f[1] = raw_[rawHead_ + 2 * std::size_t(i) + 1];
        f[c] = clipSample(named_[namedHead_ + std::size_t(i)]);
      }
      namedHead_ += std::size_t(n);
      rawHead_ += 2 * std::size_t(n);
      produced += n;
      continue;
    }
    if (inputEnded_ && zerosToFeed_ == 0 && hopFill_ == 0) break;
    if (!inputEnded_) {
      // Never pulls past the end of the current hop, so hopFill_ cannot exceed n_.
      const int space = n_ - hopFill_;
      const int want = std::min(space, kBlockFrames);
      const int got = pull(block_, want);
      compact();
      std::copy(block_, block_ + 2 * got, raw_.begin() + long(rawTail_));
      rawTail_ += 2 * std::size_t(got);
      for (int i = 0; i < got; ++i) hop_[hopFill_ + i] = block_[2 * i + c];
      hopFill_ += got;
      // A short pull counts as the end of the input until the next reset. The n_ / 2 zeros push
      // the last real samples out through the kernel's delay.
      if (got < want) {
        inputEnded_ = true;
        zerosToFeed_ = n_ / 2;
      }
    } else {
      const int z = std::min(zerosToFeed_, n_ - hopFill_);
      std::fill(hop_.get() + hopFill_, hop_.get() + hopFill_ + z, 0.f);
      hopFill_ += z;
      zerosToFeed_ -= z;
      // processHop() takes whole hops only, so the last one is filled up with silence.
      if (zerosToFeed_ == 0 && hopFill_ > 0) {
        std::fill(hop_.get() + hopFill_, hop_.get() + n_, 0.f);
        hopFill_ = n_;
      }
    }
    if (hopFill_ == n_) processHop(*kernel);
  }
  return produced;
}

}  // namespace qelm
