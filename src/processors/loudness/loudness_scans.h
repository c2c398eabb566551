#pragma once
// What the loudness processor measures its renders' inputs with: the peak/RMS (and, when asked,
// LUFS) scans of a file, the balance and gain they suggest, and the level statistics that read
// them. The composition root answers from the loudness scans of the suggestion engine.

#include <QString>

namespace qelm {

// The loudness suggestion the processor applies, in dB from the latest scan: the balance
// correction (positive lowers the right channel) and the gain g.
struct LoudnessSuggestion {
  double balance = 0;
  double gain = 0;
  double preGain = 0;   // kept by the scan of the balance preparation
  bool silent = false;  // the scanned file held no sound: nothing to suggest
};

class LoudnessScans {
 public:
  // The scans of `file` for the balance render (true) or the gain render.
  virtual void scan(const QString& file, bool forBalanceRender) = 0;
  // What the latest scan suggests.
  virtual LoudnessSuggestion suggestion() const = 0;
  // The level statistics computed again from what the scans measured.
  virtual void recomputeSuggestion() = 0;

 protected:
  ~LoudnessScans() = default;
};

}  // namespace qelm
