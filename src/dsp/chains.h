#pragma once
// The three processing chains, wired once: readers, gain and filter stages, the processors' hooks,
// the format converter, the metering stage and the ring buffer whose hook schedules the chain's
// control and display steps.

#include <QString>
#include <array>
#include <vector>

#include "dsp/engine/connector.h"
#include "dsp/engine/fft_equaliser.h"
#include "dsp/engine/fir_bank.h"
#include "dsp/engine/fir_filter.h"
#include "dsp/engine/mixer.h"
#include "dsp/engine/pass_through.h"
#include "dsp/engine/peak_detector.h"
#include "dsp/engine/volume.h"
#include "dsp/engine/wave_reader.h"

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
  QString error_;
  ProcessSpec spec_;
  std::vector<AudioSource*> members_;
};

class EqChain : public Chain {
 public:
  EqChain();

  WaveReader MMWaveFileL, MMWaveFileR;
  Volume Vl1, Vr1;
  FftEqualiser EQl{FftEqualiser::Channel::Left}, EQr{FftEqualiser::Channel::Right};
  Mixer WaveMixer1;
  DspInterface MMDSPInterfaceEQ;
  PcmConverter MMPCMConverter1;
  Connector Connector_;
  PeakDetector MMPeakDetect1;
};

class CompressorChain : public Chain {
 public:
  static constexpr int kBands = 8;
  CompressorChain();
  // Band filters for n bands over the crossovers xo[1..n+1]: band k passes xo[k]..xo[k+1].
  void setupBands(int n, const std::array<double, 12>& xo);
  int activeBands() const { return bands_; }

  std::array<WaveReader, kBands> MMWaveFileC;
  std::array<Volume, kBands> Cv;
  // The band filters' responses. Every active band reads the same file through the same input
  // faders, so the bank filters the stream of `MMWaveFileC[0]` and `Cv[0]` once per block into
  // every band (the other readers follow the file and its position without being read).
  std::array<FirFilter, kBands> FIRFilter;
  FirBank bank;
  std::array<DspInterface, kBands> MMDSPInterface;
  Mixer MMWaveMixer1, MMWaveMixer2, MMWaveMixer3;
  Volume Coutvol1;
  PcmConverter MMPCMConverter2;
  Connector MMConnector1;
  PeakDetector MMPeakDetect2;

 private:
  int bands_ = 1;
};

class LoudnessChain : public Chain {
 public:
  LoudnessChain();

  WaveReader MMWaveFileL1;
  Volume LV1, Lv2, Lv3, Lv4;
  DspInterface LDSPinterface1, MMDSPL1, MMDSPL3, LDSPL2;
  Volume Lvolout1;
  PcmConverter MMPCMConverter3;
  Connector MMConnector2;
  PeakDetector MMPeakDetect3;
};

}  // namespace qelm
