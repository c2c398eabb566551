// sonvarra setup --home DIR: lays out a program folder with what the program needs.
#include "app/commands.h"
#include "app/session.h"
#include "core/program_files.h"

#include <QFileInfo>

namespace qelm {
namespace {

int runSetup(CommandLine& cl) {
  if (cl.home.isEmpty() && !cl.args.isEmpty()) cl.home = cl.args.takeFirst();
  if (cl.home.isEmpty() || !cl.args.isEmpty()) {
    err() << "usage: sonvarra setup --home DIR\n";
    return 2;
  }
  ScriptedDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  // Starting once in the folder creates its working folders, the weighting spectrum and the options file.
  session.start(cl.home, cl.executable);
  session.close();
  const QString root = session.folder().root;
  for (const QString& m : session.messenger.messages()) err() << "setup: " << m << "\n";
  for (const QString& f : {root + "qelm.ina", root + "EQ.qlz"}) {
    if (!QFileInfo::exists(f)) {
      err() << "setup: could not write " << f << "\n";
      return 1;
    }
  }
  // The converters are the program's own: a set-up brings them up to date with this executable's.
  const ProgramFiles files = findProgramFiles(QFileInfo(cl.executable).absolutePath());
  if (!files.found()) {
    err() << "setup: the converters were not found beside " << cl.executable
          << " (they belong in ../share/sonvarra/Bin/); reinstall the program\n";
    return 1;
  }
  for (const QString& problem : installProgramFiles(files, session.folder(), Refresh::All))
    err() << "setup: " << problem << "\n";
  const QStringList missing = missingProgramFiles(session.folder());
  for (const QString& f : missing) err() << "setup: missing " << f << "\n";
  if (!missing.isEmpty()) return 1;
  out() << "setup: program folder ready at " << root << "\n";
  return 0;
}

const bool registered = registerCommand(
    {"setup", "setup --home DIR",
     "Lays out a program folder: Temp, Convert, QELM Files/Sources, QELM Files/References/V4 Mastering,\n"
     "the weighting spectrum EQ.qlz and an options file with the defaults (existing files are kept), and\n"
     "the converters and the loudness scanner in Bin/ (replaced by this installation's own).\n",
     false, runSetup});

}  // namespace
}  // namespace qelm
