// sonvarra: the main window without arguments, a headless command with one.
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <clocale>
#include <memory>

#include "app/commands.h"
#include "core/interruption.h"
#include "core/process_end.h"

using namespace qelm;

namespace {

// Qt Multimedia complains on stderr when no sound server runs; the program says so itself. The
// offscreen platform of headless pictures notes that windows have no size hints to pass on.
QtMessageHandler previousHandler = nullptr;
void messageFilter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("PulseAudioService:")) return;
  if (message.startsWith("This plugin does not support propagateSizeHints()")) return;
  if (previousHandler) previousHandler(type, context, message);
}

void printUsage() {
  out() << "QELM Sonvarra " << SONVARRA_VERSION << " - automatic mastering against a reference\n\n"
        << "usage: sonvarra [--home DIR] [--time-scale X]          open the main window\n"
        << "       sonvarra COMMAND [ARGS] [--home DIR]            run a command headless\n"
        << "       sonvarra COMMAND --help                         explain a command\n\n"
        << "commands:\n";
  for (const CommandInfo& c : allCommands()) out() << "  " << c.synopsis << "\n";
  out() << "\noptions:\n"
        << "  --home DIR        program folder to use (else $QELM_HOME, ~/.local/share/QELM, ...)\n"
        << "  --time-scale X    scale of fixed pauses and timers (window 1, headless 0)\n"
        << "  --version         print the version\n"
        << "An option's value may not be empty: --home \"\" (an unset variable in a script) is refused.\n";
  out().flush();
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

  if (args.contains("--version")) {
    out() << "sonvarra " << SONVARRA_VERSION << "\n";
    out().flush();
    return 0;
  }

  CommandLine cl;
  bool missing = false;
  cl.home = takeOption(args, "--home", &missing);
  if (missing) {
    err() << "sonvarra: --home needs a folder\n";
    return 2;
  }
  const QString scale = takeOption(args, "--time-scale", &missing);
  if (missing) {
    err() << "sonvarra: --time-scale needs a number\n";
    return 2;
  }

  if (args.isEmpty() || args.front() == "--help" || args.front() == "-h" || args.front() == "help") {
    if (!args.isEmpty()) {
      printUsage();
      return 0;
    }
  }
  cl.command = args.isEmpty() ? QString("window") : args.takeFirst();
  cl.args = args;
  const CommandInfo* cmd = findCommand(cl.command);
  if (!cmd) {
    err() << "sonvarra: unknown command \"" << cl.command << "\" (sonvarra --help lists them)\n";
    return 2;
  }
  if (cl.args.contains("--help") || cl.args.contains("-h")) {
    out() << "usage: sonvarra " << cmd->synopsis << " [--home DIR]\n\n" << cmd->description;
    out().flush();
    return 0;
  }
  bool scaleOk = true;
  cl.timeScale = scale.isEmpty() ? (cmd->gui && cl.command == "window" ? 1.0 : 0.0) : scale.toDouble(&scaleOk);
  if (!scaleOk || cl.timeScale < 0) {
    err() << "sonvarra: --time-scale needs a number of at least 0\n";
    return 2;
  }

  // Screenshots and PDF reports are drawn offscreen unless the caller chose a platform: no window
  // flashes up and no display is needed.
  if ((cl.command == "screenshot" || cl.command == "report" || cl.command == "automate") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  previousHandler = qInstallMessageHandler(messageFilter);
  std::unique_ptr<QCoreApplication> app;
  if (cmd->gui)
    app = std::make_unique<QApplication>(argc, argv);
  else
    app = std::make_unique<QCoreApplication>(argc, argv);
  // Numbers are written and read with "." whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
  QCoreApplication::setApplicationName("QELM Sonvarra");
  // SIGINT and SIGTERM stop converters, remove temporaries and partial files, keep existing files.
  interruption::installSignalHandling();
  cl.executable = QCoreApplication::applicationFilePath();
  const int rc = cmd->run(cl);
  app.reset();
  out().flush();
  err().flush();
  endProcess(rc);
}
