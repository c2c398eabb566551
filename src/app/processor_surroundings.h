#pragma once
// The session's answers to what the processors, their chains and renders ask of the other parts:
// the converter, the loudness scans, and the stop of a mastering run. Parts built after the
// processors are only referred to here; nothing asks before the session stands.

#include "mastering/sequencer.h"
#include "processors/compressor/compressor.h"
#include "processors/loudness/loudness_processor.h"
#include "processors/render/file_conversions.h"
#include "processors/transport.h"
#include "suggest/eq_copy.h"
#include "suggest/level_statistics.h"
#include "suggest/peak_rms_scan.h"
#include "tools/converter.h"

namespace qelm {

class ConverterConversions final : public FileConversions {
 public:
  explicit ConverterConversions(Converter& converter) : converter_(converter) {}
  bool convertToWav(const QString& source, const QString& destination, bool normalise, int bits,
                    const QString& extension) override {
    return converter_.ConvertToWav(source, destination, normalise, bits, extension);
  }
  bool encodeMp3(const QString& source, const QString& destination, bool normalise, const QString& extension) override {
    return converter_.EncodeMp3(source, destination, normalise, Mp3RateOrigin::MasteringBoxes, extension);
  }
  QString lastConverted() const override { return converter_.lastConverted; }
  QString lastError() const override { return converter_.lastError(); }

 private:
  Converter& converter_;
};

class SessionLoudnessScans final : public LoudnessScans {
 public:
  SessionLoudnessScans(PeakRmsScan& scan, LevelStatistics& levels) : scan_(scan), levels_(levels) {}
  void scan(const QString& file, bool forBalanceRender) override { scan_.huntLoudness(file, forBalanceRender); }
  LoudnessSuggestion suggestion() const override {
    const PeakRmsResult& r = scan_.result();
    // The processor applies the correction that balances what the scan will read afterwards.
    return {r.balanceCorrection, r.gain, r.preGain, r.silent};
  }
  void recomputeSuggestion() override { levels_.ComputeLevelStatistics(); }

 private:
  PeakRmsScan& scan_;
  LevelStatistics& levels_;
};

class SessionMasteringStop final : public MasteringStop {
 public:
  explicit SessionMasteringStop(MasteringSequencer& sequencer) : sequencer_(sequencer) {}
  void stopMastering() override { sequencer_.StopMastering(); }

 private:
  MasteringSequencer& sequencer_;
};

}  // namespace qelm
