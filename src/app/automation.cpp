/*
 * Runs a line-based script against the session's controls and writes what it prints as text. run
 * hands the lines one by one to runLine, which splits a line into words, takes the first as the
 * action and carries it out in place or through a method for it. A failure travels up as false
 * with a text in *error, and run stops there. Answers are queued in dialogs_, so an answer line
 * has to stand before the action that opens its dialog. The window is built only for a screenshot;
 * the other actions work on the session directly.
 */
#include "app/automation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include "core/clock.h"
#include "core/printable_text.h"
#include "ui/main_window.h"
#include "ui/page_screenshots.h"

namespace qelm {

// Walks the line once, collecting the current word in cur. A quote does not end a word, so a"b c"
// is the single word ab c. The flag have remembers that a quote was opened, which is what keeps ""
// as an empty word: set NAME "" gives three words, the last one empty.
QStringList splitScriptLine(const QString& line, QString* error) {
  QStringList words;
  QString cur;
  bool inQuote = false, have = false;
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (inQuote) {
      // Inside quotes a backslash escapes only a quote or another backslash; before any other
      // character it stays, so "C:\Temp" needs no doubling. A path ending in a backslash does: its
      // last one would otherwise swallow the closing quote. Outside quotes a backslash is an
      // ordinary character.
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
  // The last word has no blank after it to end it. After an unterminated quote the words are still
  // returned, so the caller has to look at *error.
  if (have || !cur.isEmpty()) words << cur;
  return words;
}

QString controlListLine(const Control& c) {
  QString value;
  // The casts below are unchecked and rely on kind() naming the control's real class.
  switch (c.kind()) {
    case ControlKind::StringGrid: {
      const auto& g = static_cast<const StringGrid&>(c);
      value = QString("%1 rows, %2 columns").arg(g.rowCount()).arg(g.columnCount());
      break;
    }
    case ControlKind::Memo:
      value = QString("%1 lines").arg(static_cast<const Memo&>(c).lines().size());
      break;
    case ControlKind::Chart: {
      const auto& ch = static_cast<const Chart&>(c);
      int points = 0;
      for (int i = 0; i < ch.seriesCount(); ++i) points += int(ch.series(i).points.size());
      value = QString("%1 series, %2 points").arg(ch.seriesCount()).arg(points);
      break;
    }
    case ControlKind::Spectrogram:
      value = c.valueText() + " columns";
      break;
    case ControlKind::Envelope:
      value = QString("%1 points").arg(static_cast<const Envelope&>(c).points().size());
      break;
    case ControlKind::ComboBox: {
      const auto& box = static_cast<const ComboBox&>(c);
      value = c.valueText() + " \"" + box.text() + "\"";  // the index `set` takes, and the item it names
      break;
    }
    case ControlKind::Button:
    case ControlKind::MenuItem:
      break;  // nothing but the click
    default:
      value = c.valueText();
      value.replace('\n', " | ");
  }
  QString caption = c.caption();
  // A line break in the caption would split the line in two, and a tab in the value would add a
  // column.
  caption.replace('\n', ' ');
  value.replace('\t', ' ');
  return QStringList({c.page(), c.name(), controlKindName(c.kind()), caption, value}).join('\t');
}

Automation::Automation(Session& session, ScriptedDialogs& dialogs, QTextStream& out, QTextStream& err)
    : session_(session), dialogs_(dialogs), out_(out), err_(err) {}

// The window goes before the session's model it shows.
Automation::~Automation() = default;

// Turns a caption or path into exactly one page path. *path is written only on success; otherwise
// *error says whether nothing or too much matched, and lists the candidates.
bool Automation::onePage(const QString& filter, QString* path, QString* error) {
  QStringList pages = pagesMatching(filter);
  if (pages.contains(filter)) pages = QStringList{filter};  // a whole path names one page
  if (pages.isEmpty()) {
    *error = "no page captioned \"" + filter + "\"";
    return false;
  }
  if (pages.size() > 1) {
    *error = "\"" + filter + "\" names several pages (" + pages.join(", ") + "); give the page path";
    return false;
  }
  *path = pages.front();
  return true;
}

bool Automation::list(const QStringList& w, QString* error) {
  if (w.size() > 1) {
    *error = "list takes at most one page";
    return false;
  }
  QVector<Control*> controls = session_.model.all();
  if (!w.isEmpty()) {
    QString path;
    if (!onePage(w.front(), &path, error)) return false;
    // The page's own controls, then those of the pages nested in it.
    controls = session_.model.onPage(path);
    // The slash keeps a page Mix from taking in the controls of a page Mixer. Nested page controls
    // are left out of this part.
    for (Control* c : session_.model.all())
      if (c->page().startsWith(path + "/") && c->kind() != ControlKind::PageControl) controls << c;
  }
  for (const Control* c : controls) out_ << controlListLine(*c) << "\n";
  return true;
}

bool Automation::screenshot(const QStringList& w, QString* error) {
  if (w.isEmpty() || w.size() > 2) {
    *error = "screenshot needs a file and at most one page";
    return false;
  }
  // Widgets can only be made under a QApplication; with a plain QCoreApplication the window below
  // could not be constructed.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    *error = "screenshot needs the window's toolkit, which this run did not start";
    return false;
  }
  const QString file = QFileInfo(w.front()).absoluteFilePath();
  QString path;
  if (w.size() == 2 && !onePage(w[1], &path, error)) return false;
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
    *error = "cannot create the folder of " + file;
    return false;
  }
  // The first screenshot builds the window, and later ones reuse it with the page last shown.
  // windowSize_ is invalid until a window-size line sets it, and the window then keeps its own
  // size.
  if (!window_) {
    window_ = std::make_unique<MainWindow>(session_.model);
    if (windowSize_.isValid()) window_->resize(windowSize_);
    window_->show();
  }
  if (!path.isEmpty() && !window_->showPage(path)) {
    *error = "no page " + path;
    return false;
  }
  return saveWindowPicture(*window_, file, error);
}

bool Automation::windowSize(const QStringList& w, QString* error) {
  bool okWidth = false, okHeight = false;
  // With a wrong number of words both flags stay false, so the single test below covers the count,
  // the conversion and the range.
  const int width = w.size() == 2 ? w[0].toInt(&okWidth) : 0;
  const int height = w.size() == 2 ? w[1].toInt(&okHeight) : 0;
  if (!okWidth || !okHeight || width < 320 || height < 240 || width > 8192 || height > 8192) {
    *error = "window-size needs a width and a height in pixels (320 x 240 to 8192 x 8192)";
    return false;
  }
  windowSize_ = QSize(width, height);
  // Before the first screenshot there is no window yet; the stored size is applied when it is
  // built.
  if (window_) window_->resize(windowSize_);
  return true;
}

int Automation::run(const QString& script) {
  const QStringList lines = script.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    QString error;
    if (!runLine(lines[i], &error)) {
      // The error quotes words of the script.
      err_ << "automate: line " << (i + 1) << ": " << printableText(error) << "\n";
      err_.flush();
      return 1;
    }
    // Flushed after each line, so that the output of finished lines is out before a later line
    // fails or waits for long.
    out_.flush();
  }
  return 0;
}

Control* Automation::resolve(const QString& name, QString* error) { return session_.model.resolve(name, error); }

bool Automation::waitIdle(double seconds, QString* error) {
  // The timer counts milliseconds, so 2.5 seconds become 2500.
  QDeadlineTimer deadline(qint64(seconds * 1000));
  // Let queued work start before judging idleness.
  processPendingEvents();
  while (true) {
    const QStringList running = session_.status.runningActivities();
    // Idleness is tested before the deadline, so work that ends just as the time runs out still
    // counts as success.
    if (running.isEmpty()) return true;
    if (deadline.hasExpired()) {
      *error = "wait idle timed out; still running: " + running.join(", ");
      return false;
    }
    // The work may need this thread's events to advance, so they are handled while waiting. The
    // short sleep keeps the loop from taking a whole core when there are none.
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

  // Only queues the answer; nothing is shown or checked here, and a wrong path shows up when the
  // dialog asks for it.
  if (action == "answer") {
    if (w.isEmpty()) {
      *error = "answer needs open|save|folder PATH, cancel, yes or no";
      return false;
    }
    const QString kind = w.takeFirst();
    using K = ScriptedDialogs::AnswerKind;
    if (kind == "cancel")
      dialogs_.queue({K::Cancel, {}});
    else if (kind == "yes")
      dialogs_.queue({K::Yes, {}});
    else if (kind == "no")
      dialogs_.queue({K::No, {}});
    else if (kind == "open" || kind == "save" || kind == "folder") {
      if (w.isEmpty()) {
        *error = "answer " + kind + " needs a path";
        return false;
      }
      // The words are joined again with one blank each, so an unquoted path with single blanks
      // survives, while a run of blanks shrinks to one unless quoted.
      dialogs_.queue({kind == "open" ? K::Open : kind == "save" ? K::Save : K::Folder, w.join(' ')});
    } else {
      *error = "unknown answer \"" + kind + "\"";
      return false;
    }
    return true;
  }

  if (action == "set") {
    // An empty value has to be written as "", which still counts as the second word.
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
    // A disabled control fails the script here, before any of the branches below can act on it.
    if (!c->isEnabled()) {
      *error = "\"" + w.front() + "\" is disabled";
      return false;
    }
    // Each kind gets the effect of a click: a radio button can only be switched on, a check box
    // flips, and a control of another kind just reacts.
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

  // Both actions print the control's value text; print-grid only adds the demand that the control
  // is a string grid.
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
    // Dialogs that came up with no answer queued are listed after the messages, which helps to
    // find a forgotten answer line.
    for (const QString& u : dialogs_.unanswered()) out_ << "(unanswered " << u << ")\n";
    return true;
  }

  if (action == "list") return list(w, error);
  if (action == "screenshot") return screenshot(w, error);
  if (action == "window-size") return windowSize(w, error);

  *error = "unknown action \"" + action + "\"";
  return false;
}

}  // namespace qelm
