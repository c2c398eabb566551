#pragma once
// The program's own files that every program folder needs (the converters and the loudness scanner
// in Bin/, the weighting spectrum EQ.qlz). They lie beside the executable in a folder laid out like a
// program folder: <prefix>/share/sonvarra/ for an installed program (<prefix>/bin/sonvarra), or
// share/sonvarra/ in the build folder, which the build fills the same way.

#include <QString>
#include <QStringList>

#include "core/program_folder.h"

namespace qelm {

// The files every complete program folder holds, relative to it.
QStringList programFolderFiles();
// The ones that must be executable.
bool isProgramFileExecutable(const QString& relative);

struct ProgramFiles {
  QString root;            // ends with "/"; empty when no such folder was found
  bool installed = false;  // beside an installed executable (<prefix>/bin), not in a build folder
  bool found() const { return !root.isEmpty(); }
};

// Looks beside the executable's folder: ../share/sonvarra/ (installed), then share/sonvarra/ (build).
ProgramFiles findProgramFiles(const QString& executableDir);

enum class Refresh { MissingOnly, All };

// Copies the program's files into the program folder: only the missing ones, or all of them again
// (a set-up refreshes the converters; EQ.qlz, which the user may replace, is only ever added).
// Returns what went wrong, one line per file; empty on success.
QStringList installProgramFiles(const ProgramFiles& files, const ProgramFolder& folder, Refresh refresh);

// The program folder's files that are missing or not executable.
QStringList missingProgramFiles(const ProgramFolder& folder);

}  // namespace qelm
