/*
 * Moves analysis records between the Buffer and the Source, Reference, EQ Spectrum and adjusted
 * slots, together with the texts that describe them. Every transfer runs between begin and end, so
 * the status shows processing while it copies. On the way into a slot, bufferInto takes rows and
 * texts from the Buffer and refills the slot's edits. On the way back, intoBuffer takes the rows
 * from the slot but the texts from the edits, so what was typed there reaches the Buffer. The
 * records live in the shared Slots object, and each transfer overwrites its target in place.
 */
#include "analysis/slot_transfers.h"

#include <QFileInfo>

#include "core/page_paths.h"

namespace qelm {

namespace {

// The position in names decides which text an edit carries: names[1] gets the caption Artist, and
// fromRecord and toRecord pair edits[1] with artistName. The result only points at the edits
// returned by model.edit, so those must outlive it.
MetadataEdits declareEdits(ControlModel& model, const std::array<const char*, 7>& names, const QString& page,
                           const QString& group) {
  static const std::array<const char*, 7> captions = {"File Name", "Artist", "Album",  "Song",
                                                      "Style",     "Date",   "Version"};
  MetadataEdits m;
  for (std::size_t i = 0; i < names.size(); ++i) m.edits[i] = &model.edit({names[i], captions[i], page, group});
  return m;
}

// Rows run from 1 to kPoints; index 0 is left alone. With signalRows false the target keeps its
// old peak and RMS rows, so a caller that needs them to match the new spectrum must fill them
// itself.
void copyRows(const AnalysisRecord& from, AnalysisRecord& to, bool signalRows) {
  for (int i = 1; i <= kPoints; ++i) {
    to.spectrum.frequency[i] = from.spectrum.frequency[i];
    to.spectrum.left[i] = from.spectrum.left[i];
    to.spectrum.right[i] = from.spectrum.right[i];
    if (!signalRows) continue;
    to.signals.leftPeak[i] = from.signals.leftPeak[i];
    to.signals.rightPeak[i] = from.signals.rightPeak[i];
    to.signals.leftRms[i] = from.signals.leftRms[i];
    to.signals.rightRms[i] = from.signals.rightRms[i];
  }
}

}  // namespace

void MetadataEdits::fromRecord(const AnalysisRecord& r) const {
  // This order must stay the same as in toRecord and in the name lists of the constructor, because
  // only the index ties a text to its edit.
  const std::array<const QString*, 7> texts = {&r.fileName,  &r.artistName, &r.albumName, &r.songName,
                                               &r.styleName, &r.date,       &r.version};
  for (std::size_t i = 0; i < edits.size(); ++i) edits[i]->setText(*texts[i], Notify::Silent);
}

void MetadataEdits::toRecord(AnalysisRecord& r) const {
  const std::array<QString*, 7> texts = {&r.fileName,  &r.artistName, &r.albumName, &r.songName,
                                         &r.styleName, &r.date,       &r.version};
  for (std::size_t i = 0; i < edits.size(); ++i) *texts[i] = edits[i]->text();
  // A file name edit may hold a whole path: "C:/music/mix.qlz" enters the record as "mix.qlz".
  r.fileName = QFileInfo(r.fileName).fileName();
}

SlotTransfers::SlotTransfers(ControlModel& model, Status& status, Slots& slots)
    : status_(status),
      slots_(slots),
      balanceReference_(
          model.checkBox({"BalanceReference1", "Loading - Balance Reference", pages::kSuggestionOptions, "Balance"})) {
  // Until these assignments the edit pointers are null, and fromRecord and toRecord dereference
  // them unchecked, so all four sets are declared before any transfer can run.
  sourceEdits = declareEdits(model,
                             {"Lnewfilename", "Lnewartistname", "Lnewalbumname", "Lnewsongname", "Lnewstylename",
                              "Lnewdatename", "lnewversionname"},
                             pages::kSourceFile, "Source File");
  referenceEdits = declareEdits(model,
                                {"Lnewfilename1", "Lnewartistname1", "Lnewalbumname1", "Lnewsongname1",
                                 "lnewstylename1", "lnewdatename1", "Lnewversionname1"},
                                pages::kReferenceFile, "Reference File");
  sourcePreview = declareEdits(model,
                               {"LnewfilenameS", "LnewartistnameS", "Lnewalbumnames", "lnewsongnames", "lnewstylenames",
                                "lnewdatenames", "LnewversionnameS"},
                               pages::kSources, "Properties");
  referencePreview = declareEdits(model,
                                  {"LnewfilenameR", "LnewartistnameR", "LnewalbumnameR", "lnewsongnameR",
                                   "lnewstylenameR", "lnewdatenameR", "lnewversionnameR"},
                                  pages::kReferences, "Properties");
}

// Shifts the whole left channel by one constant, which makes the channel means equal and keeps the
// shape of the curve. With left at -20 and right at -23 on every point, d is 3 and left becomes
// -23; right is never changed.
void SlotTransfers::balanceBuffer(AnalysisRecord& buffer) {
  Spectrum& s = buffer.spectrum;
  double d = 0;
  for (int k = 1; k <= kPoints; ++k) d += double(s.left[k]) - double(s.right[k]);
  d /= kPoints;
  for (int k = 1; k <= kPoints; ++k) s.left[k] = float(s.left[k] - d);
}

void SlotTransfers::begin(const QString& text) {
  status_.processingOn();
  status_.report(text);
}

void SlotTransfers::end() {
  status_.processingOff();
  status_.repaint();
}

// The edits must belong to the same slot as the record. The slot is recognised by its address: the
// Reference has its level shift reset, any other record resets the Source's. The reset belongs
// here because freshly copied levels have had no alignment applied yet.
void SlotTransfers::bufferInto(AnalysisRecord& slot, const MetadataEdits& edits) {
  copyRows(slots_.buffer, slot, true);
  (&slot == &slots_.reference ? slots_.referenceLevelShift : slots_.sourceLevelShift) = 0;
  // The lowest five points (below 5.5 Hz) carry no usable measurement.
  for (int i = 1; i <= 5; ++i) {
    // Must follow copyRows, which would otherwise overwrite the filled points. Only the slot is
    // changed; the Buffer keeps its own points 1 to 5.
    slot.spectrum.left[i] = slot.spectrum.left[6];
    slot.spectrum.right[i] = slot.spectrum.right[6];
  }
  edits.fromRecord(slots_.buffer);
  edits.toRecord(slot);
  // toRecord has just cut the folder from the file name, so the Buffer's full text is put back
  // afterwards.
  slot.fileName = slots_.buffer.fileName;
  slot.note = slots_.buffer.note;
  slot.method = slots_.buffer.method;
  slot.integratedLufs = slots_.buffer.integratedLufs;
}

// The slot's own texts are not used; they come from the edits, and the file name arrives without
// its folder. With spectrumOnlyFromSlot true the Buffer's peak and RMS rows are left for the
// caller to set.
void SlotTransfers::intoBuffer(const AnalysisRecord& slot, const MetadataEdits& edits, bool spectrumOnlyFromSlot) {
  copyRows(slot, slots_.buffer, !spectrumOnlyFromSlot);
  edits.toRecord(slots_.buffer);
  slots_.buffer.method = slot.method;
  slots_.buffer.integratedLufs = slot.integratedLufs;
}

void SlotTransfers::BufferToSource() {
  begin("QELM Status : Spectrum Buffer to Source.");
  bufferInto(slots_.source, sourceEdits);
  end();
}

void SlotTransfers::BufferToReference() {
  begin("QELM Status : Spectrum Buffer to Reference.");
  bufferInto(slots_.reference, referenceEdits);
  end();
}

void SlotTransfers::ReferenceToReferenceParametric() {
  begin("QELM Status : Reference to Reference Parametric.");
  // Only the spectrum rows are copied, since that is all this slot holds.
  copyRows(slots_.reference, slots_.referenceParametric, false);
  end();
}

void SlotTransfers::EqSpectrumToBuffer() {
  begin("QELM Status : EQ Spectrum to Buffer.");
  // Has to come before the method is chosen below, because intoBuffer writes the method stored in
  // eqSpectrum.
  intoBuffer(slots_.eqSpectrum, sourceEdits, false);
  // A difference of two analyses of one method is of that method.
  slots_.buffer.method =
      slots_.source.method == slots_.reference.method ? slots_.source.method : AnalysisMethod::Correlation;
  end();
}

void SlotTransfers::SourceToBuffer() {
  begin("QELM Status : Source to Buffer.");
  // Returns the slot as it now stands, not as it was loaded: points 1 to 5 repeat point 6, and
  // level shifts applied in place since the load are included.
  intoBuffer(slots_.source, sourceEdits, false);
  end();
}

void SlotTransfers::ReferenceToBuffer() {
  begin("QELM Status : Reference to Buffer.");
  intoBuffer(slots_.reference, referenceEdits, false);
  end();
}

void SlotTransfers::AdjustedReferenceToBuffer() {
  begin("QELM Status : Reference to Buffer.");
  // The adjusted slot has no peak or RMS rows, so intoBuffer skips them and the loop below takes
  // them from the Reference it was made from. The method is set after this call for the same
  // reason.
  intoBuffer(slots_.adjustedReference, referenceEdits, true);
  slots_.buffer.method = slots_.reference.method;
  for (int i = 1; i <= kPoints; ++i) {
    slots_.buffer.signals.leftPeak[i] = slots_.reference.signals.leftPeak[i];
    slots_.buffer.signals.rightPeak[i] = slots_.reference.signals.rightPeak[i];
    slots_.buffer.signals.leftRms[i] = slots_.reference.signals.leftRms[i];
    slots_.buffer.signals.rightRms[i] = slots_.reference.signals.rightRms[i];
  }
  end();
}

}  // namespace qelm
