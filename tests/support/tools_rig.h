#pragma once
// A program folder laid out by the set-up script, and the converter and loudness subsystems on a
// headless control model, for the tests and the benchmarks.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "support/audio_tools.h"
#include "support/test_support.h"
#include "tools/converter.h"
#include "tools/lufs_scanner.h"

namespace qelm::test {

struct ToolsRig {
  QTemporaryDir dir;
  QString setupError;
  ProgramFolder folder;
  ControlModel model;
  ScriptedDialogs dialogs;
  Messenger messenger{&dialogs};
  Clock clock{0};
  Status status{model, messenger, clock};
  Converter converter{model, status, messenger, clock, [this] { return folder; }};
  LufsScanner lufs{model, status, messenger, clock, converter, LoudnessFilesDisplay::none(), [this] { return folder; }};

  explicit ToolsRig(bool layOut = true) {
    ensureApplication();
    folder.root = dir.path() + "/home/";
    folder.found = true;
    if (layOut) setupError = makeProgramFolder(folder.root);
    QDir().mkpath(work());
  }
  // A folder for the user's own files.
  QString work() const { return dir.path() + "/music"; }
  QString at(const QString& name) const { return work() + "/" + name; }
  QStringList entries(const QString& path) const {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }
};

}  // namespace qelm::test
