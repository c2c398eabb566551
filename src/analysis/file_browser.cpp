/*
 * Keeps the file names of one folder, filtered by wildcard masks, with a parallel list of
 * selection flags, and mirrors both in a two-column grid. The directory box itself stores the
 * current folder, while the mask follows the tab. A change of folder, mask or tab ends in
 * refresh(), which rebuilds names and flags before showList() writes them out. A selection made by
 * pattern or by editing a cell goes into the flags first and then to preview(), which fills the
 * Source or Reference preview and can play the file.
 */
#include "analysis/file_browser.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include "core/page_paths.h"

namespace qelm {

namespace {
const char* kPage = "Analyzer Files";
const char* kGroup = "Files";
constexpr int kSourcesTab = 1, kReferencesTab = 2;

// "/" is put in first, so the contains() test also keeps the root volume from appearing twice.
QStringList driveItems() {
  QStringList items{"/"};
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
    if (s.isValid() && s.isReady() && !items.contains(s.rootPath())) items << s.rootPath();
  return items;
}

// "*.wav; *.mp3;" gives "*.wav" and "*.mp3": empty parts are skipped and blanks around a pattern
// are trimmed.
QStringList maskPatterns(const QString& mask) {
  QStringList out;
  for (const QString& p : mask.split(';', Qt::SkipEmptyParts)) out << p.trimmed();
  return out;
}

// The converted wildcard is anchored, so a pattern has to cover the whole name: "*.wav" takes
// "A.WAV" but not "a.wav.bak". An empty pattern list matches nothing.
bool matchesAny(const QString& name, const QStringList& patterns) {
  for (const QString& p : patterns) {
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p),
                                QRegularExpression::CaseInsensitiveOption);
    if (re.match(name).hasMatch()) return true;
  }
  return false;
}
}  // namespace

FileBrowser::FileBrowser(ControlModel& model, Status& status, SystemInfo& systemInfo, AnalyzerFile& analyzerFile,
                         SlotTransfers& transfers, PreviewPlayer& player, const ProgramFolder& folder)
    : status_(status),
      systemInfo_(systemInfo),
      analyzerFile_(analyzerFile),
      transfers_(transfers),
      player_(player),
      folder_(folder),
      drive_(model.comboBox({"DriveComboBox1", "Drive", kPage, kGroup}, driveItems(), 0)),
      directory_(model.edit({"DirectoryListBox1", "Folder", kPage, kGroup})),
      list_(model.grid({"FileListBox1", "Files", kPage, kGroup}, 2, 1)),
      select_(model.edit({"FileListSelect", "Select (wildcards, \";\" between)", kPage, kGroup})),
      title_(model.label({"FileListTitle", "", kPage, kGroup}, "Audio Files Directory")),
      maskLabel_(model.label({"FileListMask", "Mask", kPage, kGroup}, audioMask())),
      playSound_(model.checkBox(
          {"Databasesound", "Source / Reference - Play Preview Audio Files", pages::kProgramOptions, "Analyzer"})),
      tabs_(model.pageControl("AnalyzerFilesTab")) {
  // Row 0 is the heading, so file i of files_ sits in grid row i + 1; cells are addressed column
  // first.
  list_.setFixed(0, 1);
  list_.setCell(0, 0, "Selected");
  list_.setCell(1, 0, "File Name");
  list_.setColumnWidth(0, 60);
  list_.setColumnWidth(1, 320);
  model.button({"", "Home", kPage, kGroup}).setReaction([this] { Home(); });
  model.button({"", "Refresh List", kPage, kGroup}).setReaction([this] { refresh(); });
  drive_.setReaction([this] {
    setFolder(drive_.text());
    systemInfo_.ShowDiskSpace(drive_.text());
  });
  directory_.setReaction([this] { refresh(); });
  select_.setReaction([this] {
    select(select_.text());
    preview();
  });
  // A cell edited in the window: "x" (any text) in the first column selects the row.
  list_.setReaction([this] {
    // Reactions raised while showList() fills the grid are ignored; otherwise half-written rows
    // would be read back into selected_.
    if (showing_) return;
    readSelectionFromGrid();
    preview();
  });
  if (tabs_) tabs_->setReaction([this] { showTab(tabs_->index()); });
}

QString FileBrowser::folder() const { return directory_.text(); }

void FileBrowser::setFolder(const QString& path) {
  // Silent keeps the reaction of the directory box from running a second refresh() beside the one
  // below.
  directory_.setText(QDir::cleanPath(path), Notify::Silent);
  refresh();
}

void FileBrowser::setMask(const QString& mask) {
  mask_ = mask;
  maskLabel_.setText(mask);
  refresh();
}

void FileBrowser::Home() {
  // The silent tab change does not run showTab(), so title and mask are set here. setFolder()
  // comes last because it lists the files under the new mask_.
  if (tabs_) tabs_->setIndex(0, Notify::Silent);
  title_.setText("Audio Files Directory");
  mask_ = audioMask();
  maskLabel_.setText(mask_);
  setFolder(home());
}

void FileBrowser::showTab(int tab) {
  static const char* titles[] = {"Audio Files Directory", "Source Files Directory", "Reference Database Directory"};
  if (tab < 0 || tab > 2) return;
  title_.setText(titles[tab]);
  mask_ = tab == 0 ? audioMask() : analyzerMask();
  maskLabel_.setText(mask_);
  // Only the reference tab moves to a folder of its own; the other tabs list the current folder
  // again under their mask.
  if (tab == kReferencesTab && !folder_.root.isEmpty()) {
    setFolder(folder_.masteringReferences());
  } else {
    refresh();
  }
}

void FileBrowser::refresh() {
  // The selection is carried over by name because positions shift: with b selected in a, b, c,
  // deleting a moves b from index 1 to 0 and it stays selected. If the folder is gone the list
  // becomes empty, and the selection is lost with it.
  QStringList keep;
  for (int i = 0; i < files_.size(); ++i)
    if (selected_.value(i)) keep << files_[i];
  files_.clear();
  const QString dir = directory_.text();
  if (!dir.isEmpty() && QFileInfo(dir).isDir()) {
    const QStringList patterns = maskPatterns(mask_);
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : entries)
      if (matchesAny(fi.fileName(), patterns)) files_ << fi.fileName();
  }
  selected_.fill(false, files_.size());
  for (int i = 0; i < files_.size(); ++i) selected_[i] = keep.contains(files_[i]);
  showList();
}

void FileBrowser::select(const QString& patterns) {
  const QStringList p = maskPatterns(patterns);
  for (int i = 0; i < files_.size(); ++i) selected_[i] = matchesAny(files_[i], p);
  showList();
}

void FileBrowser::showList() {
  showing_ = true;
  // One row more than there are files, for the heading.
  list_.setSize(2, int(files_.size()) + 1);
  for (int i = 0; i < files_.size(); ++i) {
    list_.setCell(0, i + 1, selected_[i] ? "x" : "");
    list_.setCell(1, i + 1, files_[i]);
  }
  showing_ = false;
}

void FileBrowser::readSelectionFromGrid() {
  for (int i = 0; i < files_.size(); ++i) selected_[i] = !list_.cell(0, i + 1).trimmed().isEmpty();
}

QStringList FileBrowser::selectedFiles() const {
  QStringList out;
  const QDir dir(directory_.text());
  for (int i = 0; i < files_.size(); ++i)
    if (selected_.value(i)) out << dir.filePath(files_[i]);
  return out;
}

QString FileBrowser::selectedFile() const {
  const QStringList s = selectedFiles();
  return s.isEmpty() ? QString() : s.front();
}

QStringList FileBrowser::batchList() const {
  if (selectedFiles().isEmpty()) return {};
  QStringList out;
  const QDir dir(directory_.text());
  for (const QString& name : files_)
    if (name.size() > 2) out << dir.filePath(name);
  return out;
}

void FileBrowser::preview() {
  // Nothing is previewed while settings load, nor without the tab control, whose index decides
  // which preview is filled.
  if (status_.settingsLoading || !tabs_) return;
  const int tab = tabs_->index();
  if (tab != kSourcesTab && tab != kReferencesTab) return;
  const QString path = selectedFile();
  if (path.isEmpty()) return;
  if (path.endsWith(".qlz", Qt::CaseInsensitive)) {
    const bool reference = tab == kReferencesTab;
    // The transfer takes the record from the analyzer file's buffer, so the read has to come
    // first. A refused file leaves the preview untouched.
    if (analyzerFile_.ReadAnalyzerFile(path, reference ? "Reference" : "Source") != AnalyzerFile::ReadResult::Refused)
      (reference ? transfers_.referencePreview : transfers_.sourcePreview).fromRecord(analyzerFile_.buffer());
  }
  if (playSound_.isChecked() && !player_.play(path))
    status_.report("QELM Status : No sound device to play " + path + ".");
}

}  // namespace qelm
