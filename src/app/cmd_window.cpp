// sonvarra (no command): the main window.
#include "app/commands.h"
#include "app/session.h"
#include "core/interruption.h"
#include "ui/main_window.h"
#include "ui/printer_dialog.h"
#include "ui/widget_dialogs.h"

#include <QApplication>
#include <QProcess>
#include <cstdlib>

namespace qelm {
namespace {

int runWindow(CommandLine& cl) {
  WidgetDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  MainWindow window(session.model);
  dialogs.setParent(&window);
  PrinterPrintDialog printDialog(&window);
  session.reports.setPrintDialog(&printDialog);
  window.onActivate = [&session] { session.activate(); };
  window.onClose = [&session] {
    // Closed during work: the work is abandoned as an interruption would abandon it (converters
    // stopped, temporaries and partial files removed, existing files kept), then the program ends.
    const bool working = !session.status.runningActivities().isEmpty();
    if (working) interruption::cleanUp();
    session.close();
    if (working) std::_Exit(0);
  };
  session.lifetime.onExit = [&window] { window.close(); };
  // After a damaged options file the program starts again as a new process with the same arguments.
  session.lifetime.onRestart = [&window] {
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    window.close();
  };
  session.start(cl.home, cl.executable, false);
  window.show();
  const int rc = QApplication::exec();
  session.close();
  return rc;
}

const bool registered = registerCommand({"window", "window", "Opens the main window (the default).\n", true, runWindow});

}  // namespace
}  // namespace qelm
