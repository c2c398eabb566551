/*
 * Draws four text reports at fixed page positions. Each report function begins a job, returns
 * false if it gets no canvas, draws the shared frame, then its own rows and the footer; the job
 * ends when the canvas goes out of scope. The equalizer report may run over into a second job.
 * Values come from the caller and nothing is kept between calls.
 */
#include "export/report_pages.h"

#include "core/numbers.h"
#include "suggest/compressor_suggestion.h"

namespace qelm {

namespace {

constexpr int kLeft = 40;
constexpr int kValueX = 350;
constexpr int kFooterY = 3280;

// The line stops 20 units short of the right edge, so its length follows the page width.
void rule(ReportCanvas& canvas) { canvas.drawLine(kLeft, 80, canvas.pageSize().width() - 20, 80); }

QString dbText(const char* format, float value) { return fmt(format, double(value)); }

}  // namespace

// The titles serve both as job name and as heading on the page.
QString eqReportTitle() { return "QELM Sonvarra - Graphic Equalizer Settings "; }
QString eqContinuationTitle() { return "QELM Sonvarra - Graphic Equalizer Suggestions"; }
QString compressorReportTitle() { return "QELM Sonvarra - Compressor Suggestions"; }
QString calculationsReportTitle() { return "QELM Sonvarra - Compressor Calculations "; }
QString effectivenessReportTitle() { return "QELM Sonvarra - Effectiveness "; }
QString reportFooter() { return "QELM Sonvarra - Copyright (c) the QELM Sonvarra developers. All rights reserved."; }

// Uses the page down to the line at y 185, so a report's own rows must start below that.
void drawReportFrame(ReportCanvas& canvas, const QString& title, const ReportNames& names) {
  canvas.drawText(kLeft, 20, title);
  rule(canvas);
  canvas.drawText(kLeft, 130, "Source : ");
  canvas.drawText(kValueX, 130, names.source);
  canvas.drawText(kLeft, 185, "Reference : ");
  canvas.drawText(kValueX, 185, names.reference);
}

void drawReportFooter(ReportCanvas& canvas) { canvas.drawText(kLeft, kFooterY, reportFooter()); }

// False does not mean that nothing was printed: when nextJob fails, the first job has already
// ended with its page drawn.
bool drawEqReport(PrintDialog& dialog, const ReportNames& names, const EqReportValues& values) {
  auto canvas = dialog.beginJob(eqReportTitle());
  if (!canvas) return false;
  drawReportFrame(*canvas, eqReportTitle(), names);
  for (int k = 1; k <= values.bands; ++k) {
    // The rows of the second job start again below its title, so every band stays above the footer.
    const int row = k > kEqReportFirstPageBands ? k - kEqReportFirstPageBands : k;
    // Rows are 55 units apart: row 1 lies at 300, row 2 at 355.
    const int y = 55 * row + 245;
    const float left = values.gains->left[std::size_t(k)];
    const float right = values.gains->right[std::size_t(k)];
    canvas->drawText(kLeft, y, "(" + QString::number(k) + ")");
    canvas->drawText(175, y, "Frequency : " + (*values.labels)[std::size_t(k)] + " Hz");
    canvas->drawText(750, y, "Mono : " + dbText("%2.1f", (left + right) / 2) + " dB");
    canvas->drawText(1200, y, "Left : " + dbText("%2.1f", left) + " dB");
    canvas->drawText(1600, y, "Right : " + dbText("%2.1f", right) + " dB");
    // The second test avoids a job with no bands when the count exactly fills the first page. The
    // break happens once, so the remaining bands have to fit on one more page.
    if (k == kEqReportFirstPageBands && values.bands > kEqReportFirstPageBands) {
      drawReportFooter(*canvas);
      // Assigning the new canvas directly would call nextJob while the old one still existed.
      canvas.reset();  // the first job ends
      canvas = dialog.nextJob(eqContinuationTitle());
      if (!canvas) return false;
      canvas->drawText(kLeft, 20, eqContinuationTitle());
      rule(*canvas);
    }
  }
  drawReportFooter(*canvas);
  return true;
}

// Snaps the outer edges to round figures: 19941 gives 20000 and 5.9 gives 0, while 19940 and 6
// pass both tests and are only rounded.
int reportEdgeHz(double edge) {
  if (edge > 19940) return 20000;
  if (edge < 6) return 0;
  return int(roundHalfEven(edge));
}

// Needs edges 1 to bands + 1, since a band ends where the next one starts.
bool drawCompressorReport(PrintDialog& dialog, const ReportNames& names, const CompressorReportValues& values) {
  auto canvas = dialog.beginJob(compressorReportTitle());
  if (!canvas) return false;
  drawReportFrame(*canvas, compressorReportTitle(), names);
  canvas->drawText(kLeft, kRepeatsLineY, "Repeats : ");
  canvas->drawText(kValueX, kRepeatsLineY,
                   QString::number(values.repeats) + " / " + QString::number(values.repeatLimit));
  canvas->drawText(kLeft, 320, "Compressor Bands : " + QString::number(values.bands));
  for (int m = 1; m <= values.bands; ++m) {
    const auto& row = (*values.table)[std::size_t(m)];
    // Bands are 240 units apart with two lines each: band 1 uses 440 and 500. Band 12 ends at 3140
    // and is the last to fit above the footer at 3280.
    const int y1 = 240 * m + 200;
    const int y2 = 240 * m + 260;
    canvas->drawText(kLeft, y1, "Band " + QString::number(m));
    canvas->drawText(200, y1,
                     "Start Frequency : " + QString::number(reportEdgeHz(values.edges[std::size_t(m)])) + "Hz");
    canvas->drawText(900, y1,
                     "End Frequency : " + QString::number(reportEdgeHz(values.edges[std::size_t(m + 1)])) + "Hz");
    // Fixed text, the same for each band and not read from the table.
    canvas->drawText(1500, y1, "Attack : 10ms   Release : 100ms   Ratio : 2:1");
    // The sign is turned for print: a stored 3.5 reads -3.50 dB.
    canvas->drawText(200, y2, "Measurements : " + dbText("%2.2f dB", -row[CMono]));
    canvas->drawText(
        900, y2, "Measurements L/R : " + dbText("%2.2f dB", -row[CLeft]) + " / " + dbText("%2.2f dB", -row[CRight]));
    canvas->drawText(1700, y2, "Diviation % : " + dbText("%2.1f", row[LEff]));
  }
  drawReportFooter(*canvas);
  return true;
}

bool drawCalculationsReport(PrintDialog& dialog, const ReportNames& names, int bands, const CompressorTable& table) {
  auto canvas = dialog.beginJob(calculationsReportTitle());
  if (!canvas) return false;
  drawReportFrame(*canvas, calculationsReportTitle(), names);
  canvas->drawText(kLeft, 300, "Compressor Bands : " + QString::number(bands));
  constexpr std::array<int, 4> columnsX = {400, 900, 1300, 1700};
  for (int m = 1; m <= bands; ++m) {
    const auto& row = table[std::size_t(m)];
    canvas->drawText(kLeft, 320 * m + 80, "Multiband " + QString::number(m));
    for (int column = 1; column <= 20; ++column) {
      const int line = (column - 1) / 4;
      const char* format = column == ColX || column == ColY     ? "%2.1f"
                           : column == Freq1 || column == Freq2 ? "%2.1f Hz"
                                                                : "%2.1f dB";
      // Captions count from 0 but table columns from 1.
      canvas->drawText(columnsX[std::size_t((column - 1) % 4)], 320 * m + 80 + 60 * line,
                       QString(compressorTableCaptions()[std::size_t(column - 1)]) + " : " +
                           dbText(format, row[std::size_t(column)]));
    }
  }
  drawReportFooter(*canvas);
  return true;
}

bool drawEffectivenessReport(PrintDialog& dialog, const ReportNames& names, const DeviationTable& deviation) {
  auto canvas = dialog.beginJob(effectivenessReportTitle());
  if (!canvas) return false;
  drawReportFrame(*canvas, effectivenessReportTitle(), names);
  canvas->drawText(kLeft, 300, "Effectiveness");
  constexpr std::array<int, 3> measuresX = {400, 800, 1200};
  for (int r = 0; r < 6; ++r) {
    // Row 1 lies at y 600, so its measure 4 is drawn at x 800, y 670.
    const int y = 400 + 200 * r;
    canvas->drawText(kLeft, y, QString(DeviationTable::rowCaptions()[std::size_t(r)]) + " : ");
    // The per cent measures go on a line of their own below the dB measures they belong to.
    for (int m = 0; m < 6; ++m)
      canvas->drawText(measuresX[std::size_t(m % 3)], m < 3 ? y : y + 70,
                       QString(DeviationTable::measureCaptions()[std::size_t(m)]) + " : " +
                           dbText("%3.4f", deviation.value[std::size_t(r)][std::size_t(m)]));
  }
  drawReportFooter(*canvas);
  return true;
}

}  // namespace qelm
