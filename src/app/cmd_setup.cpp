// sonvarra setup --home DIR: lays out a program folder with what the program needs.
#include "app/commands.h"
#include "app/session.h"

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
  for (const QString& f : {root + "qelm.ina", root + "EQ.qlz"}) {
    if (!QFileInfo::exists(f)) {
      err() << "setup: could not write " << f << "\n";
      return 1;
    }
  }
  for (const QString& m : session.messenger.messages()) err() << "setup: " << m << "\n";
  out() << "setup: program folder ready at " << root << "\n";
  return 0;
}

const bool registered = registerCommand(
    {"setup", "setup --home DIR",
     "Lays out a program folder: Temp, Convert, QELM Files/Sources, QELM Files/References/V4 Mastering,\n"
     "the weighting spectrum EQ.qlz and an options file with the defaults (existing files are kept).\n",
     false, runSetup});

}  // namespace
}  // namespace qelm
