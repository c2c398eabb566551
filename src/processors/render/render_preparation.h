#pragma once
// What other parts do around the renders: the EQ suggestion copied before an automatic EQ
// sequence, the compressor's and the loudness processor's side of a render start, the
// compressor's hunting mode off between its two passes and its start values before its automatic
// sequence. The composition root answers from the suggestion and the processors.

#include <QString>

#include "core/processing_state.h"

namespace qelm {

class RenderPreparation {
 public:
  virtual void copyEqSuggestion() = 0;
  // Every render start; the compressor prepares its own kinds and ignores the others.
  virtual void prepareCompressor(RenderKind kind) = 0;
  // A loudness render once its input is known: the scans measure that file.
  virtual void prepareLoudness(RenderKind kind, const QString& input) = 0;
  virtual void compressorHuntingOff() = 0;
  virtual void startCompressorFromAnalysis() = 0;

  // Does nothing (the renders on their own).
  static RenderPreparation& none();

 protected:
  ~RenderPreparation() = default;
};

}  // namespace qelm
