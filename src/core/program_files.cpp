/*
 * Locates the converters and the weighting spectrum beside the executable and copies them into a
 * program folder. findProgramFiles yields the source root, installProgramFiles walks the list from
 * programFolderFiles and hands what needs copying to copyOne, and missingProgramFiles checks the
 * same list in the target. Roots must end with "/", because paths are made by plain joining.
 * Problems travel as text, empty meaning success, so one failed file does not stop the rest.
 */
#include "core/program_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/atomic_file.h"

namespace qelm {

namespace {

const char* const kExecutables[] = {"Bin/Sox/QELMsox", "Bin/Faad/QELMfaad", "Bin/Mac/QELMmac", "Bin/WMA/QELMwma2wav",
                                    "Bin/Bs/r128gain"};
const char* const kWeighting = "EQ.qlz";

constexpr QFileDevice::Permissions kExecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// The first converter stands for the whole set: a folder lacking only a later one still counts as
// found, and copying that one then reports the problem.
bool holdsConverters(const QString& root) { return QFileInfo(root + kExecutables[0]).isFile(); }

QString copyOne(const QString& from, const QString& to, bool executable) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return from + ": " + in.errorString();
  const QByteArray bytes = in.readAll();
  // readAll returns what it got even on a failure, so the error state is checked before a short
  // copy could replace a good target.
  if (in.error() != QFileDevice::NoError) return from + ": " + in.errorString();
  if (!QDir().mkpath(QFileInfo(to).absolutePath())) return to + ": the folder cannot be created";
  QString why;
  if (!replaceFileContents(to, bytes, &why)) return to + ": " + why;
  if (executable && !QFile::setPermissions(to, kExecutable)) return to + ": cannot be made executable";
  return {};
}

}  // namespace

QStringList programFolderFiles() {
  QStringList out;
  for (const char* f : kExecutables) out << f;
  out << kWeighting;
  return out;
}

bool isProgramFileExecutable(const QString& relative) { return relative != kWeighting; }

// For "/opt/x/bin" the first root tried is "/opt/x/share/sonvarra/"; cleanPath leaves no trailing
// slash, so withSlash adds it.
ProgramFiles findProgramFiles(const QString& executableDir) {
  const QDir exe(executableDir);
  // Only an executable in a "bin" folder is an installed one; the build's test programs also lie
  // next to its share/ folder.
  const QString installed = withSlash(QDir::cleanPath(exe.filePath("../share/sonvarra")));
  if (exe.dirName() == "bin" && holdsConverters(installed)) return {installed, true};
  const QString build = withSlash(QDir::cleanPath(exe.filePath("share/sonvarra")));
  if (holdsConverters(build)) return {build, false};
  return {};
}

QStringList installProgramFiles(const ProgramFiles& files, const ProgramFolder& folder, Refresh refresh) {
  QStringList problems;
  if (!files.found()) return {"the program's converters were not found beside the executable"};
  for (const QString& f : programFolderFiles()) {
    const QString from = files.root + f;
    const QString to = folder.root + f;
    // The user's own weighting spectrum is never replaced; the converters are the program's.
    const QFileInfo target(to);
    // A converter that lost its executable bit counts as absent and is copied again, even with
    // MissingOnly.
    const bool present = isProgramFileExecutable(f) ? target.isFile() && target.isExecutable() : target.exists();
    if (present && (refresh == Refresh::MissingOnly || !isProgramFileExecutable(f))) continue;
    // A build that has not made the weighting spectrum yet: the program computes it at start-up.
    if (!QFileInfo::exists(from) && !isProgramFileExecutable(f)) continue;
    const QString why = copyOne(from, to, isProgramFileExecutable(f));
    if (!why.isEmpty()) problems << why;
  }
  return problems;
}

QStringList missingProgramFiles(const ProgramFolder& folder) {
  QStringList missing;
  for (const QString& f : programFolderFiles()) {
    const QFileInfo info(folder.root + f);
    if (!info.isFile() || (isProgramFileExecutable(f) && !info.isExecutable())) missing << folder.root + f;
  }
  return missing;
}

}  // namespace qelm
