#pragma once
// What a run above the processors decides of their passes: the file a pass takes (none: the
// processor's own input) and whether a processor is kept as its sequence left it for what follows.
// A mastering run answers; on their own the processors decide.

#include <QString>
#include <optional>

#include "core/processing_state.h"

namespace qelm {

class PassInputs {
 public:
  virtual std::optional<QString> inputFor(RenderKind kind) const = 0;
  virtual bool holdsProcessors() const = 0;

 protected:
  ~PassInputs() = default;
};

}  // namespace qelm
