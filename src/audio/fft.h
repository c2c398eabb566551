#pragma once
// FFTW3 single-precision real transforms. Plans are made once per size on first use (planning is
// not thread-safe in FFTW, so it is serialised); executing them is safe from any thread as long as
// the buffers come from fftBuffer().

#include <complex>
#include <memory>

namespace qelm {

struct FftBufferFree {
  void operator()(void* p) const;
};
template <class T>
using FftBuffer = std::unique_ptr<T[], FftBufferFree>;

FftBuffer<float> fftRealBuffer(int n);
FftBuffer<std::complex<float>> fftComplexBuffer(int n);

class RealFft {
 public:
  // Plans for size n (a power of two), shared by every user of that size.
  static const RealFft& forSize(int n);
  int size() const { return n_; }
  // in: n reals; out: n/2+1 bins (unscaled).
  void forward(float* in, std::complex<float>* out) const;
  // in: n/2+1 bins (destroyed); out: n reals, scaled by n.
  void inverse(std::complex<float>* in, float* out) const;

 private:
  explicit RealFft(int n);
  int n_;
  void* forward_;
  void* inverse_;
};

// FFTW3 single-precision complex transforms, planned once per size like RealFft.
class ComplexFft {
 public:
  static const ComplexFft& forSize(int n);
  int size() const { return n_; }
  // n bins in, n bins out (unscaled), into another buffer of fftComplexBuffer().
  void forward(std::complex<float>* in, std::complex<float>* out) const;
  void inverse(std::complex<float>* in, std::complex<float>* out) const;

 private:
  explicit ComplexFft(int n);
  int n_;
  void* forward_;
  void* inverse_;
};

}  // namespace qelm
