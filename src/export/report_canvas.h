#pragma once
// What the printed reports draw on, and the print dialog that hands them a printer. The window
// answers with a real printer, the report command with a PDF file, tests with a recording.

#include <QSize>
#include <QString>
#include <memory>

#include "core/control.h"

namespace qelm {

// A page surface in device units (pixels), x from the left and y from the top. Text is drawn in
// the canvas's font at size 10, black, with its top-left corner at the given point.
class ReportCanvas {
 public:
  virtual ~ReportCanvas() = default;
  virtual void drawText(int x, int y, const QString& text) = 0;
  virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
  // A fresh page with the font back at size 10, black.
  virtual void newPage() = 0;
  virtual QSize pageSize() const = 0;
};

// The print dialog `PrintDialog1`. beginJob asks for a printer: a canvas on its first page, or
// nullptr when the user cancels. The job ends when the canvas goes.
class PrintDialog {
 public:
  virtual ~PrintDialog() = default;
  virtual std::unique_ptr<ReportCanvas> beginJob(const QString& jobName) = 0;
  // A further job on the printer the last beginJob chose, without asking; nullptr when it cannot start.
  virtual std::unique_ptr<ReportCanvas> nextJob(const QString& jobName) = 0;
  // Prints a chart whole on a page of its own, without asking; false when it could not.
  virtual bool printChart(const Chart& chart) = 0;
};

}  // namespace qelm
