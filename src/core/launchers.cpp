/*
 * Composes a desktop entry for one executable and stores it as a file its owner may run, creating
 * the folder first. The folder functions only build paths under the home directory and create
 * nothing.
 */
#include "core/launchers.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/atomic_file.h"

namespace qelm {

namespace {
// Quoting of the Exec key of the desktop entry format.
QString execQuote(const QString& path) {
  QString q = path;
  // Backslashes go first, so those added before the other characters are not doubled again: a$b
  // ends as a\$b.
  q.replace('\\', "\\\\").replace('"', "\\\"").replace('`', "\\`").replace('$', "\\$");
  return '"' + q + '"';
}
}  // namespace

bool writeLauncher(const QString& folder, const QString& executable) {
  QDir().mkpath(folder);
  const QString text = "[Desktop Entry]\nType=Application\nName=QELM Sonvarra\nComment=Automatic audio mastering\n"
                       "Exec=" + execQuote(executable) + "\nPath=" + QFileInfo(executable).absolutePath() +
                       "\nTerminal=false\nCategories=AudioVideo;Audio;\n";
  if (!replaceFileContents(QDir(folder).filePath("QELM.desktop"), text.toUtf8())) return false;
  // Set after the replacement, on the new file; the return value reports only whether the contents
  // were written.
  QFile::setPermissions(QDir(folder).filePath("QELM.desktop"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
  return true;
}

QString desktopFolder() { return QDir::homePath() + "/Desktop"; }

QString startMenuFolder() { return QDir::homePath() + "/.local/share/applications"; }

}  // namespace qelm
