/*
 * Wraps FFTW plans that are made once on scratch buffers and then run on the callers' own buffers.
 * forSize() finds or makes the plan pair for a size under one lock; forward() and inverse() take
 * no lock and keep no data between calls. FFTW requires such buffers to be aligned like those
 * planned with, which is why the scratch and working buffers come from the same allocators.
 */
#include "audio/fft.h"

#include <fftw3.h>

#include <map>
#include <mutex>

namespace qelm {

void FftBufferFree::operator()(void* p) const { fftwf_free(p); }

// Zeroed because fftwf_malloc() leaves memory uninitialised; callers rely on this for padding.
FftBuffer<float> fftRealBuffer(int n) {
  auto* p = static_cast<float*>(fftwf_malloc(sizeof(float) * std::size_t(n)));
  std::fill(p, p + n, 0.f);
  return FftBuffer<float>(p);
}

FftBuffer<std::complex<float>> fftComplexBuffer(int n) {
  auto* p = static_cast<std::complex<float>*>(fftwf_malloc(sizeof(std::complex<float>) * std::size_t(n)));
  std::fill(p, p + n, std::complex<float>());
  return FftBuffer<std::complex<float>>(p);
}

namespace {
// A single mutex for both transform classes, since FFTW's planner state is shared between them. A
// function-local static is ready even for a call during static initialisation.
std::mutex& planMutex() {
  static std::mutex m;
  return m;
}

// One plan per kind and size, made on first use and kept for the run.
template <class Fft, class Make>
const Fft& cachedPlan(int n, Make make) {
  std::lock_guard lock(planMutex());
  // Each instantiation has its own map, so real and complex plans of one size do not collide.
  // Entries are never erased, so the returned references stay valid while the map grows.
  static std::map<int, std::unique_ptr<Fft>> plans;
  auto& p = plans[n];
  if (!p) p.reset(make(n));
  return *p;
}
}  // namespace

RealFft::RealFft(int n) : n_(n) {
  FftBuffer<float> r = fftRealBuffer(n);
  FftBuffer<std::complex<float>> c = fftComplexBuffer(n / 2 + 1);
  auto* fc = reinterpret_cast<fftwf_complex*>(c.get());
  // FFTW_ESTIMATE plans without running trial transforms. The scratch buffers are freed on return,
  // so the plans may only be run through the new-array execute calls, with input and output in
  // separate buffers as here.
  forward_ = fftwf_plan_dft_r2c_1d(n, r.get(), fc, FFTW_ESTIMATE);
  inverse_ = fftwf_plan_dft_c2r_1d(n, fc, r.get(), FFTW_ESTIMATE);
}

const RealFft& RealFft::forSize(int n) {
  // The lambda can reach the private constructor because it is written inside a member;
  // std::make_unique could not.
  return cachedPlan<RealFft>(n, [](int m) { return new RealFft(m); });
}

void RealFft::forward(float* in, std::complex<float>* out) const {
  fftwf_execute_dft_r2c(static_cast<fftwf_plan>(forward_), in, reinterpret_cast<fftwf_complex*>(out));
}

void RealFft::inverse(std::complex<float>* in, float* out) const {
  fftwf_execute_dft_c2r(static_cast<fftwf_plan>(inverse_), reinterpret_cast<fftwf_complex*>(in), out);
}

ComplexFft::ComplexFft(int n) : n_(n) {
  FftBuffer<std::complex<float>> a = fftComplexBuffer(n), b = fftComplexBuffer(n);
  auto* fa = reinterpret_cast<fftwf_complex*>(a.get());
  auto* fb = reinterpret_cast<fftwf_complex*>(b.get());
  forward_ = fftwf_plan_dft_1d(n, fa, fb, FFTW_FORWARD, FFTW_ESTIMATE);
  inverse_ = fftwf_plan_dft_1d(n, fa, fb, FFTW_BACKWARD, FFTW_ESTIMATE);
}

const ComplexFft& ComplexFft::forSize(int n) {
  return cachedPlan<ComplexFft>(n, [](int m) { return new ComplexFft(m); });
}

void ComplexFft::forward(std::complex<float>* in, std::complex<float>* out) const {
  fftwf_execute_dft(static_cast<fftwf_plan>(forward_), reinterpret_cast<fftwf_complex*>(in),
                    reinterpret_cast<fftwf_complex*>(out));
}

// Also unscaled: forward() followed by inverse() multiplies the data by n.
void ComplexFft::inverse(std::complex<float>* in, std::complex<float>* out) const {
  fftwf_execute_dft(static_cast<fftwf_plan>(inverse_), reinterpret_cast<fftwf_complex*>(in),
                    reinterpret_cast<fftwf_complex*>(out));
}

}  // namespace qelm
