#pragma once
// The file browser of the analysis pages: drive box, folder, file list with a multiple selection,
// one mask per tab of `AnalyzerFilesTab`, and the preview of a selected analyzer file.

#include <QString>
#include <QStringList>

#include "analysis/analyzer_file.h"
#include "analysis/slot_transfers.h"
#include "core/control_model.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "core/system_info.h"
#include "audio/io/preview_player.h"

namespace qelm {

class FileBrowser {
 public:
  static QString audioMask() { return "*.wav;*.mp3;*.mp2;*.flac;*.ogg;*.wv;*.aac;*.m4a;*.ape;*.wma"; }
  static QString analyzerMask() { return "*.qlz;"; }

  FileBrowser(ControlModel& model, Status& status, SystemInfo& systemInfo, AnalyzerFile& analyzerFile,
              SlotTransfers& transfers, PreviewPlayer& player, const ProgramFolder& folder);

  // Shows `path` and lists its files under the current mask.
  void setFolder(const QString& path);
  QString folder() const;
  void setMask(const QString& mask);
  QString mask() const { return mask_; }
  // Re-reads the folder; the selection keeps the names that are still there.
  void refresh();
  // Selects the listed files matching any of the ";"-separated wildcard patterns ("" selects none).
  void select(const QString& patterns);
  // The tab change of `AnalyzerFilesTab`: title, mask and (Reference Database) folder.
  void showTab(int tab);
  // Home shows the home folder (the Sources folder until start-up sets it) with the audio mask.
  void setHome(const QString& folder) { home_ = folder; }
  QString home() const { return home_.isEmpty() ? folder_.sources() : home_; }
  void Home();

  QStringList listedFiles() const { return files_; }  // names, list order
  QStringList selectedFiles() const;                  // full paths, list order
  QString selectedFile() const;                       // the first selected, full path
  // Every listed file whose name is longer than 2 characters, as full paths, when at least one
  // file is selected; else empty.
  QStringList batchList() const;

  // Shows the first selected analyzer file in the preview of the tab shown (Sources or Reference Database).
  void preview();

 private:
  void showList();
  void readSelectionFromGrid();
  Status& status_;
  SystemInfo& systemInfo_;
  AnalyzerFile& analyzerFile_;
  SlotTransfers& transfers_;
  PreviewPlayer& player_;  // plays the selected file when `playSound_` is ticked
  const ProgramFolder& folder_;
  QString mask_ = audioMask();
  QString home_;
  QStringList files_;
  QVector<bool> selected_;
  bool showing_ = false;
  ComboBox& drive_;
  Edit& directory_;
  StringGrid& list_;
  Edit& select_;
  Label& title_;
  Label& maskLabel_;
  CheckBox& playSound_;
  PageControl* tabs_;
};

}  // namespace qelm
