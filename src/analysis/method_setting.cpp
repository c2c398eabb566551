/*
 * Ties one check box to a one-line settings file in the program folder. The constructor makes each
 * reaction of the box write the file, and load() sets the box from it with Notify::Silent, so that
 * reading does not lead to a write.
 */
#include "analysis/method_setting.h"

#include <QFile>

#include "core/atomic_file.h"

namespace qelm {

namespace {
const char* kKey = "PreciseAnalysis=";
}

MethodSetting::MethodSetting(CheckBox& precise, Status& status, const ProgramFolder& folder)
    : precise_(precise), status_(status), folder_(folder) {
  precise_.setReaction([this] { save(); });
}

QString MethodSetting::path() const { return folder_.root.isEmpty() ? QString() : folder_.root + "sonvarra.ini"; }

void MethodSetting::load() {
  QFile file(path());
  bool precise = false;
  // A later matching line overrides an earlier one. The text after the "=" must be exactly 1:
  // "PreciseAnalysis= 1" leaves the box off.
  if (!path().isEmpty() && file.open(QIODevice::ReadOnly)) {
    // A few short lines at most; anything else in the file is ignored.
    for (const QByteArray& line : file.read(4096).split('\n'))
      if (line.trimmed().startsWith(kKey)) precise = line.trimmed().mid(int(qstrlen(kKey))) == "1";
  }
  precise_.setChecked(precise, Notify::Silent);
}

bool MethodSetting::save() {
  if (path().isEmpty()) return false;
  const QByteArray bytes = QByteArray(kKey) + (precise_.isChecked() ? "1" : "0") + "\n";
  AtomicFile file(path());
  if (file.open() && file.write(bytes) && file.commit()) return true;
  status_.report("QELM Options : " + path() + " cannot be written: " + file.errorString());
  return false;
}

}  // namespace qelm
