#pragma once
// Message boxes and file dialogs. The window answers with real dialogs; headless runs and tests
// answer from a script. Every message is recorded, whoever answers it.

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <mutex>

namespace qelm {

enum class DialogKind { Open, Save, Folder };

struct FileDialogRequest {
  DialogKind kind = DialogKind::Open;
  QString title;
  QString filter;      // "Analyzer files (*.qlz)|All files (*)"-style, "|" between entries
  QString directory;   // start folder
  QString proposedName;
  bool multiple = false;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void showMessage(const QString& title, const QString& text) = 0;
  virtual bool ask(const QString& text, bool defaultYes) = 0;
  // Chosen paths; empty when cancelled. Folder and Save return one path.
  virtual QStringList choose(const FileDialogRequest& request) = 0;
};

// Answers from a queue: "open PATH", "save PATH", "folder PATH", "cancel", "yes", "no".
// Unanswered file dialogs are cancelled and unanswered questions take their default; both are
// noted in the record so a script can see what it missed.
class ScriptedDialogs : public Dialogs {
 public:
  enum class AnswerKind { Open, Save, Folder, Cancel, Yes, No };
  struct Answer {
    AnswerKind kind;
    QString path;  // several paths for a multiple-file dialog are separated by " | "
  };
  void queue(Answer answer);
  int pending() const;
  QStringList unanswered() const;  // dialogs that found no answer
  void showMessage(const QString& title, const QString& text) override;
  bool ask(const QString& text, bool defaultYes) override;
  QStringList choose(const FileDialogRequest& request) override;

 private:
  mutable std::mutex mutex_;
  std::deque<Answer> answers_;
  QStringList unanswered_;
};

// What the rest of the system calls: shows through the current Dialogs and records every message.
class Messenger {
 public:
  explicit Messenger(Dialogs* dialogs) : dialogs_(dialogs) {}
  void setDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }
  Dialogs* dialogs() const { return dialogs_; }

  static QString defaultTitle() { return "QELM Sonvarra"; }
  void message(const QString& text, const QString& title = defaultTitle());
  bool ask(const QString& text, bool defaultYes = true);
  QString openFile(const QString& title, const QString& filter, const QString& directory = QString());
  QStringList openFiles(const QString& title, const QString& filter, const QString& directory = QString());
  QString saveFile(const QString& title, const QString& filter, const QString& directory,
                   const QString& proposedName);
  QString chooseFolder(const QString& title, const QString& directory = QString());

  // While `unattended` answers true (a batch runs), a message is recorded and handed to `sink`
  // instead of a box that would wait for a click.
  void setUnattended(std::function<bool()> unattended, std::function<void(const QString&)> sink) {
    unattended_ = std::move(unattended);
    sink_ = std::move(sink);
  }

  // The user's default audio folder, where the mastering, batch, converter and loudness-scan dialogs
  // start when it names an existing folder; `audioFolderOr` gives it, else `fallback`.
  void setAudioFolder(std::function<QString()> fn) { audioFolder_ = std::move(fn); }
  QString audioFolderOr(const QString& fallback) const;

  QStringList messages() const;
  QStringList titles() const;  // the title of each recorded message
  void clearMessages();

 private:
  Dialogs* dialogs_;
  std::function<QString()> audioFolder_;
  std::function<bool()> unattended_;
  std::function<void(const QString&)> sink_;
  mutable std::mutex mutex_;
  QStringList messages_;
  QStringList titles_;
};

}  // namespace qelm
