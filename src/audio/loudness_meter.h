#pragma once
// Integrated loudness (EBU R128, ITU-R BS.1770-4): K-weighting (a high shelf, then a high-pass),
// the mean square of each channel over 400 ms blocks every 100 ms, channel weights (1 for the
// front, 1.41 for the surround channels, none for the LFE; a single channel counts twice, as
// dual mono), then the absolute gate at -70 LUFS and the relative gate 10 LU below the loudness
// of the blocks that passed it. A stereo signal is filtered with both channels in one vector.
//
// Use: one meter per signal, add() its interleaved frames in order (any block sizes), read lufs()
// at any time. Nothing allocates in add() but the list of block energies (one value per 100 ms).
#include <cstdint>
#include <vector>

namespace qelm {

class LoudnessMeter {
 public:
  // Any channel count from 1 and any rate from 8000 Hz; channels in the usual order (L R C LFE
  // Ls Rs; with 4: L R Ls Rs; with 5: L R C Ls Rs).
  LoudnessMeter(int channels, int rate);

  // Samples scaled to ±1.
  void add(const float* interleaved, long frames);
  // 16-bit samples, scaled by 1/32768.
  void add(const std::int16_t* interleaved, long frames);

  // LUFS; at least -70 (silence, or less than one 400 ms block).
  double lufs() const;

  int channels() const { return channels_; }

 private:
  struct Biquad {
    double b0, b1, b2, a1, a2;
  };
  template <class V>
  static V weighted(V x, const Biquad& shelf, const Biquad& highPass, V& s1, V& s2, V& h1, V& h2);
  template <class T>
  void addFrames(const T* interleaved, long frames, double scale);
  template <class T>
  void filterStereo(const T* in, long frames, double scale);
  template <class T>
  void filterAny(const T* in, long frames, double scale);
  void endHop();

  int channels_;
  Biquad shelf_{}, highPass_{};
  std::vector<double> weights_;
  // Per channel: the two sections' states (two values each) and the squares summed this hop.
  std::vector<double> state_, sums_;
  long hopFrames_ = 0, inHop_ = 0;
  // The weighted energy of each 100 ms hop; a block is four hops.
  std::vector<double> hops_;
};

}  // namespace qelm
