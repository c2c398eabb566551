#pragma once
// Drives the main window's controls by name from a line-based script, headless.
//   answer open|save|folder PATH | answer cancel | answer yes|no
//   set CONTROL VALUE          click CONTROL-or-"Caption"       wait idle [SECONDS]
//   print CONTROL              print-grid GRID                  print-status-history
//   print-messages             list [PAGE]                      screenshot FILE [PAGE]
//   window-size WIDTH HEIGHT
//   # comment

#include <QSize>
#include <QTextStream>
#include <memory>

#include "app/session.h"
#include "core/dialogs.h"

namespace qelm {

class MainWindow;

// One line of `list`: page, component name, kind, caption and value, tab-separated. Values of
// several lines (grids, memos, charts ...) are summed up so the line stays one line.
QString controlListLine(const Control& control);

class Automation {
 public:
  Automation(Session& session, ScriptedDialogs& dialogs, QTextStream& out, QTextStream& err);
  ~Automation();
  // Runs the script; 0 on success, 1 at the first failing line (said on err with its number).
  int run(const QString& script);
  // One line; false with *error set when it fails.
  bool runLine(const QString& line, QString* error);
  double idleTimeoutSeconds = 600;

 private:
  bool waitIdle(double seconds, QString* error);
  Control* resolve(const QString& name, QString* error);
  bool list(const QStringList& words, QString* error);
  bool screenshot(const QStringList& words, QString* error);
  bool windowSize(const QStringList& words, QString* error);
  // The one page a caption or path names; false with *error when none or several do.
  bool onePage(const QString& filter, QString* path, QString* error);
  Session& session_;
  ScriptedDialogs& dialogs_;
  QTextStream& out_;
  QTextStream& err_;
  std::unique_ptr<MainWindow> window_;  // made by the first screenshot, kept so later ones show the same window
  QSize windowSize_;                     // set by window-size; the window's own size until then
};

// Splits a script line into words; "double quoted" words may hold blanks and \" escapes.
QStringList splitScriptLine(const QString& line, QString* error);

}  // namespace qelm
