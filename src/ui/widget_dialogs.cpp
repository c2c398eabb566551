/*
 * Puts the program's messages and questions to the user in modal Qt dialogs, so each call returns
 * only after the dialog is closed. File choices come back as a list of paths, and an empty list
 * means the user cancelled.
 */
#include "ui/widget_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace qelm {

namespace {
// "Analyzer files (*.qlz)|All files (*)" -> Qt's ";;" form.
QString qtFilter(const QString& filter) { return QString(filter).replace('|', ";;"); }
}  // namespace

void WidgetDialogs::showMessage(const QString& title, const QString& text) {
  // The title decides the icon, and case matters: "Read Error" warns, "read error" only informs.
  if (title.contains("Error"))
    QMessageBox::warning(parent_, title, text);
  else
    QMessageBox::information(parent_, title, text);
}

bool WidgetDialogs::ask(const QString& text, bool defaultYes) {
  // defaultYes only preselects a button; closing the box with Escape counts as No.
  return QMessageBox::question(parent_, "QELM Sonvarra", text, QMessageBox::Yes | QMessageBox::No,
                               defaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

QStringList WidgetDialogs::choose(const FileDialogRequest& r) {
  switch (r.kind) {
    case DialogKind::Open:
      if (r.multiple)
        return QFileDialog::getOpenFileNames(parent_, r.title, r.directory, qtFilter(r.filter));
      else {
        const QString f = QFileDialog::getOpenFileName(parent_, r.title, r.directory, qtFilter(r.filter));
        return f.isEmpty() ? QStringList{} : QStringList{f};
      }
    case DialogKind::Save: {
      // Folder "C:/Data" and name "song.qlz" start the dialog at "C:/Data/song.qlz"; without a
      // name it just opens in the folder.
      const QString start = r.proposedName.isEmpty() ? r.directory : r.directory + "/" + r.proposedName;
      const QString f = QFileDialog::getSaveFileName(parent_, r.title, start, qtFilter(r.filter));
      return f.isEmpty() ? QStringList{} : QStringList{f};
    }
    case DialogKind::Folder: {
      const QString f = QFileDialog::getExistingDirectory(parent_, r.title, r.directory);
      return f.isEmpty() ? QStringList{} : QStringList{f};
    }
  }
  return {};
}

}  // namespace qelm
