#include "analysis/slots.h"

namespace qelm {

Slots::Slots(ControlModel& model)
    : sourceLoaded_(model.label({"SourceLoaded", "Source", "Analyzer Suggestion/Source and Reference", "Loaded"},
                                noSourceText())),
      referenceLoaded_(model.label(
          {"ReferenceLoaded", "Reference", "Analyzer Suggestion/Source and Reference", "Loaded"}, noReferenceText())) {}

void Slots::setSourceName(const QString& name) {
  sourceLoadedFlag_ = !name.isEmpty() && name != noSourceText();
  sourceLoaded_.setText(sourceLoadedFlag_ ? name : noSourceText());
}

void Slots::setReferenceName(const QString& name) {
  referenceLoadedFlag_ = !name.isEmpty() && name != noReferenceText();
  referenceLoaded_.setText(referenceLoadedFlag_ ? name : noReferenceText());
}

QString Slots::methodMismatch() const {
  if (!sourceLoaded() || !referenceLoaded() || source.method == reference.method) return {};
  return QString(
             "Warning: the Source is a %1 analysis and the Reference a %2 analysis; their high-frequency levels "
             "are not comparable. Analyse both with the same method.")
      .arg(analysisMethodName(source.method), analysisMethodName(reference.method));
}

}  // namespace qelm
