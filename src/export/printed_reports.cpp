/*
 * Prints the current suggestions as reports, singly or in sets, from buttons and menu items. The
 * constructor registers commands that run printSet, which prints the listed reports in order. The
 * Print methods gather values from the shared layout, suggestion and processor objects at the
 * moment of printing and draw through report, which picks the dialog and switches the processing
 * indicator.
 */
#include "export/printed_reports.h"

#include "core/page_paths.h"

namespace qelm {

namespace {

const char* kPrintGroup = "Print Documents";

// A session with no printer: every dialog is cancelled.
class NoPrinter : public PrintDialog {
 public:
  std::unique_ptr<ReportCanvas> beginJob(const QString&) override { return nullptr; }
  std::unique_ptr<ReportCanvas> nextJob(const QString&) override { return nullptr; }
  bool printChart(const Chart&) override { return false; }
};

}  // namespace

// The objects kept as references, among them the chart grid taken out of grids, must outlive this
// one.
PrintedReports::PrintedReports(ControlModel& model, Status& status, Slots& slots, BandLayout& layout, EqSuggestion& eq,
                               CompressorLayout& compressorLayout, CompressorSuggestion& compressor,
                               const DeviationTable& deviation, SuggestionGrids& grids, const SlotCharts& charts,
                               Compressor& compressorProcessor, const HuntRepeatLimit& repeatLimit)
    : status_(status),
      slots_(slots),
      layout_(layout),
      eq_(eq),
      compressorLayout_(compressorLayout),
      compressor_(compressor),
      deviation_(deviation),
      chartGrid_(grids.compressorChartGrid()),
      charts_(charts),
      compressorProcessor_(compressorProcessor),
      repeatLimit_(repeatLimit) {
  declareCommands(model);
}

void PrintedReports::declareCommands(ControlModel& model) {
  using R = PrintedReport;
  const QString eqText = "QELM Status : Print - Graphic EQ Suggestions.";
  const QString compressorText = "QELM Status : Print - Compressor Suggestions.";
  const QString calculationsText = "QELM Status : Print - Compressor Calculations.";
  const QString documentText = "QELM Status : Print - Mastering Document.";
  // Makes the action behind a command. The list is copied into a QVector because the array behind
  // an initializer_list is gone once the registering call ends, while the action runs later. It
  // also captures this, so the object must still exist when a command fires.
  auto set = [this](QString text, std::initializer_list<R> reports) {
    return [this, text, list = QVector<R>(reports)] { printSet(text, list); };
  };
  model.command({"", "Print Graphic EQ Settings", pages::kSignals, kPrintGroup}, set(eqText, {R::Eq}));
  model.command({"", "Print Compressor Suggestion", pages::kSignals, kPrintGroup},
                set("QELM Status : Print Compressor Suggestions.", {R::Compressor}));
  model.command({"", "Print Compressor Calculations", pages::kSignals, kPrintGroup},
                set(calculationsText, {R::Calculations}));
  model.command({"", "Print QELM Effectiveness", pages::kSignals, kPrintGroup}, set(documentText, {R::Effectiveness}));
  // Both buttons of this name end with the charts, while the Calculations menu item of the same
  // name ends with the effectiveness report, so a change here does not reach that item.
  const auto document = set(documentText, {R::Eq, R::Compressor, R::Calculations, R::Charts});
  model.command({"", "Print Mastering Document", pages::kSignals, kPrintGroup}, document);
  model.command({"", "Print Mastering Document", pages::kMasterDocument, ""}, document);
  model.command({"", "Print Set", pages::kEqData, "Parametric EQ Properties"},
                set("QELM Status : Print - Graphic EQ Suggestions ", {R::Eq}));
  model.menuCommand(menus::kSpectrum, "Spectrum : Print Graphic EQ Settings", set(eqText, {R::Eq}));
  model.menuCommand(menus::kCalculations, "Calc : Print Graphic Equalizer Suggestion", set(eqText, {R::Eq}));
  model.menuCommand(menus::kCalculations, "Calc : Print Compressor Suggestion", set(compressorText, {R::Compressor}));
  model.menuCommand(menus::kCalculations, "Calc : Print Compressor Calculations", set(calculationsText, {R::Calculations}));
  model.menuCommand(menus::kCalculations, "Calc : Print Mastering Document",
                    set(documentText, {R::Eq, R::Compressor, R::Calculations, R::Effectiveness}));
  model.menuCommand(menus::kDspEq, "Print Graphic Equalizer Suggestion", set(eqText, {R::Eq}));
  model.menuCommand(menus::kDspCompressor, "Print Compressor Suggestion", set(compressorText, {R::Compressor}));
}

// A cancelled report does not stop the set: the Print methods return nothing, so the loop goes on
// to the next one.
void PrintedReports::printSet(const QString& statusText, const QVector<PrintedReport>& reports) {
  status_.report(statusText);
  for (PrintedReport r : reports) {
    switch (r) {
      case PrintedReport::Eq:
        PrintEqReport();
        break;
      case PrintedReport::Compressor:
        PrintCompressorReport();
        break;
      case PrintedReport::Calculations:
        PrintCalculationsReport();
        break;
      case PrintedReport::Effectiveness:
        PrintEffectivenessReport();
        break;
      case PrintedReport::Charts:
        printCharts();
        break;
    }
  }
  status_.setText("QELM is Idle.");
}

ReportNames PrintedReports::names() const { return {slots_.sourceLabel().text(), slots_.referenceLabel().text()}; }

// dialog_ is read on each call, so setPrintDialog takes effect from the next report. With none
// set, NoPrinter makes beginJob return nullptr, nothing is drawn and the indicator still goes off.
template <class Fn>
void PrintedReports::report(Fn draw) {
  static NoPrinter noPrinter;
  status_.processingOn();
  draw(dialog_ ? *dialog_ : static_cast<PrintDialog&>(noPrinter));
  status_.processingOff();
  status_.repaint();
}

void PrintedReports::PrintEqReport() {
  report([this](PrintDialog& dialog) {
    // The labels and gains are passed by pointer, not copied; that works because drawing finishes
    // before the call returns.
    drawEqReport(dialog, names(), {layout_.bandCount, &layout_.labels, &eq_.gains});
  });
}

void PrintedReports::PrintCompressorReport() {
  report([this](PrintDialog& dialog) {
    CompressorReportValues v;
    v.bands = compressorLayout_.bands;
    // n bands have n + 1 edges: 3 bands fill entries 1 to 4. The size test stops the copy at the
    // end of the array.
    for (int m = 1; m <= v.bands + 1 && m < int(v.edges.size()); ++m)
      v.edges[std::size_t(m)] = compressorLayout_.edge(m);
    v.repeats = compressorProcessor_.results().repeatCount;
    v.repeatLimit = repeatLimit_.limit();
    v.table = &compressor_.table;
    // A cancelled job returns here, so the chart grid keeps its old frequency labels.
    if (!drawCompressorReport(dialog, names(), v)) return;
    for (int m = 1; m <= v.bands; ++m)
      chartGrid_.setCell(m, 1, QString::number(reportEdgeHz(v.edges[std::size_t(m)])) + "Hz");
  });
}

void PrintedReports::PrintCalculationsReport() {
  report([this](PrintDialog& dialog) {
    drawCalculationsReport(dialog, names(), compressorLayout_.bands, compressor_.table);
  });
}

void PrintedReports::PrintEffectivenessReport() {
  report([this](PrintDialog& dialog) { drawEffectivenessReport(dialog, names(), deviation_); });
}

void PrintedReports::printCharts() {
  // Charts go straight to the dialog, without report. The result of printChart is dropped, so
  // after a failed chart the next is still tried.
  if (!dialog_) return;
  for (const Chart* chart : charts_.printedCharts()) dialog_->printChart(*chart);
}

}  // namespace qelm
