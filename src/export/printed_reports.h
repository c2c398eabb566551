#pragma once
// The printed reports of the current suggestion and the buttons and menu items that print them,
// one report or a set.

#include <QVector>

#include "analysis/band_layout.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/status.h"
#include "processors/compressor/compressor.h"
#include "processors/processor_options.h"
#include "export/report_canvas.h"
#include "export/report_pages.h"
#include "suggest/compressor_layout.h"
#include "suggest/compressor_suggestion.h"
#include "suggest/eq_suggestion.h"
#include "suggest/slot_charts.h"
#include "suggest/suggestion_grids.h"

namespace qelm {

enum class PrintedReport { Eq, Compressor, Calculations, Effectiveness, Charts };

class PrintedReports {
 public:
  PrintedReports(ControlModel& model, Status& status, Slots& slots, BandLayout& layout, EqSuggestion& eq,
                 CompressorLayout& compressorLayout, CompressorSuggestion& compressor, const DeviationTable& deviation,
                 SuggestionGrids& grids, const SlotCharts& charts, Compressor& compressorProcessor,
                 const HuntRepeatLimit& repeatLimit);

  // Where the reports go; without one every print dialog counts as cancelled.
  void setPrintDialog(PrintDialog* dialog) { dialog_ = dialog; }

  void PrintEqReport();
  void PrintCompressorReport();
  void PrintCalculationsReport();
  void PrintEffectivenessReport();
  // A command: its status text, the reports in order, then the idle text.
  void printSet(const QString& statusText, const QVector<PrintedReport>& reports);

 private:
  ReportNames names() const;
  // Runs one report between the processing indicator's on and off.
  template <class Fn>
  void report(Fn draw);
  void printCharts();
  void declareCommands(ControlModel& model);

  Status& status_;
  Slots& slots_;
  BandLayout& layout_;
  EqSuggestion& eq_;
  CompressorLayout& compressorLayout_;
  CompressorSuggestion& compressor_;
  const DeviationTable& deviation_;
  StringGrid& chartGrid_;
  const SlotCharts& charts_;
  Compressor& compressorProcessor_;
  const HuntRepeatLimit& repeatLimit_;
  PrintDialog* dialog_ = nullptr;
};

}  // namespace qelm
