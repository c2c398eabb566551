#pragma once
// The mastering document: a text report built section by section in the view on the page "Audio
// Mastering Document" while a run goes on, and written to a file at the end of the run.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <array>
#include <functional>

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

// What the compressor and loudness processors report for the document; the composition root
// fills it from the processors it has.
struct DocumentProcessorValues {
  std::function<std::array<double, 2>(int band)> agcMeasured;  // average reduction, dB
  std::function<std::array<double, 2>(int band)> agcKept;      // kept thresholds
  std::function<int()> huntingRepeats;
  std::function<int()> huntingRepeatLimit;
  std::function<QString()> inputLevel, inputBalance;  // the compressor's input fader texts
  std::function<QString()> preGainText;  // the gain kept at the balance render's start
  std::function<double()> balanceGain;   // the pre-gain suggestion of the balance preparation
  std::function<double()> loudnessGain;  // the current suggested gain
};

class MasteringDocument {
 public:
  MasteringDocument(ControlModel& model, Status& status, Slots& slots, BandLayout& layout, EqSuggestion& eq,
                    SuggestionTexts& texts, CompressorLayout& compressorLayout, CompressorSuggestion& compressor);

  void AppendOpeningSection();
  void AppendEqResults();
  void AppendCompressorResults();
  void AppendLoudnessResults();
  // Lines naming the deliverables a run could not make.
  void appendMissingDeliverables(const QStringList& missing);
  // Records the end time and writes the document (view text and closing lines, CR LF) to `path`.
  // False when the file cannot be written; error() says why.
  bool WriteMasteringDocument(const QString& path);

  // The document so far: every line with its CR LF.
  QString text() const { return text_; }
  QString error() const { return error_; }

  QDateTime startTime, endTime;
  DocumentProcessorValues values;
  Memo& view;

 private:
  void begin();
  void end();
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
  QHash<QString, Control*> displays_;
  QString text_;
  QString error_;
};

}  // namespace qelm
