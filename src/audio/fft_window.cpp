/*
 * Maps window names to enum values by list position, and computes each window's shape from the
 * distance to its centre, scaled to peak there.
 */
#include "audio/fft_window.h"

#include <cmath>

namespace qelm {

QStringList fftWindowNames() {
  // The order must match FftWindow's enumerators, because fftWindowFromName casts the list index
  // straight to the enum.
  return {"Blackman", "Gaussian", "Hamming", "Hanning", "Parzen", "Rectangular", "Welch"};
}

FftWindow fftWindowFromName(const QString& name) {
  // The match is case-sensitive after trimming: " Welch " is found, "welch" falls back to Hamming.
  const int i = fftWindowNames().indexOf(name.trimmed());
  return i < 0 ? FftWindow::Hamming : FftWindow(i);
}

std::vector<float> windowValues(FftWindow window, int n) {
  std::vector<float> w(std::size_t(n), 1.f);
  const double half = n / 2.0;
  for (int m = 0; m < n; ++m) {
    // Dividing by n, not n - 1, puts the peak on a sample: for n = 8, x is pi at m = 4.
    const double x = 2 * M_PI * m / n;
    const double u = std::fabs(m - half) / half;  // 0 at the centre, 1 at the edge
    double v = 1;
    switch (window) {
      case FftWindow::Blackman:
        v = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
        break;
      case FftWindow::Gaussian:
        v = std::exp(-0.5 * (u / 0.4) * (u / 0.4));
        break;
      case FftWindow::Hamming:
        v = 0.54 - 0.46 * std::cos(x);
        break;
      case FftWindow::Hanning:
        v = 0.5 - 0.5 * std::cos(x);
        break;
      case FftWindow::Parzen:
        // Both pieces give 0.25 at u = 0.5, so the curve has no step.
        v = u <= 0.5 ? 1 - 6 * u * u * (1 - u) : 2 * std::pow(1 - u, 3);
        break;
      case FftWindow::Rectangular:
        v = 1;
        break;
      case FftWindow::Welch:
        v = 1 - u * u;
        break;
    }
    w[std::size_t(m)] = float(v);
  }
  // Exactly 1 at the centre, so a flat response is a pure delay.
  const float centre = w[std::size_t(n / 2)];
  for (float& v : w) v /= centre;
  return w;
}

}  // namespace qelm
