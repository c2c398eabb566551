#pragma once
// The program folder and the working folders inside it.

#include "core/clock.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace qelm {

struct ProgramFolder {
  QString root;  // always ends with "/"
  QString kind;  // which candidate won, shown on the settings page
  bool found = false;

  QString optionsFile() const { return root + "qelm.ina"; }
  QString temp() const { return root + "Temp"; }
  QString convert() const { return root + "Convert"; }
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

// An explicit home (--home or $QELM_HOME) always wins and need not hold the options file yet;
// otherwise the first candidate holding "qelm.ina" wins, else the last candidate with found = false.
ProgramFolder FindProgramFolder(const QString& explicitHome, const QVector<FolderCandidate>& candidates);

// Creates the folders the program works in when they are missing.
void ensureProgramFolderLayout(const ProgramFolder& folder);

// Deletes the folder with everything in it (failures ignored), waits 100 ms, creates it, waits 100 ms.
void ResetWorkFolder(const QString& path, const Clock& clock);

// Adds the trailing "/" the system's folder texts carry.
QString withSlash(const QString& path);

}  // namespace qelm
