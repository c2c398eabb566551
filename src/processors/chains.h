#pragma once
// The three processing chains, wired once: readers, gain and filter stages, the processors' hooks,
// the format converter, the metering stage and the ring buffer whose hook schedules the chain's
// control and display steps.

#include <QString>
#include <array>
#include <vector>

#include "audio/connector.h"
#include "audio/crossover.h"
#include "audio/fft_equaliser.h"
#include "audio/fir_bank.h"
#include "audio/fir_filter.h"
#include "audio/float_section.h"
#include "audio/mixer.h"
#include "audio/pass_through.h"
#include "audio/peak_detector.h"
#include "audio/volume.h"
#include "audio/wave_reader.h"

namespace qelm {

class Chain {
 public:
  virtual ~Chain() = default;
  // The readers that open the working copy (all of them for EQ and loudness, the active bands'
  // readers for the compressor). Kept as lists, so a seek on the pulling thread allocates nothing.
  const std::vector<WaveReader*>& activeReaders() const { return activeReaders_; }
  const std::vector<WaveReader*>& allReaders() const { return allReaders_; }
  // Every component the chain wired prepares for blocks of the spec (allocating), while idle.
  void prepare(const ProcessSpec& spec);
  const ProcessSpec& spec() const { return spec_; }
  // Clears the state of every component the chain wired so a run starts clean; allocates nothing.
  void resetComponents();

  // Opens the file in every active reader; false when it cannot be read (error()).
  bool open(const QString& path);
  void unload();
  void stopReaders();
  bool isOpen();
  QString error() const { return error_; }
  QString fileName();
  std::int64_t lengthFrames();
  std::int64_t positionFrames();
  std::int64_t lengthMs();
  std::int64_t positionMs();
  void seekFrames(std::int64_t frame);
  // Components that read ahead start again from the new position, at their next read.
  void afterSeek();

  RingBuffer ring;
  Connector* connector = nullptr;
  PeakDetector* peak = nullptr;
  PcmConverter* converter = nullptr;

 protected:
  std::vector<WaveReader*> activeReaders_, allReaders_;
  // Links a component to its input; both become members of the chain.
  void wire(AudioStage& stage, AudioSource& input);
  void wire(Mixer& mixer, int index, AudioSource& input);
  void wire(FirBank& bank, AudioSource& input);
  // The end every chain shares: the mix through the converter, the metering and the peak detector
  // into the ring.
  void wireOutput(AudioSource& mix, PcmConverter& converterStage, Connector& connectorStage, PeakDetector& peakStage);

 private:
  void adopt(AudioSource& member);
  std::vector<FirBank*> banks_;  // read ahead like stages with latency
  QString error_;
  ProcessSpec spec_;
  std::vector<AudioSource*> members_;
};

class EqChain : public Chain {
 public:
  EqChain();

  // Each channel through its own input gain (panned hard to its side) and equaliser, mixed again.
  // (Their component names were MMWaveFileL/R, Vl1/Vr1, EQl/EQr, WaveMixer1, MMDSPInterfaceEQ,
  // MMPCMConverter1, Connector, MMPeakDetect1.)
  WaveReader readerLeft, readerRight;
  Volume inputGainLeft, inputGainRight;
  FftEqualiser eqLeft{FftEqualiser::Channel::Left}, eqRight{FftEqualiser::Channel::Right};
  Mixer mixer;
  DspInterface hook;  // no processing of its own
  PcmConverter converterStage;
  Connector connectorStage;
  PeakDetector peakStage;
};

class CompressorChain : public Chain {
 public:
  static constexpr int kBands = 8;
  CompressorChain();
  // Band filters for n bands over the crossovers xo[1..n+1]: band k passes xo[k]..xo[k+1].
  void setupBands(int n, const std::array<double, 12>& xo);
  int activeBands() const { return bands_; }

  // One branch per band: reader, input gain, band filter and band hook; the bands are mixed in
  // two groups and then together, through the output gain. (Their component names were
  // MMWaveFileC1..8, Cv1..8, FIRFilter1..8, MMDSPInterface1..8, MMWaveMixer1..3, Coutvol1,
  // MMPCMConverter2, MMConnector1, MMPeakDetect2.)
  std::array<WaveReader, kBands> bandReaders;
  std::array<Volume, kBands> bandInputGains;  // the input level and balance faders; 0 outside the layout
  // Every active band reads the same file through the same input faders, so the bank filters the
  // stream of `bandReaders[0]` and `bandInputGains[0]` once per hop into every band (the other
  // readers follow the file and its position without being read). Its kernels are a linear-phase
  // crossover whose delay the bank compensates.
  FirBank bank;
  const Crossover& crossover() const { return crossover_; }
  // The hold of band k's level detector (1-based): one period of the lowest frequency the band
  // passes (its lower edge less the transition; 20 Hz for the lowest band).
  int holdFrames(int band) const { return holdFrames_[std::size_t(std::clamp(band, 1, kBands) - 1)]; }
  std::array<DspInterface, kBands> bandHooks;
  Mixer mixerBands1to4, mixerBands5to8, mixer;
  Volume outputGain;  // the output level and balance faders
  PcmConverter converterStage;
  Connector connectorStage;
  PeakDetector peakStage;

 private:
  int bands_ = 1;
  Crossover crossover_;
  std::array<int, kBands> holdFrames_{};
};

class LoudnessChain : public Chain {
 public:
  LoudnessChain();

  // (Their component names were MMWaveFileL1, LV1, Lv2..Lv4, LDSPinterface1, MMDSPL1, MMDSPL3,
  // LDSPL2, Lvolout1, MMPCMConverter3, MMConnector2, MMPeakDetect3.)
  WaveReader reader;
  Volume balanceStage;                           // panned by the balance faders
  FloatGain gainStage1, gainStage2, gainStage3;  // the gain fader's gain, split over three stages
  // The four loudness stages' hooks, in the order they process.
  FloatHook rmsLimiterHook, peakLimiterHook, tubeCompressorHook, brickwallHook;
  // The gains and the hooks on floats in one stage, so the limiters see the peaks a gain above
  // full scale makes; the section's output is the first 16-bit form after the gain.
  FloatSection limiterSection{{&gainStage1, &gainStage2, &gainStage3},
                              {&rmsLimiterHook, &peakLimiterHook, &tubeCompressorHook, &brickwallHook}};
  Volume outputGain;  // the output level and balance faders
  PcmConverter converterStage;
  Connector connectorStage;
  PeakDetector peakStage;
};

}  // namespace qelm
