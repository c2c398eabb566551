/*
 * Keeps the table of commands and the helpers they share for output and argument parsing. Commands
 * register during static initialisation and are later looked up by name. The take functions remove
 * what they recognise from the argument list, so whatever remains is for the caller to judge.
 */
#include "app/commands.h"

#include <QFileInfo>
#include <QMap>
#include <algorithm>

#include "app/session.h"

namespace qelm {

namespace {
QMap<QString, CommandInfo>& registry() {
  // Created on first use, so registrations from other files' static initialisers work in whichever
  // order they run.
  static QMap<QString, CommandInfo> r;
  return r;
}
}  // namespace

bool registerCommand(CommandInfo info) {
  // A second registration under the same name replaces the first.
  registry().insert(info.name, std::move(info));
  return true;
}

const CommandInfo* findCommand(const QString& name) {
  auto it = registry().constFind(name);
  // Points into the registry, so it holds only while that entry stays there.
  return it == registry().constEnd() ? nullptr : &it.value();
}

QList<CommandInfo> allCommands() { return registry().values(); }

QTextStream& out() {
  static QTextStream s(stdout);
  return s;
}

QTextStream& err() {
  static QTextStream s(stderr);
  return s;
}

void printTable(const QVector<QStringList>& rows) {
  QVector<int> widths;
  for (const QStringList& line : rows)
    for (int c = 0; c < line.size(); ++c) {
      // Rows may differ in length; a column gets its width when a row first reaches it.
      if (c >= widths.size()) widths << 0;
      widths[c] = std::max(widths[c], int(line[c].size()));
    }
  for (const QStringList& line : rows) {
    QString text;
    for (int c = 0; c < line.size(); ++c) text += c + 1 == line.size() ? line[c] : line[c].leftJustified(widths[c] + 2);
    out() << text << "\n";
  }
  out().flush();
}

bool refusedInWorkingFolders(const CommandLine& cl, const QString& command,
                             const QVector<std::pair<QString, QString>>& places) {
  const QStringList refusals = workingFolderRefusals(cl.home, cl.executable, places);
  for (const QString& r : refusals) err() << command << ": " << r << "\n";
  return !refusals.isEmpty();
}

QString inputFileProblem(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return "is a folder, not a file";
  if (!info.isFile()) return "no such file";
  return {};
}

bool takeValueAfter(const QStringList& args, int& i, QString* value) {
  if (i + 1 >= args.size() || args[i + 1].isEmpty()) return false;
  *value = args[++i];
  return true;
}

QString takeOption(QStringList& args, const QString& name, bool* missing) {
  *missing = false;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == name) {
      QString value;
      int at = i;
      *missing = !takeValueAfter(args, at, &value);
      // takeValueAfter moves at only when it finds a value: "--out d" removes two arguments, a
      // bare "--out" one. A repeated option stays in args.
      args.remove(i, at - i + 1);
      return value;
    }
    if (args[i].startsWith(name + "=")) {
      const QString value = args[i].mid(name.size() + 1);
      *missing = value.isEmpty();
      args.removeAt(i);
      return value;
    }
  }
  return {};
}

QStringList takeOperandsAfterEnd(QStringList& args) {
  const int end = int(args.indexOf("--"));
  if (end < 0) return {};
  // Copied before args is cut, which would lose them.
  const QStringList operands = args.mid(end + 1);
  args = args.first(end);
  return operands;
}

bool takeFlag(QStringList& args, const QString& name) { return args.removeAll(name) > 0; }

}  // namespace qelm
