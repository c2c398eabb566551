#pragma once
// The mastering stages on the processors' renders: each stage is the automatic hunt-then-record
// sequence of its processor, fed with the file the run names (MasteringRun).

#include "mastering/mastering_processors.h"
#include "processors/compressor/compressor.h"
#include "processors/eq/eq_processor.h"
#include "processors/loudness/loudness_processor.h"
#include "processors/render/renders.h"
#include "processors/transport.h"

namespace qelm {

class RenderProcessors : public MasteringProcessors {
 public:
  RenderProcessors(Renders& renders, Transport& transport, EqProcessor& eq, Compressor& compressor,
                   LoudnessProcessor& loudness);

  bool startEq() override;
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
  void restartLoudnessChart() override { loudness_.meters.setChartStep(1); }

 private:
  Renders& renders_;
  Transport& transport_;
  EqProcessor& eq_;
  Compressor& compressor_;
  LoudnessProcessor& loudness_;
};

}  // namespace qelm
