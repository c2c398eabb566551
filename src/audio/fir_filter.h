#pragma once
// Linear-phase FIR filter for both channels of a stereo stream. The response is a list of
// breakpoints (gain in dB at a frequency, at most 256, ascending): amplitudes are joined by
// straight lines, and the symmetric kernel has as many taps as the order. With no breakpoints, or
// disabled, the audio passes unchanged.

#include <memory>
#include <mutex>
#include <vector>

#include "audio/audio_source.h"

namespace qelm {

class FirFilter : public FloatStage {
 public:
  static constexpr int kMaxBreakpoints = 256;
  static constexpr int kMaxOrder = 1023;

  FirFilter();

  void clearFilters();
  void addBreakpoint(double gainDb, double hz);
  void setOrder(int order);
  // The order and the whole breakpoint list (gain in dB, frequency in Hz) with one kernel design.
  void setResponse(int order, const std::vector<std::pair<double, double>>& gainDbAtHz);
  int order() const { return order_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_.load(); }

  // The amplitude the breakpoint list asks for at `hz`.
  double amplitudeAt(double hz) const;
  std::vector<float> taps() const;

  // Convolves n samples of x (which holds tapCount - 1 samples of history in front) into y with a
  // symmetric kernel.
  static void convolve(const float* taps, int tapCount, const float* x, float* y, int n);

 protected:
  void prepareStage(const ProcessSpec& spec) override;
  void resetStage() override;
  void processFloats(float* block, int frames) override;

 private:
  struct Kernel {
    std::vector<float> taps;
  };
  void rebuild();

  mutable std::mutex mutex_;
  std::vector<std::pair<double, double>> points_;  // (hz, amplitude)
  int order_ = 127;
  std::atomic<bool> enabled_{true};
  std::atomic<std::shared_ptr<const Kernel>> kernel_;

  // Processing state of the pulling thread.
  int history_ = 0;  // taps - 1 of the kernel the history belongs to
  std::vector<float> x_[2], y_;
};

}  // namespace qelm
