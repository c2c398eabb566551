/*
 * Checks output paths before anything is written and returns the reason for a refusal as text,
 * where an empty string means no objection. outputRefusal chains the checks and hands back the
 * first objection it meets. Two kinds of comparison carry the work: samePath asks whether two
 * names reach one file, and inside asks whether a place lies under a folder even if it does not
 * exist yet. The answers hold for the moment of the call, as no state is kept.
 */
#include "core/output_paths.h"

#include <limits.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace qelm {

namespace {

QString cleaned(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The path with the links of its existing part resolved, for comparing places.
QString resolved(const QString& path) {
  // Walks up from the full path until a part exists, collecting the missing tail in rest. With
  // /link pointing to /data and nothing below it, /link/new/a.wav leaves dir = /link and rest =
  // /new/a.wav, which gives /data/new/a.wav. The walk is needed because canonicalFilePath returns
  // an empty text for a path that does not exist.
  QString dir = cleaned(path);
  QString rest;
  while (!dir.isEmpty() && !QFileInfo::exists(dir)) {
    const int slash = dir.lastIndexOf('/');
    if (slash <= 0) return cleaned(path);
    rest = dir.mid(slash) + rest;
    dir = dir.left(slash);
  }
  const QString canonical = QFileInfo(dir).canonicalFilePath();
  return canonical.isEmpty() ? cleaned(path) : canonical + rest;
}

bool inside(const QString& path, const QString& folder) {
  const QString f = resolved(folder);
  const QString p = resolved(path);
  // The slash is added so that only whole folder names match: /q/Temp2/a.wav starts with /q/Temp
  // but not with /q/Temp/. The folder itself counts as inside.
  return p == f || p.startsWith(f.endsWith('/') ? f : f + '/');
}

}  // namespace

bool samePath(const QString& a, const QString& b) {
  if (cleaned(a) == cleaned(b)) return true;
  struct stat sa {
  }, sb{};
  // stat follows links, so a link and its target give the same numbers. If either file is missing,
  // two differently spelled paths count as different.
  if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
    return false;
  // An inode number is unique only within its device, so both have to match.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString outputRefusal(const QString& output, const QStringList& inputs, const ProgramFolder& folder) {
  if (const QString why = inputReplacement(output, inputs); !why.isEmpty()) return why;
  if (QFileInfo(output).isDir()) return QString("%1 is a folder, not a file").arg(QDir::toNativeSeparators(output));
  return workingFolderRefusal(output, folder);
}

QString inputReplacement(const QString& output, const QStringList& inputs) {
  for (const QString& input : inputs)
    if (samePath(output, input))
      return QString("%1 would replace the input file %2")
          .arg(QDir::toNativeSeparators(output), QDir::toNativeSeparators(input));
  return {};
}

QString workingFolderRefusal(const QString& path, const ProgramFolder& folder) {
  if (folder.root.isEmpty()) return {};
  for (const QString& work : {folder.tempRoot(), folder.convertRoot()})
    if (inside(path, work))
      return QString("%1 lies in the program's working folder %2, which is emptied after the work")
          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(work));
  return {};
}

QStringList repeatedOutputs(const QStringList& outputs) {
  QStringList repeated;
  for (int i = 0; i < outputs.size(); ++i) {
    bool seen = false;
    // Looks only at earlier entries, so the first mention is not a repeat. For a, b, a, a the
    // third entry is added, and the fourth is seen too but already listed.
    for (int j = 0; j < i && !seen; ++j) seen = samePath(outputs[i], outputs[j]);
    if (!seen) continue;
    bool listed = false;
    for (const QString& r : repeated) listed = listed || samePath(r, outputs[i]);
    if (!listed) repeated << outputs[i];
  }
  return repeated;
}

QString folderWriteProblem(const QString& folder) {
  const QString shown = QDir::toNativeSeparators(folder);
  const QFileInfo info(folder);
  if (!info.exists()) return "the output folder " + shown + " does not exist";
  if (!info.isDir()) return "the output folder " + shown + " is not a folder";
  // The trial file gets a unique name in place of the X's, so it replaces nothing, and
  // QTemporaryFile deletes it when the function returns.
  QTemporaryFile trial(QDir(folder).filePath(".sonvarra-write-check-XXXXXX"));
  if (!trial.open()) return "the output folder " + shown + " takes no file: " + trial.errorString();
  return QString();
}

QString nameLengthProblem(const QString& path) {
  // Limits count encoded bytes, not characters: in UTF-8, 200 letters "ä" are 400 bytes.
  const qsizetype name = QFile::encodeName(QFileInfo(path).fileName()).size();
  if (name > NAME_MAX)
    return QString("the file name %1 would be %2 bytes long; a file name may have at most %3")
        .arg(QFileInfo(path).fileName())
        .arg(name)
        .arg(NAME_MAX);
  const qsizetype whole = QFile::encodeName(path).size();
  // PATH_MAX includes the closing zero byte, hence >= here and one less in the message.
  if (whole >= PATH_MAX)
    return QString("the path %1 would be %2 bytes long; the system takes at most %3")
        .arg(QDir::toNativeSeparators(path))
        .arg(whole)
        .arg(PATH_MAX - 1);
  return QString();
}

}  // namespace qelm
