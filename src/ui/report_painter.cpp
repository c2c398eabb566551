/*
 * Draws reports through a QPainter in device pixels, and collects jobs into a single PDF in
 * memory. One painter stays active across the PDF jobs: the first begins the document, later ones
 * add a page, and finish() closes it. Jobs therefore have to come before finish().
 */
#include "ui/report_painter.h"

#include <QPageLayout>
#include <QPageSize>

namespace qelm {

PainterCanvas::PainterCanvas(QPainter& painter, QPagedPaintDevice& device) : painter_(painter), device_(device) {
  resetFont();
}

void PainterCanvas::resetFont() {
  QFont font = painter_.font();
  font.setPointSize(10);
  // The fixed positions were laid out for a narrow sans serif; a condensed face keeps the captions
  // clear of the values beside them.
  font.setStretch(QFont::Condensed);
  painter_.setFont(font);
  painter_.setPen(Qt::black);
}

void PainterCanvas::drawText(int x, int y, const QString& text) {
  // The position is the text's top-left corner.
  painter_.drawText(QPointF(x, y + painter_.fontMetrics().ascent()), text);
}

void PainterCanvas::drawLine(int x1, int y1, int x2, int y2) { painter_.drawLine(x1, y1, x2, y2); }

void PainterCanvas::newPage() {
  device_.newPage();
  resetFont();
}

QSize PainterCanvas::pageSize() const { return {device_.width(), device_.height()}; }

PdfPrintDialog::PdfPrintDialog() : writer_(&buffer_) {
  // The writer puts its output into this buffer, so it has to be open before painting begins.
  buffer_.open(QIODevice::WriteOnly);
  writer_.setResolution(kResolution);
  // Without margins pageSize() is the whole sheet, about 2480 by 3508 pixels at 300 dpi.
  writer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  writer_.setCreator("QELM Sonvarra");
}

PdfPrintDialog::~PdfPrintDialog() {
  if (painter_.isActive()) painter_.end();
}

std::unique_ptr<ReportCanvas> PdfPrintDialog::beginJob(const QString& jobName) {
  if (jobs_ == 0) {
    writer_.setTitle(jobName);
    if (!painter_.begin(&writer_)) return nullptr;
  } else {
    writer_.newPage();
  }
  ++jobs_;
  return std::make_unique<PainterCanvas>(painter_, writer_);
}

bool PdfPrintDialog::printChart(const Chart&) { return false; }

QByteArray PdfPrintDialog::finish() {
  // The PDF is complete only once the painter has ended, so this comes before reading the buffer.
  if (painter_.isActive()) painter_.end();
  return jobs_ > 0 ? buffer_.data() : QByteArray();
}

}  // namespace qelm
