/*
 * Builds the mastering report line by line, putting each line into a string for the file and into
 * the view on the page at once. The opening section clears both, so it has to come before the
 * other sections of a run. Figures are read from the displays, suggestions and processor results
 * at the moment a section is appended, so a section called too early reports whatever stands there
 * then. Writing adds the closing lines to a copy of the text, leaving the kept text as the
 * sections made it.
 */
#include "mastering/mastering_document.h"

#include <QRegularExpression>

#include "core/atomic_file.h"
#include "core/numbers.h"
#include "core/short_date.h"

namespace qelm {

namespace {
const QString kCrLf = "\r\n";
const QString kTab = "\t";
}  // namespace

MasteringDocument::MasteringDocument(ControlModel& model, Status& status, Slots& slots, BandLayout& layout,
                                     EqSuggestion& eq, SuggestionTexts& texts, CompressorLayout& compressorLayout,
                                     CompressorSuggestion& compressor, const ProcessorResults& results)
    : view(model.memo({"MasteringDocLabel", "", "Audio Master/Audio Mastering Document", "QELM Mastering Document"})),
      model_(model),
      status_(status),
      slots_(slots),
      layout_(layout),
      eq_(eq),
      texts_(texts),
      compressorLayout_(compressorLayout),
      compressor_(compressor),
      results_(results) {}

// A control is looked up in the model once and its pointer is then kept, so the controls must live
// as long as the document. A name that is not found is not remembered, so a display declared later
// is still picked up by a later call. A combo box gives its chosen text, other controls their
// value text.
QString MasteringDocument::shown(const QString& name) {
  auto it = displays_.find(name);
  Control* c = it != displays_.end() ? it.value() : nullptr;
  if (!c) {
    c = model_.find(name);
    if (c) displays_.insert(name, c);
  }
  if (!c) return "None";
  if (auto* box = dynamic_cast<ComboBox*>(c)) return box->text();
  return c->valueText();
}

void MasteringDocument::begin() { status_.processingOn(); }

void MasteringDocument::end() {
  status_.processingOff();
  status_.repaint();
}

// The one place where the text and the view grow, which keeps them in step. The line end goes into
// the string alone, since the view takes its lines one at a time.
void MasteringDocument::line(const QString& t) {
  const QString text = withoutNegativeZero(t);
  text_ += text + kCrLf;
  view.addLine(text);
}

void MasteringDocument::lines(const QStringList& texts) {
  for (const QString& t : texts) line(t);
}

void MasteringDocument::suggestionText(const QString& t) {
  // The views keep their lines with CR LF; the text and two line ends follow one another.
  QString body = t;
  // One closing line end is taken off, as split would turn it into an empty last entry. "a", CR
  // LF, "b", CR LF gives the lines a and b and then the empty line added below. An empty text
  // still splits into one empty entry, so it leaves two empty lines.
  if (body.endsWith(kCrLf)) body.chop(kCrLf.size());
  lines(body.split(kCrLf));
  line(QString());
}

// Bands count from 1 and index the table directly, so the table needs a row at index m. The
// frequencies and suggestions come from the suggestion table, the measured and kept values from
// the processors as they stand at the call.
DocumentCompressorBand MasteringDocument::compressorBand(int m) const {
  const auto& row = compressor_.table[std::size_t(m)];
  DocumentCompressorBand b;
  b.freq1 = row[Freq1];
  b.freq2 = row[Freq2];
  b.mono = row[CMono];
  b.suggestion = {row[CLeft], row[CRight]};
  b.measured = results_.agcMeasured(m);
  b.kept = results_.agcKept(m);
  b.quiet = results_.agcQuiet(m);
  return b;
}

void MasteringDocument::AppendOpeningSection() {
  begin();
  status_.report("QELM Status : Master Documents Started.");
  // String and view are emptied together. Clearing one alone would make the file differ from the
  // page.
  text_.clear();
  view.clear();
  line(documentTitleLine());
  line(QString());
  line("Mastering Document");
  lines({QString(), QString()});
  line("Source File         : " + kTab + slots_.sourceLabel().text());
  line("Reference File      : " + kTab + slots_.referenceLabel().text());
  lines({QString(), QString()});
  line("Mastering Date : " + shortDateToday());
  // Without a valid start time the present moment is printed. WriteMasteringDocument has its own
  // fallback, the end time.
  line("Mastering Start Time : " + longTime(startTime.isValid() ? startTime : QDateTime::currentDateTime()));
  lines({QString(), QString()});
  line("Analyzer Source VS Reference (L + R)");
  line(QString());
  struct Row {
    const char* caption;
    const char* display;
  };
  // Captions are padded to one width so that the values line up behind the tab. The second entry
  // is the control name handed to shown(), so a misspelt name prints "None" and raises no error.
  static const Row kLevels[] = {
      {"Maximum Diffrence Left     : ", "DifferenceLeftmaxx"},
      {"Maximum Diffrence Right    : ", "DifferenceRightmaxx"},
      {"Average Diffrence Left     : ", "DifferenceLeftx"},
      {"Average Diffrence Right    : ", "DifferenceRightx"},
      {"Percentage Diffrence Left  : ", "DifferenceLeftavgx"},
      {"Percentage Diffrence Right : ", "DifferenceRightavgx"},
      {"Source Level High Left     : ", "SourcelevelLhigh"},
      {"Source Level High Right    : ", "SourcelevelRhigh"},
      {"Source Level Low Left      : ", "SourcelevelLlow"},
      {"Source Level Low Right     : ", "SourcelevelRlow"},
      {"Reference Level High Left  : ", "ReferencelevelLhigh"},
      {"Reference Level High Right : ", "ReferencelevelRhigh"},
      {"Reference Level Low Left   : ", "ReferencelevelLlow"},
      {"Reference Level Low Right  : ", "ReferencelevelRlow"},
  };
  for (const Row& r : kLevels) line(r.caption + kTab + shown(r.display));
  line(QString());
  line("Analyzer Source VS Reference (Mono)");
  line(QString());
  static const Row kMono[] = {
      {"Source Level               : ", "Sourcelevel1"},       {"Reference Level            : ", "Referencelevel1"},
      {"Corection Level            : ", "correctionlevel1"},   {"EQ Correction Level        : ", "eqcorrectionlevel1"},
      {"EQ Correction Level Left   : ", "eqcorrectionlevelL"}, {"EQ Correction Level Right  : ", "eqcorrectionlevelR"},
      {"EQ Correction Level Mono   : ", "eqcorrectionlevelM"},
  };
  for (const Row& r : kMono) line(r.caption + kTab + shown(r.display));
  lines({QString(), QString()});
  // The suggestion texts and the settings below them are read in the same call, so both describe
  // the same state of the suggestions.
  suggestionText(texts_.eqText());
  line("DSP-Equalizer : Suggestion Settings");
  line(QString());
  line(layout_.selector16().text());
  line(shown("ComboBox23"));
  line(shown("ComboBoxFFTwindow"));
  line(QString());
  // Bands run from 1 to bandCount inclusive, and k is also the index. The labels and both gain
  // arrays therefore need bandCount + 1 entries, with entry 0 not printed.
  for (int k = 1; k <= layout_.bandCount; ++k) {
    const auto i = std::size_t(k);
    line(eqBandLine(k, {layout_.labels[i], eq_.gains.left[i], eq_.gains.right[i]}));
  }
  lines({QString(), QString()});
  suggestionText(texts_.compressionText());
  line("DSP-Compressor : Suggestion Settings");
  for (int m = 1; m <= compressorLayout_.bands; ++m) lines(compressorSuggestionLines(m, compressorBand(m)));
  lines({QString(), QString()});
  suggestionText(texts_.loudnessText());
  end();
}

void MasteringDocument::AppendEqResults() {
  begin();
  suggestionText(texts_.eqText());
  line("DSP-EQ : Results");
  line(QString());
  line("End Volume Left : " + kTab + shown("SLn1") + " dB");
  line("End Volume Right : " + kTab + shown("SRn1") + " dB");
  lines({QString(), QString()});
  end();
}

// Gathers the figures into one structure and leaves the wording to agcResultLines. The bands are
// pushed in order, so r.bands[0] holds band 1 although compressorBand counts from 1.
void MasteringDocument::AppendCompressorResults() {
  begin();
  suggestionText(texts_.compressionText());
  DocumentAgcResults r;
  r.layoutText = shown("ComboBox19");
  r.thresholdControlText = shown("AGCThcontroldivider");
  r.repeats = results_.huntingRepeats();
  r.repeatLimit = results_.huntingRepeatLimit();
  for (int m = 1; m <= compressorLayout_.bands; ++m) r.bands.push_back(compressorBand(m));
  r.inputLevel = results_.inputLevel();
  r.inputBalance = results_.inputBalance();
  lines(agcResultLines(r));
  end();
}

void MasteringDocument::AppendLoudnessResults() {
  begin();
  suggestionText(texts_.loudnessText());
  // Mixes texts as the displays show them with numbers from the processors. The two gains are
  // passed on as numbers, so their formatting is up to loudnessResultLines.
  DocumentLoudnessResults r;
  r.limiterText = shown("ComboBox20");
  r.targetText = shown("ComboBox21");
  r.endBalance = shown("L1suggbalanceallx");
  r.preGainText = results_.preGainText();
  r.balanceGain = results_.balanceGain();
  r.loudnessGain = results_.loudnessGain();
  r.endLoudness = shown("l1suggloudnessGainx");
  lines(loudnessResultLines(r));
  end();
}

void MasteringDocument::appendFileList(const QString& heading, const QString& label, const QStringList& files) {
  begin();
  line(heading);
  line(QString());
  // An empty list is not left out: the heading is still written, followed by its blank lines.
  for (const QString& f : files) line(label + " : " + kTab + f);
  lines({QString(), QString()});
  end();
}

void MasteringDocument::appendMissingDeliverables(const QStringList& missing) {
  appendFileList("Missing Deliverables", "Not Written", missing);
}

void MasteringDocument::appendSummary(const QStringList& summary) {
  begin();
  line("Mastering Summary");
  line(QString());
  for (const QString& l : summary) {
    // Puts a tab after the first separator so the values line up like the rest of the document. In
    // "Input : the Source is mono" it is found at 5, the label is the first five characters and
    // the value starts at 8. A later " : " stays part of the value, and a line with no separator
    // is written unchanged.
    const int colon = l.indexOf(" : ");
    line(colon < 0 ? l : l.left(colon) + " : " + kTab + l.mid(colon + 3));
  }
  lines({QString(), QString()});
  end();
}

void MasteringDocument::appendDeliveredFiles(const QStringList& delivered) {
  appendFileList("Delivered Files", "Written", delivered);
}

bool MasteringDocument::WriteMasteringDocument(const QString& path) {
  begin();
  // The end time is taken before the write, so it is recorded even when the write fails.
  endTime = QDateTime::currentDateTime();
  // With no valid start time both times passed to closingLines are the same.
  const QDateTime start = startTime.isValid() ? startTime : endTime;
  // The view's text ends with its own line end, so its CR LF leaves an empty line after it.
  QString file = text_ + kCrLf;
  // The closing lines go into the local string and not through line(), so they appear neither in
  // the view nor in text(), and a second write does not repeat them.
  for (const QString& l : closingLines(start, endTime)) file += l + kCrLf;
  // The error of an earlier write is cleared first, so after a success error() is empty.
  error_.clear();
  QString why;
  const bool ok = replaceFileContents(path, file.toUtf8(), &why);
  if (!ok) error_ = path + " cannot be written: " + why;
  end();
  return ok;
}

}  // namespace qelm
