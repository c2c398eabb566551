#pragma once
// The compressor's and the loudness processor's status labels follow the processing state: back
// to idle whenever a chain stops or their pass ends; while they render, the compressor's mode and
// the loudness pass.

#include <QObject>

#include "core/control.h"
#include "core/processing_state.h"
#include "processors/compressor/compressor.h"

namespace qelm {

class ProcessorStatusLabels {
 public:
  ProcessorStatusLabels(ProcessingState& processing, Label& compressorLabel, Label& loudnessLabel,
                        const Compressor& compressor);

  static QString loudnessText(RenderPass pass);

 private:
  void passChanged(Processor p, RenderPass pass);

  Label& compressorLabel_;
  Label& loudnessLabel_;
  const Compressor& compressor_;
  QObject context_;  // the connections end with this object
};

}  // namespace qelm
