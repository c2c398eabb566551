/*
 * Moves analysis records between the Buffer slot and analyzer files, and draws a loaded spectrum
 * in the Source or Reference preview. Writing takes the Buffer through a sanity check and a trial
 * parse before the file is replaced, so a rejected record never reaches the disk. Reading parses
 * into a separate result and copies it to the Buffer only when it was not refused; the preview is
 * drawn from the Buffer, so that copy has to come first. Both directions bracket their work with
 * processingOn and processingOff, on refusals too.
 */
#include "analysis/analyzer_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "core/atomic_file.h"
#include "core/page_paths.h"

namespace qelm {

AnalyzerFile::AnalyzerFile(ControlModel& model, Status& status, Messenger& messenger, Slots& slots)
    : status_(status),
      messenger_(messenger),
      slots_(slots),
      showPreview_(model.checkBox(
          {"Showfile1", "Source / Reference - Show Preview Graphs", pages::kProgramOptions, "Analyzer"}, true)),
      sourcePreview_(model.chart({"SourcePreviewChart", "Source Preview", pages::kSources, "Preview"}, 2)),
      referencePreview_(model.chart({"ReferencePreviewChart", "Reference Preview", pages::kReferences, "Preview"}, 2)) {
  // Series 0 is left and series 1 is right on both charts; drawPreview fills them by these
  // numbers.
  for (Chart* c : {&sourcePreview_, &referencePreview_}) {
    c->setSeriesStyle(0, "Left", true, colours::red());
    c->setSeriesStyle(1, "Right", true, colours::blue());
    c->setAxisX({true, 0, 1, true, "Hz"});
    c->setAxisY({true, 0, 1, false, "dB"});
  }
}

bool AnalyzerFile::WriteAnalyzerFile(const QString& path) {
  status_.processingOn();
  status_.setText("QELM Analyzer : QLZ File Write Start.");
  const AnalysisRecord& r = slots_.buffer;
  double mean = 0;
  for (int i = 1; i <= kPoints; ++i) mean += r.spectrum.left[std::size_t(i)];
  mean /= kPoints;
  bool written = false;
  if (mean > 1.0) messenger_.message(corruptMessage());
  // Written as a negation so that a NaN mean, for which both > and >= are false, still enters this
  // branch and is turned down with a message by the finite test.
  if (!(mean >= 1.0)) {
    // A level that is not a number would turn into garbage lines; such a record is damaged.
    bool finite = std::isfinite(mean);
    // The left spectrum is not in this list because the mean already answers for it: a NaN or
    // infinity among points 1 to kPoints makes the mean non-finite as well.
    for (const Row* row : {&r.spectrum.frequency, &r.spectrum.right, &r.signals.leftPeak, &r.signals.rightPeak,
                           &r.signals.leftRms, &r.signals.rightRms})
      for (float v : *row) finite = finite && std::isfinite(v);
    if (!finite) {
      messenger_.message(QString("QELM Analyzer : %1 is not written: the analysis holds values that are not numbers.")
                             .arg(QFileInfo(path).fileName()));
    } else {
      QString why;
      // The bytes are built in memory and parsed back before the file is touched, so a refusal
      // here leaves an earlier file of that name as it is.
      const QByteArray bytes = analyzerFileBytes(r);
      // A record the reader would refuse (a level far outside what audio gives) is not written.
      const AnalyzerFileParse check = parseAnalyzerFile(bytes);
      if (check.outcome != AnalyzerFileParse::Outcome::Complete)
        messenger_.message(QString("QELM Analyzer : %1 is not written: the analysis holds a value no analyzer file "
                                   "may hold (line %2: %3).")
                               .arg(QFileInfo(path).fileName())
                               .arg(check.errorLine)
                               .arg(check.errorText));
      else
        written = replaceFileContents(path, bytes, &why);
      // A refused record has had its own message above; only a failed replacement is reported
      // here, with its reason in why.
      if (!written && check.outcome == AnalyzerFileParse::Outcome::Complete)
        status_.reportFailure(QString("QELM Analyzer : The analyzer file %1 could not be written: %2. Any earlier "
                                      "file of that name is kept.")
                                  .arg(QDir::toNativeSeparators(path), why));
    }
  }
  // This text appears whether or not a file was written; the return value carries the outcome.
  status_.setText("QELM Analyzer : QLZ File Write End.");
  status_.processingOff();
  status_.repaint();
  return written;
}

AnalyzerFile::ReadResult AnalyzerFile::ReadAnalyzerFile(const QString& path, const QString& target) {
  status_.processingOn();
  status_.report("QELM Analyzer : Load QLZ File.");
  const QString shown = QDir::toNativeSeparators(path);
  lastRefusal.clear();
  // Each refusing path returns through this lambda, so processing is switched off again and
  // lastRefusal holds the same text as the message.
  auto refuse = [&](const QString& text) {
    lastRefusal = text;
    messenger_.message(text);
    status_.processingOff();
    status_.repaint();
    return ReadResult::Refused;
  };

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return refuse(QString("QELM Analyzer : The analyzer file %1 cannot be opened: %2.").arg(shown, file.errorString()));
  AnalyzerFileParse p = parseAnalyzerFile(file);
  file.close();

  switch (p.outcome) {
    case AnalyzerFileParse::Outcome::UnknownFormat:
      return refuse(QString("QELM Analyzer : %1 is not a QELM Analyzer File: %2. The file is not loaded.")
                        .arg(shown, p.errorText));
    case AnalyzerFileParse::Outcome::TooLarge:
      return refuse(QString("QELM Analyzer : The analyzer file %1 is refused: %2. The file is not loaded.")
                        .arg(shown, p.errorText));
    case AnalyzerFileParse::Outcome::Damaged:
      return refuse(QString("QELM Analyzer : The analyzer file %1 is damaged at line %2: %3. The file is not loaded.")
                        .arg(shown)
                        .arg(p.errorLine)
                        .arg(p.errorText));
    // Complete and EndMissing both go on from here; the outcome is looked at again below to choose
    // the result.
    default:
      break;
  }
  status_.setText(QString("QELM Status : Analyzer file %1 Found.").arg(p.version));
  if (p.bufferLine) status_.setText("QELM Status : Analyzer File Load Buffer Read.");
  if (p.signalsLine) status_.setText("QELM Status : Analyzer File Loading Signals.");
  slots_.buffer = p.record;
  ReadResult result = ReadResult::Loaded;
  if (p.outcome == AnalyzerFileParse::Outcome::Complete) {
    status_.report("QELM Status : Analyzer File Loading Done.");
  } else {
    messenger_.message(endMissingMessage());
    result = ReadResult::LoadedNoEnd;
  }
  if (p.signalsMissingLine) {
    // The values were read all the same, one line off: every caller hears of it alike.
    messenger_.message(QString("QELM Analyzer : The analyzer file %1 has no \"SIGNALS!\" at line %2; its signals "
                               "may be shifted.")
                           .arg(shown)
                           .arg(p.signalsMissingLine));
    result = ReadResult::LoadedNoEnd;
  }

  // Any other target gives a null pointer and leaves both charts alone. A chosen chart is cleared
  // even with previews switched off, so it does not keep the spectrum of the previous file.
  Chart* preview = target == "Source" ? &sourcePreview_ : target == "Reference" ? &referencePreview_ : nullptr;
  if (preview) {
    preview->clearAll();
    if (showPreview_.isChecked()) {
      status_.setText(target == "Source" ? "QELM Analyzer : File Source Refresh Spectrum Graph."
                                         : "QELM Analyzer : File Loading Reference Refresh Spectrum Graph.");
      drawPreview(*preview);
    }
  }
  status_.processingOff();
  status_.repaint();
  return result;
}

// Plots points 1 to kPoints and leaves out entry 0, as the mean in WriteAnalyzerFile does.
void AnalyzerFile::drawPreview(Chart& chart) {
  const Spectrum& s = slots_.buffer.spectrum;
  QVector<ChartPoint> left, right;
  left.reserve(kPoints);
  right.reserve(kPoints);
  for (int i = 1; i <= kPoints; ++i) {
    const auto p = std::size_t(i);
    left.append({s.frequency[p], s.left[p], QString()});
    right.append({s.frequency[p], s.right[p], QString()});
  }
  chart.setPoints(0, std::move(left));
  chart.setPoints(1, std::move(right));
}

}  // namespace qelm
