#include "ui/printer_dialog.h"

#include <QPainter>
#include <QPrintDialog>

#include "ui/chart_view.h"
#include "ui/report_painter.h"

namespace qelm {

namespace {

// A canvas that owns the painter of its print job: the job ends when the canvas goes.
class PrinterCanvas : public ReportCanvas {
 public:
  explicit PrinterCanvas(QPrinter& printer) : painter_(&printer), canvas_(painter_, printer) {}
  ~PrinterCanvas() override { painter_.end(); }
  bool active() const { return painter_.isActive(); }
  void drawText(int x, int y, const QString& text) override { canvas_.drawText(x, y, text); }
  void drawLine(int x1, int y1, int x2, int y2) override { canvas_.drawLine(x1, y1, x2, y2); }
  void newPage() override { canvas_.newPage(); }
  QSize pageSize() const override { return canvas_.pageSize(); }

 private:
  // Must stay declared before canvas_, whose constructor already sets the font on this painter.
  QPainter painter_;
  PainterCanvas canvas_;
};

}  // namespace

PrinterPrintDialog::PrinterPrintDialog(QWidget* parent) : parent_(parent) {
  printer_.setPageSize(QPageSize(QPageSize::A4));
}

PrinterPrintDialog::~PrinterPrintDialog() = default;

std::unique_ptr<ReportCanvas> PrinterPrintDialog::beginJob(const QString& jobName) {
  QPrintDialog dialog(&printer_, parent_);
  dialog.setWindowTitle("Print");
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return nextJob(jobName);
}

std::unique_ptr<ReportCanvas> PrinterPrintDialog::nextJob(const QString& jobName) {
  printer_.setDocName(jobName);
  auto canvas = std::make_unique<PrinterCanvas>(printer_);
  if (!canvas->active()) return nullptr;
  return canvas;
}

bool PrinterPrintDialog::printChart(const Chart& chart) {
  // Without a dialog: on the printer last confirmed, else on the system's default printer.
  printer_.setDocName(chart.caption());
  // The chart drawn whole on the page, from the model as it stands.
  ChartView view(const_cast<Chart&>(chart));
  QPainter painter;
  if (!painter.begin(&printer_)) return false;
  const QRect page = painter.viewport();
  view.resize(page.width() / 3, page.height() / 3);
  view.render(&painter, QRectF(page), view.rect());
  painter.end();
  return true;
}

}  // namespace qelm
