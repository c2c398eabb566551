#pragma once
// The session's answers to what the recalculation's indicators show: the compressor's hunting
// mode, each equaliser's on state and a mastering start in progress, read from the parts that
// hold them; and the boxes those parts declare that every recalculation ticks again. The session
// builds these parts after the suggestion engine and never recalculates while it builds them, so
// the references are only read once they stand.

#include "processors/compressor/compressor.h"
#include "processors/eq/eq_processor.h"
#include "processors/loudness/loudness_processor.h"
#include "processors/transport.h"
#include "mastering/mastering_options.h"
#include "mastering/mastering_start.h"
#include "suggest/recalculation.h"

namespace qelm {

class SessionIndications final : public ProcessingIndications {
 public:
  SessionIndications(const Compressor& compressor, const Transport& transport, const MasteringStart& start,
                     EqProcessor& eq, LoudnessProcessor& loudness, MasteringOptions& mastering)
      : compressor_(compressor),
        transport_(transport),
        start_(start),
        eq_(eq),
        loudness_(loudness),
        mastering_(mastering) {}

  bool compressorHunting() const override { return compressor_.mode() == HuntingMode::Hunting; }
  bool leftEqualiserEnabled() const override { return transport_.eqChain.eqLeft.isEnabled(); }
  bool rightEqualiserEnabled() const override { return transport_.eqChain.eqRight.isEnabled(); }
  bool masteringStarting() const override { return start_.starting(); }
  std::vector<CheckBox*> tickedAgain() const override {
    return {&loudness_.faderReset, &mastering_.rmsPeakScan, &eq_.faderReset, &compressor_.faderResetBox(),
            &mastering_.faderReset};
  }

 private:
  const Compressor& compressor_;
  const Transport& transport_;
  const MasteringStart& start_;
  EqProcessor& eq_;
  LoudnessProcessor& loudness_;
  MasteringOptions& mastering_;
};

}  // namespace qelm
