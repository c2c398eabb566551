/*
 * Reads and writes single values in a text file of key lines and ties a check box to one of them.
 * Nothing is cached: value and setValue read the file anew on each call, and StoredBox builds its
 * SettingsFile from the folder each time, so a folder root set later is picked up. A change to the
 * box runs save through the reaction set in the constructor.
 */
#include "core/settings_file.h"

#include <QFile>
#include <QFileInfo>

#include "core/atomic_file.h"

namespace qelm {

namespace {

QList<QByteArray> linesOf(const QString& path) {
  QFile f(path);
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return {};
  QList<QByteArray> lines = f.read(SettingsFile::kMaxBytes).split('\n');
  // "A=1\n" splits into "A=1" and an empty piece; dropping that piece keeps setValue from adding a
  // blank line at each write.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool isKeyLine(const QByteArray& line, const QByteArray& key) {
  const QByteArray t = line.trimmed();
  // The "=" must follow at once, so key "Box" matches neither "Box2=1" nor "Box =1".
  return t.startsWith(key) && t.size() > key.size() && t[key.size()] == '=';
}

}  // namespace

bool SettingsFile::exists() const { return !path_.isEmpty() && QFileInfo(path_).isFile(); }

std::optional<QString> SettingsFile::value(const QString& key) const {
  const QByteArray k = key.toUtf8();
  std::optional<QString> found;
  for (const QByteArray& line : linesOf(path_))
    if (isKeyLine(line, k)) found = QString::fromUtf8(line.trimmed().mid(k.size() + 1));
  return found;
}

bool SettingsFile::setValue(const QString& key, const QString& value, QString* why) {
  if (path_.isEmpty()) {
    if (why) *why = "there is no program folder";
    return false;
  }
  const QByteArray k = key.toUtf8(), line = k + "=" + value.toUtf8();
  QList<QByteArray> lines = linesOf(path_);
  bool replaced = false;
  for (QByteArray& l : lines) {
    if (!isKeyLine(l, k)) continue;
    if (replaced) {
      // Marked first and removed after the loop, so the list does not shrink while it is walked.
      l = QByteArray("\x01");  // a repeated key goes
      continue;
    }
    l = line;
    replaced = true;
  }
  lines.removeAll(QByteArray("\x01"));
  if (!replaced) lines << line;
  AtomicFile file(path_);
  if (file.open() && file.write(lines.join('\n') + '\n') && file.commit()) return true;
  if (why) *why = file.errorString();
  return false;
}

StoredBox::StoredBox(CheckBox& box, QString key, bool newDefault, Status& status, const ProgramFolder& folder)
    : box_(box), key_(std::move(key)), newDefault_(newDefault), status_(status), folder_(folder) {
  box_.setReaction([this] { save(); });
}

void StoredBox::load(bool newFolder) {
  const std::optional<QString> stored = SettingsFile(SettingsFile::in(folder_)).value(key_);
  // Only "1" means on. With no stored value, an old folder gives off and nothing is written,
  // whatever newDefault_ holds.
  const bool on = stored ? *stored == "1" : newFolder && newDefault_;
  box_.setChecked(on, Notify::Silent);
  if (!stored && newFolder) save();
}

bool StoredBox::save() {
  SettingsFile file(SettingsFile::in(folder_));
  QString why;
  if (file.setValue(key_, box_.isChecked() ? "1" : "0", &why)) return true;
  if (!file.path().isEmpty())
    status_.report("QELM Options : " + file.path() + " cannot be written: " + why);
  return false;
}

}  // namespace qelm
