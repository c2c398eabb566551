/*
 * Moves the whole working state between memory and a full data file. Saving gathers slots, band
 * table and suggestion values with capture(), turns them into bytes, parses those bytes again as a
 * check and only then replaces the file. Loading parses into a separate FullData and hands it to
 * apply() unless it is damaged. capture() and apply() have to agree on what each index of texts,
 * spectra and signals means, so a change to one needs the same change in the other.
 */
#include "analysis/full_data_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/atomic_file.h"
#include "core/page_paths.h"

namespace qelm {

namespace {

// Copies points 1..1001, the same range the file format stores; index 0 of the target is left as
// it was.
void copySpectrum(const Spectrum& from, Spectrum& to) {
  for (int i = 1; i <= kPoints + 1; ++i) {
    to.frequency[i] = from.frequency[i];
    to.left[i] = from.left[i];
    to.right[i] = from.right[i];
  }
}

void copySignals(const Signals& from, Signals& to) {
  for (int i = 1; i <= kPoints + 1; ++i) {
    to.leftPeak[i] = from.leftPeak[i];
    to.rightPeak[i] = from.rightPeak[i];
    to.leftRms[i] = from.leftRms[i];
    to.rightRms[i] = from.rightRms[i];
  }
}
}  // namespace

FullDataFile::FullDataFile(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger,
                           Slots& slots, BandLayout& layout, FullDataSuggestions& suggestions,
                           const ProgramFolder& folder)
    : status_(status),
      inputs_(inputs),
      messenger_(messenger),
      slots_(slots),
      layout_(layout),
      suggestions_(suggestions),
      folder_(folder) {
  model.command({"", "Save Full Data (Source and Reference Loaded)", pages::kSlots, "Full Data"},
                status_.reporting("QELM Status : Full Data Save.", [this] { SaveFullData(); }));
  model.menuCommand("Files", "Save Full Data",
                    status_.reporting("QELM Status : Save Full Data.", [this] { SaveFullData(); }));
  // The button and the menu item share this reaction, so both report first and then open the
  // dialog.
  auto load = [this] {
    status_.report("QELM Status : Load Full Data.");
    LoadFullData();
  };
  model.button({"", "Load Full Data", pages::kSlots, "Full Data"}).setReaction(load);
  model.menuItem({"", "Load Full Data", "QELM Menu/Files", ""}).setReaction(load);
}

// The remembered folder may have been removed since it was used, so it is tested each time and the
// sources folder takes its place. Supplied paths update lastFolder_ too.
QString FullDataFile::dialogFolder() const {
  return !lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir() ? lastFolder_ : folder_.sources();
}

// Spectra 0..3 are buffer, source, reference and EQ, and 7 holds the level sums. The suggestion
// modules get the record last, with the band count and table already filled in, to add spectra
// 4..6 and their band values.
FullData FullDataFile::capture() const {
  FullData d;
  const AnalysisRecord& b = slots_.buffer;
  d.texts = {b.fileName, b.artistName, b.albumName, b.songName, b.styleName, b.date};
  d.sourceLoaded = slots_.sourceLabel().text();
  d.referenceLoaded = slots_.referenceLabel().text();
  d.note = b.note;
  d.names = names;
  copySpectrum(slots_.buffer.spectrum, d.spectra[0]);
  copySpectrum(slots_.source.spectrum, d.spectra[1]);
  copySpectrum(slots_.reference.spectrum, d.spectra[2]);
  copySpectrum(slots_.eqSpectrum.spectrum, d.spectra[3]);
  copySpectrum(slots_.levelSums, d.spectra[7]);
  copySignals(slots_.buffer.signals, d.signals[0]);
  copySignals(slots_.source.signals, d.signals[1]);
  copySignals(slots_.reference.signals, d.signals[2]);
  copySignals(slots_.eqSpectrum.signals, d.signals[3]);
  d.bandCount = layout_.bandCount;
  // Band entries count from 1, and only those up to the band count go into the record; the guard
  // entry above them is not captured.
  for (int k = 1; k <= d.bandCount; ++k) {
    d.bandTable[k] = layout_.table[k];
    d.bandLabels[k] = layout_.labels[k];
  }
  suggestions_.capture(d);
  return d;
}

// Returns false for a cancelled dialog as well as for a refused or failed write. processingOn()
// must be matched by processingOff() on each way out.
bool FullDataFile::SaveFullData(const QString& supplied) {
  status_.processingOn();
  QString path = supplied;
  if (path.isEmpty())
    path =
        messenger_.saveFile("Save QELM Full Data File", "QELM Full Data file (*.qfd)|*.qfd", dialogFolder(), QString());
  status_.setText("QELM Status : Saving QELM Fulldata.");
  bool written = false;
  if (!path.isEmpty()) {
    lastFolder_ = QFileInfo(path).absolutePath();
    QString why;
    const QByteArray bytes = fullDataFileBytes(capture());
    // A state the reader would refuse (a level that is no number ...) is not written: it could not be loaded.
    const FullDataParse check = parseFullDataFile(bytes);
    // Only Complete passes, so a state the loader could read just in part is refused as well. A
    // compressor ratio of 0.5, for example, is written as 500 and fails the check against
    // 1000..100000.
    if (check.outcome != FullDataParse::Outcome::Complete) {
      status_.reportFailure(QString("QELM Status : The full data file %1 is not written: the state holds a value no "
                                    "full data file may hold (line %2: %3). Any earlier file of that name is kept.")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(check.errorLine)
                                .arg(check.errorText));
      // This return skips the common ending below, so it has to switch the processing state off
      // itself.
      status_.processingOff();
      status_.repaint();
      return false;
    }
    // Writes the same bytes that passed the check, not a second capture of the state.
    written = replaceFileContents(path, bytes, &why);
    if (!written)
      status_.reportFailure(QString("QELM Status : The full data file %1 could not be written: %2. Any earlier file "
                                    "of that name is kept.")
                                .arg(QDir::toNativeSeparators(path), why));
  }
  status_.processingOff();
  status_.repaint();
  return written;
}

// Returns false when the dialog is cancelled, the file cannot be opened or its content is damaged;
// in these cases apply() is not reached and the slots and bands stay untouched.
bool FullDataFile::LoadFullData(const QString& supplied) {
  QString path = supplied;
  if (path.isEmpty()) {
    path = messenger_.openFile("Load QELM Full Data File", "QELM Full Data File (*.qfd)|*.qfd", dialogFolder());
    status_.setText("QELM Status : Load Full Data File.");
  }
  if (path.isEmpty()) return false;
  lastFolder_ = QFileInfo(path).absolutePath();
  const QString shown = QDir::toNativeSeparators(path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    messenger_.message(
        QString("QELM Status : The full data file %1 cannot be opened: %2.").arg(shown, file.errorString()));
    return false;
  }
  // Read into a copy first: a damaged file leaves the working state as it was.
  const FullDataParse p = parseFullDataFile(file);
  file.close();
  if (p.outcome == FullDataParse::Outcome::Damaged) {
    const QString text = QString("QELM Status : The full data file %1 is damaged at line %2: %3. Nothing is loaded.")
                             .arg(shown)
                             .arg(p.errorLine)
                             .arg(p.errorText);
    messenger_.message(text);
    status_.report(text);
    return false;
  }
  // A file that merely lacks its end marker gets here too: its values are applied and the call
  // returns true, with only the status text telling the difference.
  apply(p.data, path);
  status_.setText(p.outcome == FullDataParse::Outcome::Complete ? "QELM Status : " + path + "  Full Data File Loaded."
                                                                : "QELM Ststus : " + path + "  Full Data File Error!");
  status_.ReportStatus();
  // Comes after apply() has finished, so whatever this sets off sees slots, bands and suggestions
  // from the same file.
  inputs_.changed();
  return true;
}

// The reverse of capture(), index for index. It overwrites the working state directly and has no
// way back, so it must be given only data that has passed the parser.
void FullDataFile::apply(const FullData& d, const QString& path) {
  AnalysisRecord& b = slots_.buffer;
  b.fileName = d.texts[0];
  b.artistName = d.texts[1];
  b.albumName = d.texts[2];
  b.songName = d.texts[3];
  b.styleName = d.texts[4];
  b.date = d.texts[5];
  b.note = d.note;
  slots_.setSourceName(d.sourceLoaded);
  slots_.setReferenceName(d.referenceLoaded);
  names = d.names;
  copySpectrum(d.spectra[0], slots_.buffer.spectrum);
  copySpectrum(d.spectra[1], slots_.source.spectrum);
  // Both shifts go back to 0 because the source and reference spectra they went with are being
  // replaced.
  slots_.sourceLevelShift = slots_.referenceLevelShift = 0;
  copySpectrum(d.spectra[2], slots_.reference.spectrum);
  copySpectrum(d.spectra[3], slots_.eqSpectrum.spectrum);
  copySpectrum(d.spectra[7], slots_.levelSums);
  copySignals(d.signals[0], slots_.buffer.signals);
  copySignals(d.signals[1], slots_.source.signals);
  copySignals(d.signals[2], slots_.reference.signals);
  copySignals(d.signals[3], slots_.eqSpectrum.signals);
  // The full data file does not say how its spectra were measured: they count as the standard method.
  for (AnalysisRecord* r : {&slots_.buffer, &slots_.source, &slots_.reference, &slots_.eqSpectrum})
    r->method = AnalysisMethod::Correlation;

  // The band table as the file has it; the guard entries stay. A count that is not the layout's
  // leaves no layout selected until the user picks one.
  const bool otherLayout = d.bandCount != layout_.bandCount;
  // The comparison above must come before this assignment; afterwards the two counts would be
  // equal in every case.
  layout_.bandCount = d.bandCount;
  for (int k = 1; k <= d.bandCount; ++k) {
    layout_.table[k] = d.bandTable[k];
    layout_.labels[k] = d.bandLabels[k];
  }
  if (otherLayout) {
    // The old upper guard belongs to the old count; a new one continues the band spacing.
    const int n = d.bandCount;
    // The guard is replaced only when it does not lie above the last band. With the last two bands
    // at 8000 and 16000 it becomes 16000 × 16000 / 8000 = 32000, the same ratio again; max() keeps
    // the divisor at 1 or more. A single band has no ratio to continue, so its guard is twice its
    // frequency. With no bands nothing is changed.
    if (n >= 2 && layout_.table[n + 1] <= layout_.table[n])
      layout_.table[n + 1] = layout_.table[n] * layout_.table[n] / std::max(layout_.table[n - 1], 1.0);
    else if (n == 1 && layout_.table[2] <= layout_.table[1])
      layout_.table[2] = 2 * layout_.table[1];
    // Cleared silently so that the selectors' reactions do not run on the table just loaded.
    layout_.selector().setIndex(-1, Notify::Silent);
    layout_.selector16().setIndex(-1, Notify::Silent);
    layout_.name.clear();
    status_.report(QString("QELM Status : %1 holds %2 EQ bands, which is not the band layout in use; choose a band "
                           "layout to leave the bands of the file.")
                       .arg(QFileInfo(path).fileName())
                       .arg(d.bandCount));
  }
  // Runs last, when slots_ and layout_ already hold the state of the file.
  suggestions_.apply(d);
}

}  // namespace qelm
