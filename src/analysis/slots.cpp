/*
 * Keeps the loaded state of Source and Reference in step with the labels that show it. Both
 * setters go through showName, which writes the label and returns the flag that is then stored in
 * ProcessingState, so text and state change together. methodMismatch reads that state back before
 * it compares the two records.
 */
#include "analysis/slots.h"

#include "core/page_paths.h"

namespace qelm {

// The labels start with their "not loaded" texts, while the flags in processing are not touched
// here.
Slots::Slots(ControlModel& model, ProcessingState& processing)
    : sourceLoaded_(model.label({"SourceLoaded", "Source", pages::kSlots, "Loaded"}, noSourceText())),
      referenceLoaded_(model.label({"ReferenceLoaded", "Reference", pages::kSlots, "Loaded"}, noReferenceText())),
      processing_(processing) {}

namespace {

// A slot is loaded when it has a name that is not its "not loaded" text; the label shows either.
bool showName(Label& label, const QString& name, const QString& none) {
  const bool loaded = !name.isEmpty() && name != none;
  // For the Source, "mix.qlz" is shown as it is and gives true; an empty name shows "No Source
  // Loaded." and gives false.
  label.setText(loaded ? name : none);
  return loaded;
}

}  // namespace

void Slots::setSourceName(const QString& name) {
  processing_.setSourceLoaded(showName(sourceLoaded_, name, noSourceText()));
}

void Slots::setReferenceName(const QString& name) {
  processing_.setReferenceLoaded(showName(referenceLoaded_, name, noReferenceText()));
}

QString Slots::methodMismatch() const {
  // The method of a slot that is not loaded says nothing about a file, so it is not compared.
  if (!sourceLoaded() || !referenceLoaded() || source.method == reference.method) return {};
  return QString(
             "Warning: the Source is a %1 analysis and the Reference a %2 analysis; their high-frequency levels "
             "are not comparable. Analyse both with the same method.")
      .arg(analysisMethodName(source.method), analysisMethodName(reference.method));
}

}  // namespace qelm
