#pragma once
// A bank of FIR band filters over one stereo input, filtered by FFT convolution (overlap-save
// through FFTW): each input block is transformed once and shared by every band, then each band
// multiplies it by its kernel's spectrum and transforms back. Left and right travel together as the
// real and imaginary parts of one complex transform (the kernels are real, so the two never mix),
// which keeps the samples interleaved from input to output. The result equals the direct-form
// convolution of FirFilter within float rounding.
//
// The bank may compensate a delay common to its kernels (a linear-phase bank's (taps - 1) / 2): it
// then reads that many frames ahead, drops the first filtered frames and feeds as many silent
// frames after the input's end, so every band is sample-aligned with the input and as long as it.
// Long kernels are filtered in hops of several blocks, so a transform serves more frames than its
// history; the band stage still sees blocks of at most the prepared size.
//
// Each band hands out its filtered blocks as an audio source of its own. The band sources must be
// read in step, the same number of frames from each, as the chain's mixers read them: a round of
// reads hands out the next frames of the current block, and a band that asks again after taking
// its part starts the next round. The bank always pulls and filters whole blocks of the prepared
// size (fewer only at the input's end), so what comes out does not depend on how it is read.
//
// A band stage (the compressor's band routine) can run inside the bank on the filtered blocks of
// a group of up to four bands together, so it can take them side by side. The groups of a block
// are then shared between the pulling thread and one helper thread, so a render uses two cores:
// both take an untaken group (each its own first), filter its bands and stage them, until none is
// left, so a helper that is not scheduled costs nothing but its help. Each group is touched by one
// thread only, and the pulling thread waits for the groups in work before it hands anything out,
// so the output is the same as band after band.
//
// With a band stage the next hop is also filtered ahead, while the chain takes the current one:
// after a hop the pulling thread peeks at the input's next frames (AudioSource::peek, which
// consumes nothing) and the helper filters them into every band. When that hop is due, the input
// is read as always and the filtering done ahead serves only if what was read equals what was
// peeked (nothing was sought, no gain changed, no reset came between); otherwise the hop is
// filtered anew. The band stage itself always runs when its hop is due, after the chain has taken
// the hop before, so it sees every setting that hop left.
//
// Lifecycle: prepare(), setKernels() and setBandStage() allocate and plan, and must not overlap a
// read; read() of a band allocates nothing and takes no lock; reset() forgets the history. The band
// sources pass prepare() and reset() on to the bank, so a chain that prepares or resets its
// members reaches the bank through each band.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "audio/audio_source.h"
#include "audio/fft.h"

namespace qelm {

class FirBank {
 public:
  static constexpr int kMaxBands = 8;

  FirBank();
  ~FirBank();
  FirBank(const FirBank&) = delete;
  FirBank& operator=(const FirBank&) = delete;

  void setInput(AudioSource* input) { input_ = input; }
  // Bands 0..count-1 filter with their kernels (an empty kernel passes the input unchanged);
  // bands from count on are silent: they hand out nothing. `latency` frames of delay common to the
  // kernels are compensated.
  void setKernels(const std::array<std::vector<float>, kMaxBands>& kernels, int count, int latency = 0);
  int bandCount() const { return count_; }
  int fftSize() const { return n_; }
  int hopFrames() const { return hop_; }
  int latency() const { return latency_; }
  // Any thread: the history is forgotten and the read-ahead starts again at the next round (after
  // a seek of the input).
  void requestReset() { resetRequested_ = true; }

  AudioSource& band(int index) { return bands_[std::size_t(index)]; }

  // stage(first, bands, count, frames) runs on the filtered blocks of bands first .. first+count-1
  // (bands[i] holds band first+i's frames), in pieces of at most the prepared block size, on either
  // thread; beforeBands() runs first, once per hop, on the pulling thread. An empty stage hands out
  // the filtered blocks as they are.
  static constexpr int kGroup = 4;
  using BandStage = std::function<void(int first, Sample* const* bands, int count, int frames)>;
  void setBandStage(BandStage stage, std::function<void()> beforeBands = {});

  void prepare(const ProcessSpec& spec);
  void reset();

 private:
  class Band : public AudioSource {
   public:
    int read(Sample* out, int frames) override;
    void prepare(const ProcessSpec& spec) override { bank->prepare(spec); }
    void reset() override { bank->reset(); }
    FirBank* bank = nullptr;
    int index = 0;
    bool taken = true;  // this band has handed out its part of the current round
  };
  int readBand(int index, Sample* out, int frames);
  // Pulls the next hop of input and filters it into every band's block; false when the input and
  // the silent tail have nothing more.
  bool filterNextBlock();
  // Buffers for the spec, the hop and the kernels (allocating).
  void plan();
  // Filters one band of a hop (`input`, its transform `spectrum`) into `frames` frames at `dst`,
  // with the transform buffers of one lane.
  void filterBand(int k, int lane, const std::complex<float>* spectrum, const Sample* input, Sample* dst, int frames);
  // Filters (or takes from the hop filtered ahead) and stages bands first .. first+count-1 of the
  // current block with the buffers of one lane.
  void filterGroup(int first, int count, int lane, int frames);
  // Takes untaken groups of the current block until none is left.
  void takeGroups(int lane);
  // Takes untaken parts of the hop filtered ahead (its transform first, then its bands).
  void takeAhead(int lane);
  // Once a hop is read: peeks at the next one and offers it to the helper; its history is the
  // current transform input's from `historyAt` on.
  void offerAhead(int historyAt);
  // Waits until the hop offered ahead is filtered, helping with it; then it is no longer offered.
  void settleAhead();
  void helperLoop();
  void stopHelper();

  AudioSource* input_ = nullptr;
  ProcessSpec spec_;
  std::array<std::vector<float>, kMaxBands> kernels_;
  std::array<Band, kMaxBands> bands_;
  int count_ = 0;
  int n_ = 0;        // FFT size
  int history_ = 0;  // longest kernel - 1
  int hop_ = 0;      // input frames per transform: whole blocks, at least the history
  int latency_ = 0;  // the compensated delay
  int lead_ = 0;     // filtered frames still to drop
  int tail_ = 0;     // silent frames still to feed after the input's end
  bool inputEnded_ = false;
  std::atomic<bool> resetRequested_{false};
  const ComplexFft* fft_ = nullptr;
  std::array<bool, kMaxBands> passThrough_{};
  std::array<FftBuffer<std::complex<float>>, kMaxBands> kernelSpectra_;
  FftBuffer<std::complex<float>> time_;  // (left, right) frames: history, then the new block
  FftBuffer<std::complex<float>> spectrum_;
  struct Lane {
    FftBuffer<std::complex<float>> product, result;
  };
  std::array<Lane, 2> lanes_;  // 0: the pulling thread, 1: the helper
  BandStage stage_;
  std::function<void()> beforeBands_;
  std::thread helper_;
  std::atomic<unsigned> job_{0};  // blocks offered to the helper
  // The block's generation (high half) and a bit for each group taken (low half).
  std::atomic<std::uint64_t> taken_{0};
  std::atomic<int> finished_{0};  // groups of the current block done
  // The hop filtered ahead: what the input's peek handed out, the transform's input (the history,
  // then those frames), its spectrum and every band's filtered frames (after a block's room).
  struct Ahead {
    std::vector<Sample> input;
    FftBuffer<std::complex<float>> time, spectrum;
    std::array<std::vector<Sample>, kMaxBands> bands;
    int frames = 0;
    int historyAt = 0;
    bool offered = false;  // a job is out (or done and not yet taken up)
    bool usable = false;   // during the groups of a block: its bands come from here
  } ahead_;
  // Its generation (high half), bit 0 for the transform and bit 1 + k for band k taken.
  std::atomic<std::uint64_t> aheadTaken_{0};
  std::atomic<unsigned> aheadTransformed_{0};  // the generation whose transform is done
  std::atomic<int> aheadFinished_{0};          // bands of it filtered
  std::atomic<bool> quit_{false};
  int jobFrames_ = 0;
  std::vector<Sample> inputBlock_;
  std::array<std::vector<Sample>, kMaxBands> blocks_;  // the current round's frames of each band
  int blockFrames_ = 0;
  int offset_ = 0;       // where the current round starts in the block
  int roundFrames_ = 0;  // frames each band hands out in the current round
  int fillAt_ = 0;       // where the newest filtered block starts in the bands' blocks
};

}  // namespace qelm
