#pragma once
// Reading and writing analyzer files through the Buffer slot, with their status texts, messages
// and the preview charts of the Source and Reference browser pages.

#include <QString>

#include "formats/analyzer_file_format.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/status.h"

namespace qelm {

class AnalyzerFile {
 public:
  enum class ReadResult {
    Loaded,       // the whole file, "END!" in place
    LoadedNoEnd,  // all values read but "END!" or "SIGNALS!" missing: in the Buffer, with the warning shown
    Refused,      // unknown, damaged or unreadable: the Buffer is unchanged
  };

  AnalyzerFile(ControlModel& model, Status& status, Messenger& messenger, Slots& slots);

  // Writes the Buffer to path in version 3.0. False when the record fails the sanity check or the
  // file cannot be written; an existing file is then left as it was.
  bool WriteAnalyzerFile(const QString& path);
  // Reads path into the Buffer. target "Source" or "Reference" redraws that preview chart.
  ReadResult ReadAnalyzerFile(const QString& path, const QString& target = QString());
  // What the latest refused read said (empty after a read that was not refused).
  QString lastRefusal;

  static QString corruptMessage() {
    return "QELM Analyzer File is Saved Corrupt. QELM File is saved correctly, but is unusable. Maybe it is better "
           "to re-install QELM.";
  }
  static QString endMissingMessage() {
    return "QELM Analyzer END File is not found! The file is loaded, but will not show correctly. Maybe it is better "
           "to re-install QELM.";
  }

  const AnalysisRecord& buffer() const { return slots_.buffer; }
  CheckBox& showPreview() { return showPreview_; }
  Chart& sourcePreview() { return sourcePreview_; }
  Chart& referencePreview() { return referencePreview_; }

 private:
  void drawPreview(Chart& chart);
  Status& status_;
  Messenger& messenger_;
  Slots& slots_;
  CheckBox& showPreview_;
  Chart& sourcePreview_;
  Chart& referencePreview_;
};

}  // namespace qelm
