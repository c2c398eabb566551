#include "app/automation.h"

#include "core/clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace qelm {

QStringList splitScriptLine(const QString& line, QString* error) {
  QStringList words;
  QString cur;
  bool inQuote = false, have = false;
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (inQuote) {
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        cur += line[++i];
      } else if (c == '"') {
        inQuote = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      inQuote = true;
      have = true;
    } else if (c.isSpace()) {
      if (have || !cur.isEmpty()) words << cur;
      cur.clear();
      have = false;
    } else {
      cur += c;
    }
  }
  if (inQuote && error) *error = "unterminated quote";
  if (have || !cur.isEmpty()) words << cur;
  return words;
}

Automation::Automation(Session& session, ScriptedDialogs& dialogs, QTextStream& out, QTextStream& err)
    : session_(session), dialogs_(dialogs), out_(out), err_(err) {}

int Automation::run(const QString& script) {
  const QStringList lines = script.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    QString error;
    if (!runLine(lines[i], &error)) {
      err_ << "automate: line " << (i + 1) << ": " << error << "\n";
      err_.flush();
      return 1;
    }
    out_.flush();
  }
  return 0;
}

Control* Automation::resolve(const QString& name, QString* error) { return session_.model.resolve(name, error); }

bool Automation::waitIdle(double seconds, QString* error) {
  QDeadlineTimer deadline(qint64(seconds * 1000));
  // Let queued work start before judging idleness.
  processPendingEvents();
  while (true) {
    const QStringList running = session_.status.runningActivities();
    if (running.isEmpty()) return true;
    if (deadline.hasExpired()) {
      *error = "wait idle timed out; still running: " + running.join(", ");
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
}

bool Automation::runLine(const QString& rawLine, QString* error) {
  const QString line = rawLine.trimmed();
  if (line.isEmpty() || line.startsWith('#')) return true;
  QString splitError;
  QStringList w = splitScriptLine(line, &splitError);
  if (!splitError.isEmpty()) {
    *error = splitError;
    return false;
  }
  const QString action = w.takeFirst();

  if (action == "answer") {
    if (w.isEmpty()) {
      *error = "answer needs open|save|folder PATH, cancel, yes or no";
      return false;
    }
    const QString kind = w.takeFirst();
    using K = ScriptedDialogs::AnswerKind;
    if (kind == "cancel") dialogs_.queue({K::Cancel, {}});
    else if (kind == "yes") dialogs_.queue({K::Yes, {}});
    else if (kind == "no") dialogs_.queue({K::No, {}});
    else if (kind == "open" || kind == "save" || kind == "folder") {
      if (w.isEmpty()) {
        *error = "answer " + kind + " needs a path";
        return false;
      }
      dialogs_.queue({kind == "open" ? K::Open : kind == "save" ? K::Save : K::Folder, w.join(' ')});
    } else {
      *error = "unknown answer \"" + kind + "\"";
      return false;
    }
    return true;
  }

  if (action == "set") {
    if (w.size() < 2) {
      *error = "set needs a control and a value";
      return false;
    }
    Control* c = resolve(w.takeFirst(), error);
    if (!c) return false;
    const QString value = w.join(' ');
    if (!c->setValueText(value, Notify::React)) {
      *error = "\"" + value + "\" is not a value for the " + controlKindName(c->kind()) + " " +
               (c->name().isEmpty() ? c->caption() : c->name());
      return false;
    }
    return true;
  }

  if (action == "click") {
    if (w.size() != 1) {
      *error = "click needs one control";
      return false;
    }
    Control* c = resolve(w.front(), error);
    if (!c) return false;
    if (!c->isEnabled()) {
      *error = "\"" + w.front() + "\" is disabled";
      return false;
    }
    if (auto* b = dynamic_cast<Button*>(c)) {
      b->click();
    } else if (auto* r = dynamic_cast<RadioButton*>(c)) {
      r->setChecked(true);
    } else if (auto* cb = dynamic_cast<CheckBox*>(c)) {
      cb->setChecked(!cb->isChecked());
    } else {
      c->react();
    }
    return true;
  }

  if (action == "wait") {
    if (w.isEmpty() || w.front() != "idle") {
      *error = "wait knows only \"wait idle [SECONDS]\"";
      return false;
    }
    double seconds = idleTimeoutSeconds;
    if (w.size() > 1) {
      bool ok = false;
      seconds = w[1].toDouble(&ok);
      if (!ok) {
        *error = "\"" + w[1] + "\" is not a number of seconds";
        return false;
      }
    }
    return waitIdle(seconds, error);
  }

  if (action == "print" || action == "print-grid") {
    if (w.size() != 1) {
      *error = action + " needs one control";
      return false;
    }
    Control* c = resolve(w.front(), error);
    if (!c) return false;
    if (action == "print-grid" && c->kind() != ControlKind::StringGrid) {
      *error = "\"" + w.front() + "\" is not a string grid";
      return false;
    }
    out_ << c->valueText() << "\n";
    return true;
  }

  if (action == "print-status-history") {
    for (const QString& l : session_.status.history()) out_ << l << "\n";
    return true;
  }

  if (action == "print-messages") {
    for (const QString& m : session_.messenger.messages()) out_ << m << "\n";
    for (const QString& u : dialogs_.unanswered()) out_ << "(unanswered " << u << ")\n";
    return true;
  }

  *error = "unknown action \"" + action + "\"";
  return false;
}

}  // namespace qelm
