/*
 * Builds a working analyser whose dialogs are answered by a script and whose files live in a
 * temporary folder, deleted along with the rig. Members are constructed in declaration order and
 * later ones are built from earlier ones, so that order must be kept.
 */
#pragma once
// An analyser with everything it needs, on a temporary program folder.
#include <QDir>
#include <QTemporaryDir>

#include "analysis/analyser.h"
#include "support/test_support.h"

namespace qelm::test {

struct AnalyserRig {
  AnalyserRig() {
    ensureApplication();
    folder.root = dir.path() + "/";
    QDir(dir.path()).mkpath("Temp");
  }
  QTemporaryDir dir;
  ProgramFolder folder;
  ControlModel model;
  ScriptedDialogs dialogs;
  Messenger messenger{&dialogs};
  Clock clock{0};
  Status status{model, messenger, clock};
  ProcessingState processing;
  Slots slots{model, processing};
  FrequencyGrid grid;
  AnalyzerFile file{model, status, messenger, slots};
  CheckBox& memoryScan = model.checkBox({"memscan", " Only for Debugging", "", ""});
  Analyser analyser{model, status, messenger, slots, grid, file, memoryScan, AnalysisSurroundings::nothingBuilt(),
                    folder};

  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  QString wav(const QString& name, const Frames& frames) {
    const QString p = path(name);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function returning QString.
    EXPECT_TRUE(writeWav(p, frames));
    return p;
  }
};

}  // namespace qelm::test
