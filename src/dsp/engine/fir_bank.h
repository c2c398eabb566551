#pragma once
// A bank of FIR band filters over one stereo input, filtered by FFT convolution (overlap-save
// through FFTW): each input block is transformed once and shared by every band, then each band
// multiplies it by its kernel's spectrum and transforms back. Left and right travel together as the
// real and imaginary parts of one complex transform (the kernels are real, so the two never mix),
// which keeps the samples interleaved from input to output. The result equals the direct-form
// convolution of FirFilter within float rounding.
//
// Each band hands out its filtered blocks as an audio source of its own. The band sources must be
// read in step, one block of at most kBlockFrames frames each, as the chain's mixers read them:
// a band that asks again after taking the current block makes the bank pull and filter the next
// input block for every band.
//
// Lifecycle: setKernels() prepares (allocates, plans) and must not overlap a read; read() of a
// band allocates nothing and takes no lock; reset() forgets the history.

#include <array>
#include <vector>

#include "dsp/engine/audio_source.h"
#include "dsp/engine/fft.h"

namespace qelm {

class FirBank {
 public:
  static constexpr int kMaxBands = 8;

  FirBank();
  FirBank(const FirBank&) = delete;
  FirBank& operator=(const FirBank&) = delete;

  void setInput(AudioSource* input) { input_ = input; }
  // Bands 0..count-1 filter with their kernels (an empty kernel passes the input unchanged);
  // bands from count on are silent: they hand out nothing.
  void setKernels(const std::array<std::vector<float>, kMaxBands>& kernels, int count);
  int bandCount() const { return count_; }
  int fftSize() const { return n_; }

  AudioSource& band(int index) { return bands_[std::size_t(index)]; }

  void reset();

 private:
  class Band : public AudioSource {
   public:
    int read(Sample* out, int frames) override;
    FirBank* bank = nullptr;
    int index = 0;
    bool taken = true;  // this band has handed out the current block
  };
  int readBand(int index, Sample* out, int frames);
  // Pulls the next input block and filters it into every band's block.
  void filterNextBlock(int frames);

  AudioSource* input_ = nullptr;
  std::array<Band, kMaxBands> bands_;
  int count_ = 0;
  int n_ = 0;        // FFT size
  int history_ = 0;  // longest kernel - 1
  const ComplexFft* fft_ = nullptr;
  std::array<bool, kMaxBands> passThrough_{};
  std::array<FftBuffer<std::complex<float>>, kMaxBands> kernelSpectra_;
  FftBuffer<std::complex<float>> time_;  // (left, right) frames: history, then the new block
  FftBuffer<std::complex<float>> spectrum_, product_, result_;
  std::vector<Sample> inputBlock_;
  std::array<std::vector<Sample>, kMaxBands> blocks_;
  int blockFrames_ = 0;
};

}  // namespace qelm
