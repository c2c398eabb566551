/*
 * Chooses the program folder, creates its layout, and names and clears the folders that single
 * runs work in. A run folder's name carries its owner's process id and start time, so a later
 * start can tell from the name alone whether the owner still runs. Both clean-up functions rest on
 * that, which ties runFolderName and runFolderOwnerAlive to one format: a change to either must be
 * made in both.
 */
#include "core/program_folder.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>

namespace qelm {

namespace {
const char* const kUserKind = "(User)";
const char* const kEnvironmentKind = "(QELM_HOME)";
}  // namespace

QString withSlash(const QString& path) { return path.endsWith('/') ? path : path + '/'; }

// The order is the priority, as FindProgramFolder takes the first match. The executable's folder
// has to stay last, because that function falls back on the last entry when nothing matches.
QVector<FolderCandidate> programFolderCandidates(const QString& qelmHomeEnv, const QString& userHome,
                                                 const QString& executableDir) {
  QVector<FolderCandidate> out;
  if (!qelmHomeEnv.isEmpty()) out.append({withSlash(qelmHomeEnv), kEnvironmentKind});
  if (!userHome.isEmpty()) out.append({withSlash(userHome) + ".local/share/QELM/", kUserKind});
  out.append(FolderCandidate{"/opt/QELM/", "(Opt)"});
  out.append(FolderCandidate{"/usr/local/share/QELM/", "(Local)"});
  out.append({withSlash(executableDir), "(ApplicationName)"});
  return out;
}

ProgramFolder FindProgramFolder(const QString& explicitHome, const QVector<FolderCandidate>& candidates) {
  ProgramFolder f;
  if (!explicitHome.isEmpty()) {
    // An explicit home wins without any look at the disk, so it may name a folder still to be
    // created. absolutePath drops a closing slash, and withSlash puts it back because other paths
    // are appended to root directly.
    f.root = withSlash(QDir(explicitHome).absolutePath());
    f.kind = "(Home)";
    f.found = true;
    return f;
  }
  for (const FolderCandidate& c : candidates) {
    // $QELM_HOME names the folder to use, as --home does, new or not.
    if (c.kind == kEnvironmentKind || QFileInfo::exists(c.path + "qelm.ina")) {
      f.root = withSlash(QDir(c.path).absolutePath());
      f.kind = c.kind;
      f.found = true;
      return f;
    }
  }
  // Nothing matched: the last candidate is offered as a place, but found is not set, so callers
  // can tell it from a real hit.
  if (!candidates.isEmpty()) {
    f.root = withSlash(QDir(candidates.back().path).absolutePath());
    f.kind = candidates.back().kind;
  }
  return f;
}

// Picks the user's folder whether or not it holds qelm.ina. Without a user home there is no such
// candidate, and the caller's alternative comes back.
ProgramFolder userProgramFolder(const QVector<FolderCandidate>& candidates, const ProgramFolder& otherwise) {
  for (const FolderCandidate& c : candidates) {
    if (c.kind != kUserKind) continue;
    ProgramFolder f;
    f.root = withSlash(QDir(c.path).absolutePath());
    f.kind = c.kind;
    f.found = true;
    return f;
  }
  return otherwise;
}

void ensureProgramFolderLayout(const ProgramFolder& folder) {
  QDir d;
  for (const QString& p : {folder.root, folder.temp(), folder.convert(), folder.sources(), folder.references(),
                           folder.masteringReferences(), folder.bin()})
    d.mkpath(p);
}

namespace {

// The start time of a process in clock ticks after boot (field 22 of /proc/PID/stat); empty when
// the process does not exist.
QString processStartTime(qint64 pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  // The command name in parentheses may hold blanks; the fields after it are plain.
  const int close = line.lastIndexOf(')');
  if (close < 0) return {};
  // Skipping ") " makes index 0 field 3 of the line, so field 22 is index 19.
  const QList<QByteArray> fields = line.mid(close + 2).split(' ');
  return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

}  // namespace

QString runFolderName() {
  static std::atomic<int> runs{0};
  const qint64 pid = ::getpid();
  const QString started = processStartTime(pid);
  // The shared counter keeps names within one process apart, as in 4321-987654-1 and then
  // 4321-987654-2. A start time of "0" means it could not be read.
  return QString("%1-%2-%3").arg(pid).arg(started.isEmpty() ? QString("0") : started).arg(++runs);
}

// A name not made of three numbers has no owner, so removeAbandonedRuns deletes such folders as
// well.
bool runFolderOwnerAlive(const QString& name) {
  const QStringList parts = name.split('-');
  bool pidOk = false, startOk = false, countOk = false;
  if (parts.size() != 3) return false;
  const qint64 pid = parts[0].toLongLong(&pidOk);
  parts[1].toULongLong(&startOk);
  parts[2].toInt(&countOk);
  if (!pidOk || !startOk || !countOk || pid <= 0) return false;
  // An empty result can mean that the process is gone or that /proc is not there. The signal test
  // below settles both, since signal 0 only probes, and EPERM means the process exists under
  // another user.
  const QString started = processStartTime(pid);
  if (!started.isEmpty()) return parts[1] == "0" || started == parts[1];  // a reused pid is another process
  // Without /proc: whether any process has that id.
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

void removeAbandonedRuns(const QString& workFolder) {
  const QDir dir(workFolder);
  for (const QFileInfo& entry :
       dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    // Links are deleted as links, without touching what they point to. Loose files go whoever made
    // them, so a run must keep its files inside its own folder.
    if (entry.isDir() && !entry.isSymLink()) {
      if (!runFolderOwnerAlive(entry.fileName())) QDir(entry.absoluteFilePath()).removeRecursively();
    } else {
      QFile::remove(entry.absoluteFilePath());
    }
  }
}

namespace {
const char* const kWorkerCopiesPrefix = "sonvarra-workers-";
}  // namespace

QString workerCopiesTemplate(const QString& tempPath) {
  return withSlash(tempPath) + kWorkerCopiesPrefix + runFolderName() + "-XXXXXX";
}

void removeAbandonedWorkerCopies(const QString& tempPath) {
  const QDir dir(tempPath);
  for (const QFileInfo& entry : dir.entryInfoList({QString(kWorkerCopiesPrefix) + "*"}, QDir::Dirs | QDir::Hidden)) {
    // pid, start time, run count, the random part: anything else is not one of these copies.
    const QStringList parts = entry.fileName().mid(int(qstrlen(kWorkerCopiesPrefix))).split('-');
    // The temporary folder may be shared, so other users' folders are left alone. The prefix
    // contains dashes itself and is cut off before the split.
    if (entry.isSymLink() || entry.ownerId() != ::getuid() || parts.size() != 4) continue;
    if (!runFolderOwnerAlive(parts.mid(0, 3).join('-'))) QDir(entry.absoluteFilePath()).removeRecursively();
  }
}

// Empties the folder completely, including folders of runs still alive, unlike
// removeAbandonedRuns.
void ResetWorkFolder(const QString& path, const Clock& clock) {
  QDir(path).removeRecursively();
  clock.wait(100);
  QDir().mkpath(path);
  clock.wait(100);
}

}  // namespace qelm
