#pragma once
// The transfers between the analysis slots, the metadata edits of Source, Reference and the
// two browser previews, and the balance step of a load.

#include <array>

#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/status.h"

namespace qelm {

// The seven metadata edits of one slot, in record order: file name, artist, album, song, style,
// date, version.
struct MetadataEdits {
  std::array<Edit*, 7> edits{};
  void fromRecord(const AnalysisRecord& r) const;
  // The record's seven texts from the edits; the file name loses its folder.
  void toRecord(AnalysisRecord& r) const;
};

class SlotTransfers {
 public:
  SlotTransfers(ControlModel& model, Status& status, Slots& slots);

  void BufferToSource();
  void BufferToReference();
  void ReferenceToReferenceParametric();
  void EqSpectrumToBuffer();
  void SourceToBuffer();
  void ReferenceToBuffer();
  void AdjustedReferenceToBuffer();

  // Subtracts the Buffer's mean left - right difference over points 1..1000 from its left levels.
  static void balanceBuffer(AnalysisRecord& buffer);

  MetadataEdits sourceEdits, referenceEdits;
  MetadataEdits sourcePreview, referencePreview;  // the "S" and "R" edits of the browser pages
  CheckBox& balanceReference() { return balanceReference_; }

 private:
  void begin(const QString& text);
  void end();
  void bufferInto(AnalysisRecord& slot, const MetadataEdits& edits);
  void intoBuffer(const AnalysisRecord& slot, const MetadataEdits& edits, bool spectrumOnlyFromSlot);
  Status& status_;
  Slots& slots_;
  CheckBox& balanceReference_;
};

}  // namespace qelm
