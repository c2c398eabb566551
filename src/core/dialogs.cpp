/*
 * Puts messages, questions and file choices to whichever dialog object is set, and answers them
 * from a queue when that object is the scripted one. The messenger records the text first and then
 * passes the call on; without a dialog object, questions return their default and file choices
 * come back empty. The scripted side uses its answers strictly from the front, so they must be
 * queued in the order the dialogs appear.
 */
#include "core/dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace qelm {

void ScriptedDialogs::queue(Answer answer) {
  std::lock_guard<std::mutex> l(mutex_);
  answers_.push_back(std::move(answer));
}

int ScriptedDialogs::pending() const {
  std::lock_guard<std::mutex> l(mutex_);
  return int(answers_.size());
}

QStringList ScriptedDialogs::unanswered() const {
  std::lock_guard<std::mutex> l(mutex_);
  return unanswered_;
}

void ScriptedDialogs::showMessage(const QString&, const QString&) {}

bool ScriptedDialogs::ask(const QString& text, bool defaultYes) {
  std::lock_guard<std::mutex> l(mutex_);
  // Only the front answer is looked at. If it is meant for a file dialog it stays queued, and this
  // question takes its default even when a Yes waits behind it.
  if (!answers_.empty() && (answers_.front().kind == AnswerKind::Yes || answers_.front().kind == AnswerKind::No)) {
    const bool yes = answers_.front().kind == AnswerKind::Yes;
    answers_.pop_front();
    return yes;
  }
  unanswered_ << "question: " + text;
  return defaultYes;
}

QStringList ScriptedDialogs::choose(const FileDialogRequest& request) {
  // Indexed by the request's kind below, so the order must match DialogKind: Open, Save, Folder.
  static const char* names[] = {"open", "save", "folder"};
  std::lock_guard<std::mutex> l(mutex_);
  const AnswerKind want = request.kind == DialogKind::Open   ? AnswerKind::Open
                          : request.kind == DialogKind::Save ? AnswerKind::Save
                                                             : AnswerKind::Folder;
  // Cancel fits all three kinds of file dialog, but it does not answer a question.
  if (!answers_.empty() && (answers_.front().kind == want || answers_.front().kind == AnswerKind::Cancel)) {
    Answer a = answers_.front();
    answers_.pop_front();
    if (a.kind == AnswerKind::Cancel) return {};
    QStringList paths;
    // "a.wav | b.wav" gives two paths; a request for a single file then keeps just a.wav.
    for (const QString& p : a.path.split(" | ", Qt::SkipEmptyParts)) paths << p.trimmed();
    if (!request.multiple && paths.size() > 1) paths = QStringList{paths.front()};
    return paths;
  }
  unanswered_ << QString("%1 dialog: %2").arg(names[int(request.kind)], request.title);
  return {};
}

void Messenger::message(const QString& text, const QString& title) {
  {
    // The lock ends with this block, before the sink or the dialog runs. Either may call back into
    // messages(), which would deadlock on this non-recursive mutex if it were still held.
    std::lock_guard<std::mutex> l(mutex_);
    messages_ << text;
    titles_ << title;
  }
  if (unattended_ && sink_ && unattended_()) {
    sink_(text);
    return;
  }
  if (dialogs_) dialogs_->showMessage(title, text);
}

bool Messenger::ask(const QString& text, bool defaultYes) {
  {
    std::lock_guard<std::mutex> l(mutex_);
    messages_ << text;
  }
  return dialogs_ ? dialogs_->ask(text, defaultYes) : defaultYes;
}

QString Messenger::audioFolderOr(const QString& fallback) const {
  if (audioFolder_) {
    const QString d = audioFolder_();
    // The folder is asked for and tested on each call, so one that has been deleted since gives
    // the fallback.
    if (!d.isEmpty() && QFileInfo(d).isDir()) return d;
  }
  return fallback;
}

QString Messenger::openFile(const QString& title, const QString& filter, const QString& directory) {
  if (!dialogs_) return {};
  const QStringList r = dialogs_->choose({DialogKind::Open, title, filter, directory, QString(), false});
  // A cancelled dialog and a missing dialog object look the same to the caller: an empty string.
  return r.isEmpty() ? QString() : r.front();
}

QStringList Messenger::openFiles(const QString& title, const QString& filter, const QString& directory) {
  if (!dialogs_) return {};
  return dialogs_->choose({DialogKind::Open, title, filter, directory, QString(), true});
}

QString Messenger::saveFile(const QString& title, const QString& filter, const QString& directory,
                            const QString& proposedName) {
  if (!dialogs_) return {};
  const QStringList r = dialogs_->choose({DialogKind::Save, title, filter, directory, proposedName, false});
  return r.isEmpty() ? QString() : r.front();
}

QString Messenger::chooseFolder(const QString& title, const QString& directory) {
  if (!dialogs_) return {};
  const QStringList r = dialogs_->choose({DialogKind::Folder, title, QString(), directory, QString(), false});
  return r.isEmpty() ? QString() : r.front();
}

QStringList Messenger::messages() const {
  std::lock_guard<std::mutex> l(mutex_);
  return messages_;
}

QStringList Messenger::titles() const {
  std::lock_guard<std::mutex> l(mutex_);
  return titles_;
}

void Messenger::clearMessages() {
  std::lock_guard<std::mutex> l(mutex_);
  messages_.clear();
  titles_.clear();
}

}  // namespace qelm
