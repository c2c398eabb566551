#pragma once
// The mastering stages on the processors' renders: each stage is the automatic hunt-then-record
// sequence of its processor, fed with the file the stage before it recorded.

#include <functional>

#include "dsp/eq_processor.h"
#include "dsp/renders.h"
#include "dsp/transport.h"
#include "mastering/mastering_processors.h"

namespace qelm {

class RenderProcessors : public MasteringProcessors {
 public:
  RenderProcessors(Renders& renders, Transport& transport, EqProcessor& eq);

  bool startEq(const QString& workingCopy) override;
  bool startCompressor() override;
  bool startLoudness() override;
  bool working() const override;
  QString recordedFile() const override;
  void stop() override;
  void endProcessing() override;
  void resetFaders() override;
  void clearTimeDisplays() override;
  void clearWorkingValues() override;
  void closeFiles() override;

  // Processor work that belongs to the compressor and loudness processors.
  std::function<void()> resetCompressorSettings;  // the compressor's settings back to their start
  std::function<void()> compressorHuntingOff;
  std::function<void()> clearCompressorWorkingValues;
  std::function<void()> clearLoudnessWorkingValues;
  std::function<void()> resetCompressorAndLoudnessFaders;

 private:
  Renders& renders_;
  Transport& transport_;
  EqProcessor& eq_;
  QString workingCopy_;
};

}  // namespace qelm
