#pragma once
// The print dialog `PrintDialog1` of the window: the system print dialog and the printer it
// chooses, kept for the next report so the user's choice stays.

#include <QPrinter>
#include <memory>

#include "export/report_canvas.h"

class QWidget;

namespace qelm {

class PrinterPrintDialog : public PrintDialog {
 public:
  explicit PrinterPrintDialog(QWidget* parent = nullptr);
  ~PrinterPrintDialog() override;
  std::unique_ptr<ReportCanvas> beginJob(const QString& jobName) override;
  std::unique_ptr<ReportCanvas> nextJob(const QString& jobName) override;
  // On the printer last confirmed in the dialog, else the system's default one; false when it
  // cannot be opened.
  bool printChart(const Chart& chart) override;

 private:
  QWidget* parent_;
  QPrinter printer_{QPrinter::HighResolution};
};

}  // namespace qelm
