#pragma once
// The six envelope editors the user draws corrections with: three analyzer envelopes over the
// analysis points and three DSP-EQ envelopes over the bands, each with its On/Off box and its
// Reset and Clear buttons, and a "Reset All" per group.

#include <functional>

#include "core/control_model.h"
#include "core/suggestion_inputs.h"

namespace qelm {

struct EnvelopeSet {
  Envelope* centre = nullptr;
  Envelope* left = nullptr;
  Envelope* right = nullptr;
  CheckBox* centreOn = nullptr;
  CheckBox* leftOn = nullptr;
  CheckBox* rightOn = nullptr;
};

class SuggestionEnvelopes {
 public:
  // Any change of an envelope or its controls is a change of the suggestion inputs.
  SuggestionEnvelopes(ControlModel& model, SuggestionInputs& inputs);
  EnvelopeSet analyzer;  // AnaFreqEnvCentre/Left/Right
  EnvelopeSet dspEq;     // DSPeqEnvCentre/Left/Right
  CheckBox& tenth;       // `AnakyzerMono01`: the centre analyzer envelope counts one tenth

  // Analyzer envelope contributions at point k in dB, by the On/Off boxes.
  double analyzerLeft(int k) const;
  double analyzerRight(int k) const;

 private:
  EnvelopeSet declareSet(ControlModel& model, const char* prefix, const char* checkPrefix, const QString& pagePrefix,
                         bool analyzerPages);
  SuggestionInputs& inputs_;
  double centreAt(int k) const;
};

}  // namespace qelm
