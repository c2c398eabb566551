#pragma once
// Our own settings file, sonvarra.ini beside the options file (whose lines are fixed): "Key=value"
// lines. Writing one value keeps every other line as it is, keys this version does not know included.

#include <QString>
#include <optional>

#include "core/control_model.h"
#include "core/program_folder.h"
#include "core/status.h"

namespace qelm {

class SettingsFile {
 public:
  static constexpr qint64 kMaxBytes = 64 * 1024;
  explicit SettingsFile(QString path) : path_(std::move(path)) {}
  static QString in(const ProgramFolder& folder) {
    return folder.root.isEmpty() ? QString() : folder.root + "sonvarra.ini";
  }
  const QString& path() const { return path_; }
  bool exists() const;
  // The value of the key's last line; none when the file or the key is missing.
  std::optional<QString> value(const QString& key) const;
  // Replaces the key's line (or adds one) and writes the file whole through a temporary file.
  bool setValue(const QString& key, const QString& value, QString* why = nullptr);

 private:
  QString path_;
};

// A box whose state lives in the settings file under `key`, written at every change. A folder
// whose file lacks the key gets `newDefault` when the folder is new, else `oldDefault`.
class StoredBox {
 public:
  StoredBox(CheckBox& box, QString key, bool newDefault, Status& status, const ProgramFolder& folder);
  // newFolder: the program folder was laid out by this start; its default is then written.
  void load(bool newFolder);
  bool save();
  CheckBox& box() const { return box_; }

 private:
  CheckBox& box_;
  QString key_;
  bool newDefault_;
  Status& status_;
  const ProgramFolder& folder_;
};

}  // namespace qelm
