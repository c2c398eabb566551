// sonvarra automate SCRIPT
#include <QFile>

#include "app/automation.h"
#include "app/commands.h"
#include "app/session.h"

namespace qelm {
namespace {

// Reads the whole script, then runs it on a fresh session. Returns 2 for wrong usage, 1 for a
// script that cannot be read, and otherwise what the run returned.
int runAutomate(CommandLine& cl) {
  if (cl.args.size() != 1) {
    err() << "usage: sonvarra automate SCRIPT [--home DIR]\n";
    return 2;
  }
  // The script is read before the session exists, so an unreadable file costs no start-up.
  // Standard input is read to its end first, so a script cannot be fed line by line in reply to
  // the output.
  QString script;
  if (cl.args.front() == "-") {
    QTextStream in(stdin);
    script = in.readAll();
  } else {
    QFile f(cl.args.front());
    if (!f.open(QIODevice::ReadOnly)) {
      err() << "automate: cannot read script " << cl.args.front() << ": " << f.errorString() << "\n";
      return 1;
    }
    script = QString::fromUtf8(f.readAll());
  }
  // The order of these three matters: the session keeps a pointer to the dialogs and the
  // automation refers to both, and C++ destroys them in reverse. The automation, with any window
  // it made, goes first.
  ScriptedDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  session.start(cl.home, cl.executable);
  Automation automation(session, dialogs, out(), err());
  // The code is kept so that the session is closed after a failing script just as after a good
  // one.
  const int rc = automation.run(script);
  session.close();
  out().flush();
  return rc;
}

// As with the other commands, registration happens while this constant is initialised.
const bool registered = registerCommand(
    {"automate", "automate SCRIPT",
     "Drives the main window's controls headless from a script (\"-\" reads standard input), one action a line.\n"
     "A word with spaces (a caption, a page, a path) is written in double quotes: click \"Add Item\".\n"
     "  answer open|save|folder PATH   queue the answer of the next file dialog\n"
     "  answer cancel | yes | no       cancel the next dialog / answer the next question\n"
     "  set CONTROL VALUE              set a control by component name or caption\n"
     "  click CONTROL                  click a button or menu item (\"Page/Caption\" when ambiguous)\n"
     "  wait idle [SECONDS]            wait until no work runs and the busy flag is clear\n"
     "  print CONTROL                  print a control's value (a page control lists its pages)\n"
     "  print-grid GRID                print a string grid, tab-separated\n"
     "  print-status-history           print the status history, newest first\n"
     "  print-messages                 print every message shown so far\n"
     "  list [PAGE]                    list the controls of a page (caption or path) and of the pages in it,\n"
     "                                 or of the whole window: page, component name, kind, caption and value,\n"
     "                                 tab-separated\n"
     "  screenshot FILE [PAGE]         save the window as it is now (data included) as a PNG, showing PAGE\n"
     "                                 first when given\n"
     "  window-size WIDTH HEIGHT       the window's size in pixels for the screenshots (1280 800 unless set)\n",
     true, runAutomate});

}  // namespace
}  // namespace qelm
