#pragma once
// The analysis windows of the FFT equaliser.

#include <QString>
#include <QStringList>
#include <vector>

namespace qelm {

enum class FftWindow { Blackman, Gaussian, Hamming, Hanning, Parzen, Rectangular, Welch };

QStringList fftWindowNames();
// Unknown names give Hamming, the equalisers' window as built.
FftWindow fftWindowFromName(const QString& name);
// n values centred on n/2, where the window is 1.
std::vector<float> windowValues(FftWindow window, int n);

}  // namespace qelm
