#pragma once
// Analyzer files made by code and scripted dialogs that keep every file dialog request, for the
// session tests.

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <vector>

#include "formats/analyzer_file_format.h"
#include "analysis/frequency_grid.h"
#include "core/dialogs.h"

namespace qelm::test {

class RecordingDialogs : public ScriptedDialogs {
 public:
  QStringList choose(const FileDialogRequest& r) override {
    requests.push_back(r);
    return ScriptedDialogs::choose(r);
  }
  std::vector<FileDialogRequest> requests;
};

// A record whose levels wave gently around `left` and `right` dB.
inline AnalysisRecord record(float left, float right, const QString& name) {
  AnalysisRecord r;
  r.fileName = name;
  r.artistName = "Artist";
  r.date = "01.01.2025";
  for (int k = 1; k <= kPoints; ++k) {
    r.spectrum.frequency[k] = float(analysisFrequency(k));
    r.spectrum.left[k] = left + float(std::sin(k * 0.05));
    r.spectrum.right[k] = right + float(std::cos(k * 0.03));
    r.signals.leftPeak[k] = left / 4;
    r.signals.rightPeak[k] = right / 4;
    r.signals.leftRms[k] = left / 2;
    r.signals.rightRms[k] = right / 2;
  }
  return r;
}

inline void writeQlz(const QString& path, const AnalysisRecord& r) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(analyzerFileBytes(r));
}

}  // namespace qelm::test
