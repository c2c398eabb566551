// An independent meter of spectral shape for the reference-match bench: a Hann-windowed Welch
// power spectrum (8192 points, half overlap, the channels' powers summed), gathered into 1/6-octave
// bands from 40 Hz to 16 kHz. With two files it prints the shape distance: the mean |difference| of
// their band levels in dB after removing the mean difference (the level). Uses libsndfile and FFTW
// (single precision) only, nothing of the program's own analysis.
//   shape_meter A.wav [B.wav]
#include <fftw3.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kN = 8192;

std::vector<double> bands(const char* path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path, SFM_READ, &info);
  if (!f) {
    std::fprintf(stderr, "shape_meter: %s: %s\n", path, sf_strerror(nullptr));
    return {};
  }
  const int ch = info.channels;
  std::vector<double> power(kN / 2 + 1, 0.0), window(kN);
  for (int i = 0; i < kN; ++i) window[std::size_t(i)] = 0.5 - 0.5 * std::cos(2 * M_PI * i / kN);
  std::vector<float> all(std::size_t(info.frames) * std::size_t(ch));
  const sf_count_t frames = sf_readf_float(f, all.data(), info.frames);
  sf_close(f);
  float* in = fftwf_alloc_real(kN);
  fftwf_complex* out = fftwf_alloc_complex(kN / 2 + 1);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(kN, in, out, FFTW_ESTIMATE);
  long segments = 0;
  for (sf_count_t start = 0; start + kN <= frames; start += kN / 2, ++segments) {
    for (int c = 0; c < ch; ++c) {
      for (int i = 0; i < kN; ++i)
        in[i] = float(double(all[std::size_t((start + i) * ch + c)]) * window[std::size_t(i)]);
      fftwf_execute(plan);
      for (int k = 0; k <= kN / 2; ++k) power[std::size_t(k)] += double(out[k][0]) * out[k][0] + double(out[k][1]) * out[k][1];
    }
  }
  fftwf_destroy_plan(plan);
  fftwf_free(in);
  fftwf_free(out);
  std::vector<double> levels;
  const double binHz = double(info.samplerate) / kN;
  for (double centre = 40; centre <= 16000 * 1.001; centre *= std::pow(2.0, 1.0 / 6)) {
    const double lo = centre / std::pow(2.0, 1.0 / 12), hi = centre * std::pow(2.0, 1.0 / 12);
    double sum = 0;
    for (int k = int(std::ceil(lo / binHz)); k <= int(std::floor(hi / binHz)) && k <= kN / 2; ++k)
      sum += power[std::size_t(k)];
    levels.push_back(10 * std::log10(sum / double(std::max<long>(segments, 1)) + 1e-30));
  }
  return levels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: shape_meter A.wav [B.wav]\n");
    return 2;
  }
  const std::vector<double> a = bands(argv[1]);
  if (a.empty()) return 1;
  if (argc == 2) {
    for (double v : a) std::printf("%.2f ", v);
    std::printf("\n");
    return 0;
  }
  const std::vector<double> b = bands(argv[2]);
  if (b.size() != a.size()) return 1;
  double mean = 0;
  for (std::size_t i = 0; i < a.size(); ++i) mean += a[i] - b[i];
  mean /= double(a.size());
  double distance = 0;
  for (std::size_t i = 0; i < a.size(); ++i) distance += std::abs(a[i] - b[i] - mean);
  std::printf("%.2f\n", distance / double(a.size()));
  return 0;
}
