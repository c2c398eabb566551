#pragma once
// The six envelope editors the user draws corrections with: three analyzer envelopes over the
// analysis points and three DSP-EQ envelopes over the bands, each with its On/Off box and its
// Reset and Clear buttons, and a "Reset All" per group.

#include "core/control_model.h"

#include <functional>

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
  explicit SuggestionEnvelopes(ControlModel& model);
  EnvelopeSet analyzer;  // AnaFreqEnvCentre/Left/Right
  EnvelopeSet dspEq;     // DSPeqEnvCentre/Left/Right
  CheckBox& tenth;       // `AnakyzerMono01`: the centre analyzer envelope counts one tenth

  // Analyzer envelope contributions at point k in dB, by the On/Off boxes.
  double analyzerLeft(int k) const;
  double analyzerRight(int k) const;

  // Any change of an envelope or its controls recalculates.
  std::function<void()> recalculate;

 private:
  EnvelopeSet declareSet(ControlModel& model, const char* prefix, const char* checkPrefix, const QString& pagePrefix,
                         bool analyzerPages);
  void run() {
    if (recalculate) recalculate();
  }
  double centreAt(int k) const;
};

}  // namespace qelm
