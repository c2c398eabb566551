#pragma once
// The four printed reports drawn at their fixed positions on a page of about 2400 x 3400 units
// (A4 at 300 dpi). Each takes the values it prints and asks the print dialog for a printer; a
// cancelled dialog draws nothing.

#include <QString>
#include <array>

#include "analysis/band_layouts.h"
#include "export/report_canvas.h"
#include "suggest/deviation_scores.h"
#include "suggest/eq_suggestion.h"

namespace qelm {

// The texts of `SourceLoaded` and `ReferenceLoaded` shown in every frame.
struct ReportNames {
  QString source;
  QString reference;
};

QString eqReportTitle();
QString eqContinuationTitle();
QString compressorReportTitle();
QString calculationsReportTitle();
QString effectivenessReportTitle();
QString reportFooter();

// Title, rule and the Source and Reference lines.
void drawReportFrame(ReportCanvas& canvas, const QString& title, const ReportNames& names);
void drawReportFooter(ReportCanvas& canvas);

struct EqReportValues {
  int bands = 0;
  const std::array<QString, kMaxBands + 1>* labels = nullptr;  // 1..bands
  const BandGainPair* gains = nullptr;
};
// The band whose row ends the first job when there are more; the rest go into a second job that
// begins without asking. False when the first job was cancelled or the second could not begin.
constexpr int kEqReportFirstPageBands = 51;
bool drawEqReport(PrintDialog& dialog, const ReportNames& names, const EqReportValues& values);

using CompressorTable = std::array<std::array<float, 21>, 11>;  // bands 1..8, columns 1..20

struct CompressorReportValues {
  int bands = 0;
  std::array<double, 12> edges{};  // edge(m), m = 1..bands+1
  int repeats = 0;
  int repeatLimit = 0;
  const CompressorTable* table = nullptr;
};
// A band edge as the report shows it: rounded to whole Hz, 20000 above 19940 and 0 below 6.
int reportEdgeHz(double edge);
constexpr int kRepeatsLineY = 250;
bool drawCompressorReport(PrintDialog& dialog, const ReportNames& names, const CompressorReportValues& values);
bool drawCalculationsReport(PrintDialog& dialog, const ReportNames& names, int bands, const CompressorTable& table);
bool drawEffectivenessReport(PrintDialog& dialog, const ReportNames& names, const DeviationTable& deviation);

}  // namespace qelm
