#pragma once
// The program folder and the working folders inside it.

#include <QString>
#include <QStringList>
#include <QVector>

#include "core/clock.h"

namespace qelm {

struct ProgramFolder {
  QString root;  // always ends with "/"
  QString kind;  // which candidate won, shown on the settings page
  bool found = false;
  // This run's subfolder of Temp and Convert (see runFolderName); empty: the folders themselves.
  QString run;

  QString optionsFile() const { return root + "qelm.ina"; }
  QString temp() const { return run.isEmpty() ? tempRoot() : tempRoot() + "/" + run; }
  QString convert() const { return run.isEmpty() ? convertRoot() : convertRoot() + "/" + run; }
  QString tempRoot() const { return root + "Temp"; }
  QString convertRoot() const { return root + "Convert"; }
  QString sources() const { return root + "QELM Files/Sources/"; }
  QString references() const { return root + "QELM Files/References/"; }
  QString masteringReferences() const { return root + "QELM Files/References/V4 Mastering"; }
  QString bin() const { return root + "Bin/"; }
};

struct FolderCandidate {
  QString path;
  QString kind;
};

// Candidates in order: $QELM_HOME, ~/.local/share/QELM/, /opt/QELM/, /usr/local/share/QELM/, the
// executable's folder.
QVector<FolderCandidate> programFolderCandidates(const QString& qelmHomeEnv, const QString& userHome,
                                                 const QString& executableDir);

// An explicit home (--home, or the $QELM_HOME candidate) always wins and need not hold the options
// file yet; otherwise the first candidate holding "qelm.ina" wins, else the last candidate with
// found = false.
ProgramFolder FindProgramFolder(const QString& explicitHome, const QVector<FolderCandidate>& candidates);

// The user's own candidate (~/.local/share/QELM/) as the program folder, found; `otherwise` when
// there is none.
ProgramFolder userProgramFolder(const QVector<FolderCandidate>& candidates, const ProgramFolder& otherwise);

// Creates the folders the program works in when they are missing.
void ensureProgramFolderLayout(const ProgramFolder& folder);

// Runs sharing a program folder never touch each other's working files: each run (window or
// command) works in its own subfolder of Temp and Convert, named after its process so that a later
// start can tell whether the owner still runs: "<pid>-<process start time>-<n>", n counting the
// runs of one process.
QString runFolderName();
// True when the process named by a run folder's name is still running.
bool runFolderOwnerAlive(const QString& name);
// Removes what a run that is gone left in a working folder (Temp or Convert): its subfolders whose
// owner no longer runs, and loose files no run owns. Folders of running owners stay untouched.
void removeAbandonedRuns(const QString& workFolder);

// The QTemporaryDir template of the private program-folder copies of batch workers, under tempPath:
// "sonvarra-workers-<run folder name>-XXXXXX", so that a later start can tell whether the owner runs.
QString workerCopiesTemplate(const QString& tempPath);
// Removes the worker copies under tempPath whose owner no longer runs; nothing else is touched.
void removeAbandonedWorkerCopies(const QString& tempPath);

// Deletes the folder with everything in it (failures ignored), waits 100 ms, creates it, waits 100 ms.
void ResetWorkFolder(const QString& path, const Clock& clock);

// Adds the trailing "/" the system's folder texts carry.
QString withSlash(const QString& path);

}  // namespace qelm
