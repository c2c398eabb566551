#include "analysis/slots.h"

namespace qelm {

Slots::Slots(ControlModel& model)
    : sourceLoaded_(model.label({"SourceLoaded", "Source", "Analyzer Suggestion/Source and Reference", "Loaded"},
                                noSourceText())),
      referenceLoaded_(model.label(
          {"ReferenceLoaded", "Reference", "Analyzer Suggestion/Source and Reference", "Loaded"}, noReferenceText())) {}

}  // namespace qelm
