#pragma once
// The printed reports on a Qt paint device: a printer chosen in the system print dialog, or a
// PDF file (A4, 300 dpi) for a user without a printer.

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <memory>

#include "export/report_canvas.h"

class QPagedPaintDevice;

namespace qelm {

// Draws on a painter that is active on a paged device.
class PainterCanvas : public ReportCanvas {
 public:
  PainterCanvas(QPainter& painter, QPagedPaintDevice& device);
  void drawText(int x, int y, const QString& text) override;
  void drawLine(int x1, int y1, int x2, int y2) override;
  void newPage() override;
  QSize pageSize() const override;

 private:
  void resetFont();
  QPainter& painter_;
  QPagedPaintDevice& device_;
};

// Every job becomes the next pages of one PDF document held in memory.
class PdfPrintDialog : public PrintDialog {
 public:
  static constexpr int kResolution = 300;
  PdfPrintDialog();
  ~PdfPrintDialog() override;
  std::unique_ptr<ReportCanvas> beginJob(const QString& jobName) override;
  std::unique_ptr<ReportCanvas> nextJob(const QString& jobName) override { return beginJob(jobName); }
  bool printChart(const Chart& chart) override;
  // Ends the document; its bytes (empty when no job was printed).
  QByteArray finish();
  int jobs() const { return jobs_; }

 private:
  QBuffer buffer_;
  QPdfWriter writer_;
  QPainter painter_;
  int jobs_ = 0;
};

}  // namespace qelm
