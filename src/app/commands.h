#pragma once
// Headless commands of the `sonvarra` executable. Each command registers itself from its own file.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>
#include <functional>
#include <utility>

namespace qelm {

struct CommandLine {
  QString command;
  QStringList args;        // the command's own arguments, global options removed
  QString home;            // --home DIR, or empty
  double timeScale = 0.0;  // --time-scale X; headless default 0
  QString executable;
};

struct CommandInfo {
  QString name;
  QString synopsis;     // one line: "analyze AUDIO... [--out DIR]"
  QString description;  // the --help text
  bool gui = false;     // needs a QApplication (window or offscreen rendering)
  std::function<int(CommandLine&)> run;
};

bool registerCommand(CommandInfo info);
const CommandInfo* findCommand(const QString& name);
QList<CommandInfo> allCommands();

QTextStream& out();  // stdout
QTextStream& err();  // stderr

// Prints rows of cells to stdout in columns two spaces apart, the first row being the headings; the
// last column is not padded.
void printTable(const QVector<QStringList>& rows);

// Takes "--name VALUE" or "--name=VALUE" out of args; returns the value, or empty when the option is
// absent. Sets *missing when it is present without a value or with an empty one: an unset variable in
// a script (--shard "$INDEX") must fail, not pass for an option never given.
QString takeOption(QStringList& args, const QString& name, bool* missing);
// The value after the option at args[i], for commands that walk their arguments: moves i onto it, or
// returns false when there is none or it is empty, as takeOption refuses it.
bool takeValueAfter(const QStringList& args, int& i, QString* value);
// Takes "--" and what follows it out of args and returns what followed: operands that may start with
// "-" and are no options.
QStringList takeOperandsAfterEnd(QStringList& args);
// Why `path` cannot be read as an input file ("no such file", "is a folder, not a file"), or empty.
QString inputFileProblem(const QString& path);

// Says on stderr ("COMMAND: the input … lies in …") which of the named places lie inside the program
// folder's Temp or Convert, before the start-up's clean-up could delete them; true when one does.
bool refusedInWorkingFolders(const CommandLine& cl, const QString& command,
                             const QVector<std::pair<QString, QString>>& places);
bool takeFlag(QStringList& args, const QString& name);

}  // namespace qelm
