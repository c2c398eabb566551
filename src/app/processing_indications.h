#pragma once
// The session's answers to what the recalculation's indicators show: the compressor's hunting
// mode, each equaliser's on state and a mastering start in progress, read from the parts that
// hold them. The session builds these parts after the suggestion engine and never recalculates
// while it builds them, so the references are only read once they stand.

#include "dsp/compressor.h"
#include "dsp/transport.h"
#include "mastering/mastering_start.h"
#include "suggest/recalculation.h"

namespace qelm {

class SessionIndications final : public ProcessingIndications {
 public:
  SessionIndications(const Compressor& compressor, const Transport& transport, const MasteringStart& start)
      : compressor_(compressor), transport_(transport), start_(start) {}

  bool compressorHunting() const override { return compressor_.mode() == HuntingMode::Hunting; }
  bool leftEqualiserEnabled() const override { return transport_.eqChain.eqLeft.isEnabled(); }
  bool rightEqualiserEnabled() const override { return transport_.eqChain.eqRight.isEnabled(); }
  bool masteringStarting() const override { return start_.starting(); }

 private:
  const Compressor& compressor_;
  const Transport& transport_;
  const MasteringStart& start_;
};

}  // namespace qelm
