#pragma once
// A print dialog that records what the reports draw, answering each job from a queue
// (true: print, false: cancel; an empty queue prints).

#include <QSize>
#include <QString>
#include <QVector>
#include <deque>

#include "export/report_canvas.h"

namespace qelm::test {

struct DrawnText {
  int job, page, x, y;
  QString text;
};
struct DrawnLine {
  int job, page, x1, y1, x2, y2;
};

class RecordingPrintDialog : public PrintDialog {
 public:
  std::deque<bool> answers;
  QVector<DrawnText> texts;
  QVector<DrawnLine> lines;
  QStringList jobNames;  // every job asked for, printed or not
  QStringList nextJobs;  // the further jobs begun without asking
  QVector<int> pages;    // pages of each printed job
  QStringList charts;    // captions of the printed charts
  int jobsEnded = 0;

  std::unique_ptr<ReportCanvas> beginJob(const QString& jobName) override {
    jobNames << jobName;
    const bool print = answers.empty() || answers.front();
    if (!answers.empty()) answers.pop_front();
    if (!print) return nullptr;
    pages << 1;
    return std::make_unique<Canvas>(*this, int(pages.size()) - 1);
  }
  std::unique_ptr<ReportCanvas> nextJob(const QString& jobName) override {
    nextJobs << jobName;
    pages << 1;
    return std::make_unique<Canvas>(*this, int(pages.size()) - 1);
  }
  bool printChart(const Chart& chart) override {
    charts << chart.caption();
    return true;
  }
  // The texts of one printed job and page.
  QVector<DrawnText> on(int job, int page = 1) const {
    QVector<DrawnText> out;
    for (const DrawnText& t : texts)
      if (t.job == job && t.page == page) out << t;
    return out;
  }
  // The first text starting with `prefix`; job -1 for nothing.
  DrawnText find(const QString& prefix) const {
    for (const DrawnText& t : texts)
      if (t.text.startsWith(prefix)) return t;
    return {-1, 0, 0, 0, QString()};
  }

 private:
  class Canvas : public ReportCanvas {
   public:
    Canvas(RecordingPrintDialog& owner, int job) : owner_(owner), job_(job) {}
    ~Canvas() override { ++owner_.jobsEnded; }
    void drawText(int x, int y, const QString& text) override {
      owner_.texts << DrawnText{job_, owner_.pages[job_], x, y, text};
    }
    void drawLine(int x1, int y1, int x2, int y2) override {
      owner_.lines << DrawnLine{job_, owner_.pages[job_], x1, y1, x2, y2};
    }
    void newPage() override { ++owner_.pages[job_]; }
    QSize pageSize() const override { return {2480, 3508}; }

   private:
    RecordingPrintDialog& owner_;
    int job_;
  };
};

}  // namespace qelm::test
