#pragma once
// The mastering document: a text report built section by section in the view on the page "Audio
// Mastering Document" while a run goes on, and written to a file at the end of the run.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <array>

#include "analysis/band_layout.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/status.h"
#include "mastering/document_sections.h"
#include "suggest/compressor_layout.h"
#include "suggest/compressor_suggestion.h"
#include "suggest/eq_suggestion.h"
#include "suggest/suggestion_texts.h"

namespace qelm {

// What the document reports of the processors' work: the compressor's hunting and input faders,
// the loudness processor's gains. The composition root answers from the processors, which it
// builds before the document.
class ProcessorResults {
 public:
  // Per compressor band (1..) and channel: the AGC's average reduction, dB, and its kept thresholds.
  virtual std::array<double, 2> agcMeasured(int band) const = 0;
  virtual std::array<double, 2> agcKept(int band) const = 0;
  // Per band and channel: no block of the latest compressor run was loud enough to measure.
  virtual std::array<bool, 2> agcQuiet(int band) const = 0;
  virtual int huntingRepeats() const = 0;
  virtual int huntingRepeatLimit() const = 0;
  // The compressor's input fader texts.
  virtual QString inputLevel() const = 0;
  virtual QString inputBalance() const = 0;
  virtual QString preGainText() const = 0;  // the gain kept at the balance render's start
  virtual double balanceGain() const = 0;   // the pre-gain suggestion of the balance preparation
  virtual double loudnessGain() const = 0;  // the current suggested gain

 protected:
  ~ProcessorResults() = default;
};

class MasteringDocument {
 public:
  MasteringDocument(ControlModel& model, Status& status, Slots& slots, BandLayout& layout, EqSuggestion& eq,
                    SuggestionTexts& texts, CompressorLayout& compressorLayout, CompressorSuggestion& compressor,
                    const ProcessorResults& results);

  void AppendOpeningSection();
  void AppendEqResults();
  void AppendCompressorResults();
  void AppendLoudnessResults();
  // Lines naming the deliverables a run could not make.
  void appendMissingDeliverables(const QStringList& missing);
  // The run in a few "label : value" lines: the analysis, what changed of the input, the loudness.
  void appendSummary(const QStringList& lines);
  // Lines naming the files a run wrote, each with its loudness and true peak.
  void appendDeliveredFiles(const QStringList& delivered);
  // Records the end time and writes the document (view text and closing lines, CR LF) to `path`.
  // False when the file cannot be written; error() says why.
  bool WriteMasteringDocument(const QString& path);

  // The document so far: every line with its CR LF.
  QString text() const { return text_; }
  QString error() const { return error_; }

  QDateTime startTime, endTime;
  Memo& view;

 private:
  void begin();
  void end();
  void appendFileList(const QString& heading, const QString& label, const QStringList& files);
  void line(const QString& text);
  void lines(const QStringList& texts);
  // A suggestion text view's text, then two line ends.
  void suggestionText(const QString& text);
  // The text a display of another module shows now; "None" when it is not there.
  QString shown(const QString& componentName);
  DocumentCompressorBand compressorBand(int m) const;

  ControlModel& model_;
  Status& status_;
  Slots& slots_;
  BandLayout& layout_;
  EqSuggestion& eq_;
  SuggestionTexts& texts_;
  CompressorLayout& compressorLayout_;
  CompressorSuggestion& compressor_;
  const ProcessorResults& results_;
  QHash<QString, Control*> displays_;
  QString text_;
  QString error_;
};

}  // namespace qelm
