#include "core/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace qelm {

QString withSlash(const QString& path) { return path.endsWith('/') ? path : path + '/'; }

QVector<FolderCandidate> programFolderCandidates(const QString& qelmHomeEnv, const QString& userHome,
                                                 const QString& executableDir) {
  QVector<FolderCandidate> out;
  if (!qelmHomeEnv.isEmpty()) out.append({withSlash(qelmHomeEnv), "(QELM_HOME)"});
  if (!userHome.isEmpty()) out.append({withSlash(userHome) + ".local/share/QELM/", "(User)"});
  out.append(FolderCandidate{"/opt/QELM/", "(Opt)"});
  out.append(FolderCandidate{"/usr/local/share/QELM/", "(Local)"});
  out.append({withSlash(executableDir), "(ApplicationName)"});
  return out;
}

ProgramFolder FindProgramFolder(const QString& explicitHome, const QVector<FolderCandidate>& candidates) {
  ProgramFolder f;
  if (!explicitHome.isEmpty()) {
    f.root = withSlash(QDir(explicitHome).absolutePath());
    f.kind = "(Home)";
    f.found = true;
    return f;
  }
  for (const FolderCandidate& c : candidates) {
    if (QFileInfo::exists(c.path + "qelm.ina")) {
      f.root = withSlash(QDir(c.path).absolutePath());
      f.kind = c.kind;
      f.found = true;
      return f;
    }
  }
  if (!candidates.isEmpty()) {
    f.root = withSlash(QDir(candidates.back().path).absolutePath());
    f.kind = candidates.back().kind;
  }
  return f;
}

void ensureProgramFolderLayout(const ProgramFolder& folder) {
  QDir d;
  for (const QString& p : {folder.root, folder.temp(), folder.convert(), folder.sources(), folder.references(),
                           folder.masteringReferences(), folder.bin()})
    d.mkpath(p);
}

void ResetWorkFolder(const QString& path, const Clock& clock) {
  QDir(path).removeRecursively();
  clock.wait(100);
  QDir().mkpath(path);
  clock.wait(100);
}

}  // namespace qelm
