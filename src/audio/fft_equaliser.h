#pragma once
// FFT equaliser for one channel of a stereo stream (the other channel passes unchanged). The
// filter items set the gain of FFT bins; from that response a linear-phase kernel of the FFT
// length is made with the chosen window and applied by overlap-add convolution. The kernel's delay
// is taken back by reading ahead (the stage's latency, which the driver reads ahead), so output
// frame i belongs to input frame i: a flat response returns the input.

#include <QString>
#include <atomic>
#include <complex>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/audio_source.h"
#include "audio/fft.h"
#include "audio/fft_window.h"

namespace qelm {

struct EqFilterItem {
  bool enabled = true;
  double gainDb = 0;
  double highHz = 0;
  double lowHz = 0;
  bool operator==(const EqFilterItem&) const = default;
};

class FftEqualiser : public FloatStage {
 public:
  enum class Channel { Left, Right };
  static constexpr int kMaxLength = 4096;

  explicit FftEqualiser(Channel channel = Channel::Left);
  ~FftEqualiser() override;

  // Settings and the filter list (window thread). Every change rebuilds the response.
  void setChannel(Channel channel) { channel_ = channel; }
  void setFftLength(int length);  // clamped to 8..4096, rounded down to a power of two
  int fftLength() const { return length_; }
  void setWindow(FftWindow window);
  FftWindow window() const { return window_; }
  void clearFilters();
  void addFilter(bool enabled, double gainDb, double highHz, double lowHz);
  void setFilterGain(int index, double gainDb);
  void setFilters(const std::vector<EqFilterItem>& items);  // one rebuild for the whole list
  // Length, window and list at once: one rebuild, none when nothing changed.
  void setFilters(int length, FftWindow window, const std::vector<EqFilterItem>& items);
  int filterCount() const;
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_.load(); }

  // Gain in dB of each bin 0..length/2 as the items set it.
  std::vector<double> binGainsDb() const;
  static double binWidth(int length) { return double(kSampleRate) / length; }

  // A hop of n frames is filtered once it is complete, so output frame i waits for input frame
  // i + n / 2 rounded up to the end of its hop. A new FFT length takes effect at reset().
  int latency() const override { return latency_.load(); }

 protected:
  void prepareStage(const ProcessSpec& spec) override;
  void resetStage() override;
  void processFloats(float* block, int frames) override;

 private:
  struct Kernel {
    int length = 0;
    const RealFft* fft = nullptr;               // of size 2 × length
    std::vector<std::complex<float>> spectrum;  // of the 2 × length transform
  };
  void rebuild();
  void processHop(const Kernel& kernel);

  Channel channel_;
  mutable std::mutex listMutex_;
  std::vector<EqFilterItem> items_;
  int length_ = 4096;
  FftWindow window_ = FftWindow::Hamming;
  std::atomic<bool> enabled_{true};
  std::atomic<std::shared_ptr<const Kernel>> kernel_;

  // Processing state, touched only by the reading thread; allocated for the longest FFT.
  int n_ = 0;                    // running FFT length (hop), the kernel has n_ taps centred on n_ / 2
  std::atomic<int> latency_{0};  // 3 n_ / 2 - 1; a chain asks from another thread after a seek
  const RealFft* fft_ = nullptr;
  FftBuffer<float> hop_, accum_, time_;
  FftBuffer<std::complex<float>> bins_;
  int hopFill_ = 0;
  int skip_ = 0;
  // Rings (power-of-two sizes) of what waits to go out: the input frames, and the processed samples
  // of the named channel. Each starts with the latency's silence.
  std::vector<float> raw_, named_;
  unsigned rawMask_ = 0, namedMask_ = 0;
  unsigned rawHead_ = 0, rawTail_ = 0, namedHead_ = 0, namedTail_ = 0;
};

}  // namespace qelm
