/*
 * Designs a symmetric FIR kernel from gain breakpoints and convolves stereo float blocks with it.
 * The methods that change the order or the breakpoints do so under the mutex, let go of it and
 * call rebuild(), which publishes a complete new kernel through an atomic shared pointer.
 * processFloats() loads that pointer once per block, so a whole block runs through one kernel even
 * if another is stored meanwhile. The history in x_ and the scratch buffer y_ belong to processing
 * and are not covered by the mutex.
 */
#include "audio/fir_filter.h"

#include <algorithm>
#include <cmath>

#include "core/target_clones.h"

namespace qelm {

FirFilter::FirFilter() {
  // Gives kernel_ its first value; processFloats() dereferences the pointer without a null check.
  rebuild();
  prepare(ProcessSpec{});
}

void FirFilter::prepareStage(const ProcessSpec& spec) {
  FloatStage::prepareStage(spec);
  // Sized for the longest kernel's history plus a full block, so a change of order needs no
  // allocation while processing.
  for (auto& x : x_) x.assign(std::size_t(kMaxOrder + spec.maxBlockFrames), 0.f);
  y_.assign(std::size_t(spec.maxBlockFrames), 0.f);
}

void FirFilter::clearFilters() {
  {
    std::lock_guard lock(mutex_);
    points_.clear();
  }
  // Called after the lock's scope has closed: rebuild() takes the same non-recursive mutex and
  // would deadlock otherwise.
  rebuild();
}

void FirFilter::addBreakpoint(double gainDb, double hz) {
  {
    std::lock_guard lock(mutex_);
    if (int(points_.size()) >= kMaxBreakpoints) return;
    // dB to linear amplitude: 20 dB becomes 10, 0 dB becomes 1.
    points_.push_back({hz, std::pow(10.0, gainDb / 20.0)});
  }
  rebuild();
}

void FirFilter::setOrder(int order) {
  {
    std::lock_guard lock(mutex_);
    order_ = std::clamp(order, 1, kMaxOrder);
  }
  rebuild();
}

void FirFilter::setResponse(int order, const std::vector<std::pair<double, double>>& gainDbAtHz) {
  {
    std::lock_guard lock(mutex_);
    order_ = std::clamp(order, 1, kMaxOrder);
    points_.clear();
    for (const auto& [gainDb, hz] : gainDbAtHz)
      if (int(points_.size()) < kMaxBreakpoints) points_.push_back({hz, std::pow(10.0, gainDb / 20.0)});
  }
  rebuild();
}

double FirFilter::amplitudeAt(double hz) const {
  std::lock_guard lock(mutex_);
  if (points_.empty()) return 1.0;
  // Below the first and above the last breakpoint the amplitude stays at that end's value.
  if (hz <= points_.front().first) return points_.front().second;
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const auto [f0, a0] = points_[i - 1];
    const auto [f1, a1] = points_[i];
    if (hz > f1) continue;
    if (f1 <= f0) return a0;  // a vertical edge: the frequency on it takes the first
    // Linear in amplitude, not in dB: between 1.0 at 100 Hz and 0.5 at 200 Hz, 150 Hz gives 1.0 -
    // 0.5 * 50 / 100 = 0.75.
    return a0 + (a1 - a0) * (hz - f0) / (f1 - f0);
  }
  return points_.back().second;
}

std::vector<float> FirFilter::taps() const {
  const auto k = kernel_.load();
  return k ? k->taps : std::vector<float>{1.f};
}

// Frequency sampling on a dense grid, then a Hamming window over the taps.
void FirFilter::rebuild() {
  int order;
  bool empty;
  {
    std::lock_guard lock(mutex_);
    order = order_;
    empty = points_.empty();
  }
  auto kernel = std::make_shared<Kernel>();
  kernel->taps.assign(std::size_t(order), 0.f);
  // The point of symmetry: tap 63 for 127 taps, but 1.5 for 4 taps. Offsets from it can therefore
  // end in a half, which is why they are doubled to whole numbers below.
  const double centre = (order - 1) / 2.0;
  if (empty) {
    // An odd order has a middle tap and becomes a pure delay. An even one has none, so the two
    // middle taps share the weight: order 4 gives 0, 0.5, 0.5, 0.
    if (order % 2)
      kernel->taps[std::size_t(order / 2)] = 1.f;
    else
      kernel->taps[std::size_t(order / 2)] = kernel->taps[std::size_t(order / 2 - 1)] = 0.5f;
  } else {
    constexpr int grid = 2048;
    // cos(pi k t / grid) for the tap offsets t, whole or half: cos(2 pi m / (4 grid)) with m = 2 k t.
    static const std::vector<double> cosines = [] {
      std::vector<double> c(4 * grid);
      for (int m = 0; m < 4 * grid; ++m) c[std::size_t(m)] = std::cos(2 * M_PI * m / (4 * grid));
      return c;
    }();
    std::vector<double> a(grid + 1);
    for (int k = 0; k <= grid; ++k) a[std::size_t(k)] = amplitudeAt(k * (kSampleRate / 2.0) / grid);
    for (int n = 0; n < order; ++n) {
      const double t = n - centre;
      const long twiceT = std::labs(std::lround(2 * t));
      // The first and last grid points count once, the ones between twice for their mirrored
      // negative frequencies; hence the division by 2 * grid. The modulo wraps the angle into the
      // one cosine period the table holds.
      double sum = a[0] + a[grid] * cosines[std::size_t((twiceT * grid) % (4 * grid))];
      for (long k = 1; k < grid; ++k) sum += 2 * a[std::size_t(k)] * cosines[std::size_t((k * twiceT) % (4 * grid))];
      // The window falls from 1 in the centre to 0.08 at the ends. A single tap would divide by
      // zero here, so it takes weight 1.
      const double w = order > 1 ? 0.54 - 0.46 * std::cos(2 * M_PI * n / (order - 1)) : 1.0;
      kernel->taps[std::size_t(n)] = float(sum / (2 * grid) * w);
    }
  }
  kernel_.store(std::move(kernel));
}

void FirFilter::resetStage() {
  for (auto& x : x_) std::fill(x.begin(), x.end(), 0.f);
}

QELM_TARGET_CLONES("arch=haswell", "default")
__attribute__((optimize("O3"))) void FirFilter::convolve(const float* taps, int tapCount, const float* x, float* y,
                                                         int n) {
  std::fill(y, y + n, 0.f);
  // Tap by tap over the whole block: independent outputs, so the inner loops vectorise. The kernel
  // is symmetric, so mirrored taps share one multiplication.
  const int half = tapCount / 2;
  int k = 0;
  // Two taps and their mirrors per pass over y. With 7 taps this loop does taps 0, 1, 5 and 6, the
  // next one 2 and 4, and the last step the middle tap 3.
  for (; k + 2 <= half; k += 2) {
    const float h0 = taps[k], h1 = taps[k + 1];
    const float *a0 = x + k, *b0 = x + tapCount - 1 - k;
    for (int i = 0; i < n; ++i) y[i] += h0 * (a0[i] + b0[i]) + h1 * (a0[i + 1] + b0[i - 1]);
  }
  for (; k < half; ++k) {
    const float h = taps[k];
    const float *a = x + k, *b = x + tapCount - 1 - k;
    for (int i = 0; i < n; ++i) y[i] += h * (a[i] + b[i]);
  }
  if (tapCount % 2) {
    const float h = taps[half];
    const float* a = x + half;
    for (int i = 0; i < n; ++i) y[i] += h * a[i];
  }
}

void FirFilter::processFloats(float* block, int frames) {
  const auto kernel = kernel_.load();
  const int tapCount = int(kernel->taps.size());
  // The new samples start right after the history, so another tap count shifts their place in x_
  // and the old contents no longer fit. A new kernel of the same length keeps the history.
  if (tapCount - 1 != history_) {
    resetStage();
    history_ = tapCount - 1;
  }
  if (!enabled_.load()) return;
  for (int c = 0; c < 2; ++c) {
    float* x = x_[c].data();
    for (int i = 0; i < frames; ++i) x[history_ + i] = block[2 * i + c];
    convolve(kernel->taps.data(), tapCount, x, y_.data(), frames);
    for (int i = 0; i < frames; ++i) block[2 * i + c] = y_[std::size_t(i)];
    // Moves the newest history_ samples to the front for the next block. The ranges overlap when
    // the block is shorter than the history; copying forwards to a lower address is fine with
    // that.
    std::copy(x + frames, x + frames + history_, x);
  }
}

}  // namespace qelm
