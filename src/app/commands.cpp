/*
 * Keeps the table of commands, the two output streams and the helpers that pull options out of an
 * argument list. Commands add themselves during static initialisation, so the table is a local
 * static built on first use, whichever file is initialised first. The option helpers shorten the
 * list they are given, so what stays behind is positional or unknown.
 */
#include "app/commands.h"

#include <QFileInfo>

#include <QMap>

namespace qelm {

namespace {
QMap<QString, CommandInfo>& registry() {
  static QMap<QString, CommandInfo> r;
  return r;
}
}  // namespace

bool registerCommand(CommandInfo info) {
  registry().insert(info.name, std::move(info));
  return true;
}

const CommandInfo* findCommand(const QString& name) {
  auto it = registry().constFind(name);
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

QString inputFileProblem(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return "is a folder, not a file";
  if (!info.isFile()) return "no such file";
  return {};
}

QString takeOption(QStringList& args, const QString& name, bool* missing) {
  if (missing) *missing = false;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == name) {
      if (i + 1 >= args.size()) {
        if (missing) *missing = true;
        args.removeAt(i);
        return {};
      }
      const QString v = args[i + 1];
      // From {"--kind", "eq", "a.qlz"} this returns "eq" and leaves {"a.qlz"}. The next word is
      // taken as the value even if it starts with dashes, and a repeated option stays in args.
      args.remove(i, 2);
      return v;
    }
    if (args[i].startsWith(name + "=")) {
      const QString v = args[i].mid(name.size() + 1);
      args.removeAt(i);
      return v;
    }
  }
  return {};
}

bool takeFlag(QStringList& args, const QString& name) { return args.removeAll(name) > 0; }

}  // namespace qelm
