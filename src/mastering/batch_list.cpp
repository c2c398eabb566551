/*
 * Keeps the batch jobs as rows of text and mirrors them in the grid. The add commands first fill
 * one pending item, shown in the three labels, and addRow() copies it into the list; the batch
 * driver reads the paths and writes progress back through the overrides at the end. Jobs sit at
 * indexes 1 to count(), and the count itself lives in the sequencer, so both sides see one number.
 * Changing a row does not show by itself: Redraw() has to follow.
 */
#include "mastering/batch_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/atomic_file.h"
#include "tools/converter.h"

namespace qelm {

namespace {

const char* kPage = "Batch Master";
const char* kAddFilter = "Add Files|*.qlz;*.wav;*.mp3;*.mp2;*.flac;*.ogg;*.wv;*.aac;*.m4a;*.ape;*.wma;*.qfd";
const char* kAudioFilter = Converter::kAudioFilter;
const char* kQlzFilter = "QELM Analyzer File (*.qlz)|*.qlz";
const char* kNoSourceMessage = "Please choose an Audio file or Analyzer file. This funtion will abort.";
const char* kNoReferenceMessage = "Please choose a Reference file. This funtion will abort.";
// A list file is a few hundred kilobytes at most; anything far larger is not one.
constexpr qint64 kMaxListBytes = 64 * 1024 * 1024;

struct Column {
  const char* heading;
  int width;
};
// The order is that of the texts in a row, which the code below addresses by number: 0 item
// number, 1 check result, 2 progress, 3 to 5 bare file names, 6 to 8 full paths. Moving a column
// means changing those indexes and the aggregate in addRow() as well.
constexpr std::array<Column, kBatchColumns> kColumns{{{"Item", 65},
                                                      {"Checked", 65},
                                                      {"Finished", 65},
                                                      {"Source File", 450},
                                                      {"Reference File", 425},
                                                      {"Audio File", 425},
                                                      {"Source File (Full Path)", 700},
                                                      {"Reference File (Full Path)", 700},
                                                      {"Audio File (Full Path)", 700}}};

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// The audio file shown for a Source: its extension replaced by "wav".
QString withWavExtension(const QString& path) {
  // suffix() is only the part after the last dot, and the dot itself is kept: "mix.v2.flac" loses
  // 4 characters and becomes "mix.v2.wav".
  const QFileInfo info(path);
  if (info.suffix().isEmpty()) return path;
  return path.left(path.size() - int(info.suffix().size())) + "wav";
}

QString missingFileMessage(const QString& what, const QString& path) {
  return "Batch Master List Error : A " + what + " File does not exist.\n\n" + path + "\n\n\n" +
         "The file will stay in the list, you can delete the item by using Item Up / Down and Clear Item.\n" +
         "If you can find the file on your computer be sure you placed the file in the correct location.\n" +
         "Please resolve the problem and do not start batch mastering.\n";
}

}  // namespace

// grid and the labels are declared before model_, so they are initialised first and have to use
// the parameter model, not the member. The reactions registered below capture this, so the object
// must stay alive and in place as long as they can fire.
BatchList::BatchList(ControlModel& model, Status& status, Messenger& messenger, MasteringSequencer& sequencer,
                     std::function<ProgramFolder()> folder)
    : grid(model.grid({"StringGrid9", "Mastering List", kPage, "Mastering List"}, kBatchColumns, 2)),
      sourceItem(model.label({"Masterbatchsourcefile", "Source", kPage, "Item"}, kNone)),
      referenceItem(model.label({"Masterbatchreferencefile", "Reference", kPage, "Item"}, kNone)),
      audioItem(model.label({"Masterbatchaudiofile", "Audio File", kPage, "Item"}, kNone)),
      model_(model),
      status_(status),
      messenger_(messenger),
      sequencer_(sequencer),
      folder_(std::move(folder)) {
  model.command({"Button128", "Auto Master Batch Multiple Audio Files - Master All Items in Mastering List", kPage,
                 "Batch Mastering"},
                [this] { MasterBatchChecked(); });
  model.command({"Button133", "Add Item", kPage, "Item"}, [this] { AddItem(); });
  model.command({"Button130", "Import Audio File", kPage, "Item"}, [this] { ImportAudioFile(); });
  model.command({"Button157", "Add Multiple Items", kPage, "Item"}, [this] { AddMultipleItems(); });
  model.command({"Button129", "Import QELM Full Data File", kPage, "Item"}, [this] { ImportFullDataFile(); });
  model.command({"Button131", "Import Source Analyzer File", kPage, "Item"}, [this] { ImportSourceAnalyzerFile(); });
  model.command({"Button132", "Clear Item", kPage, "List"}, [this] { ClearItem(); });
  model.command({"Button134", "Item Up", kPage, "List"}, [this] { ItemUp(); });
  model.command({"Button135", "Item Down", kPage, "List"}, [this] { ItemDown(); });
  model.command({"Button136", "Clear List", kPage, "List"}, [this] { ClearList(); });
  model.command({"Button361", "Save List", kPage, "List"}, [this] { SaveList(); });
  model.command({"Button360", "Load List", kPage, "List"}, [this] { LoadList(); });
  model.command({"Button123", "Batch Master Multiple Audio Files", "Quick Start", "Mastering"},
                [this] { model_.mainTab().setIndex(kBatchPage); });
  MenuItem& menu = model.declare<MenuItem>(ControlDecl{
      "SonvarraBatchItemsinMateringList1", "Sonvarra - Batch Items in Matering List", "QELM Menu/Mastering", ""});
  menu.setReaction([this] { MasterBatchUnchecked(); });
  // The first Redraw() shows the rows before any message of Check() appears, the second brings in
  // the "Error!" marks it set.
  grid.setReaction([this] {
    Redraw();
    Check();
    Redraw();
  });
  // Showing the page draws the list as it stands now.
  QObject::connect(&model.mainTab(), &Control::changed, [this] {
    if (model_.mainTab().index() == kBatchPage) Redraw();
  });

  Redraw();
}

// Only the label gets the placeholder; the stored path stays empty, which is what addRow() tests
// to tell an incomplete item.
void BatchList::setItem(Label& label, QString& file, const QString& path, const QString& none) {
  file = path;
  label.setText(path.isEmpty() ? none : path);
}

// Does nothing, without a message, when a path is empty or the list is full. The pending item is
// kept afterwards, so a second call would add the same job again.
void BatchList::addRow() {
  if (itemSource_.isEmpty() || itemReference_.isEmpty() || itemAudio_.isEmpty()) return;
  if (count() >= kBatchMaxRows) return;
  // Raising the count first makes count() the index of the new row: from 2 jobs it becomes 3 and
  // rows_[3] is filled. The test for a full list keeps that index inside the array, which has
  // kBatchMaxRows + 1 entries.
  setCount(count() + 1);
  BatchRowTexts& t = rows_[std::size_t(count())];
  t = {QString::number(count()),
       "Ok",
       "Waiting",
       fileName(itemSource_),
       fileName(itemReference_),
       fileName(itemAudio_),
       itemSource_,
       itemReference_,
       itemAudio_};
  Redraw();
}

QString BatchList::chooseSource(const char* filter) {
  const QString chosen =
      messenger_.openFile("Select Source Audio File", filter, messenger_.audioFolderOr(folder_().sources()));
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) return QString();
  status_.CheckFileNameCharacters(chosen);
  return chosen;
}

QString BatchList::chooseReference(const QString& title, const char* filter) {
  const QString chosen = messenger_.openFile(title, filter, folder_().references());
  return !chosen.isEmpty() && QFileInfo(chosen).isFile() ? chosen : QString();
}

void BatchList::AddItem() { addJob("QELM Status : Master Batch Audio - Add File.", kAddFilter, false); }

void BatchList::ImportAudioFile() {
  addJob("QELM Status : Master Batch Audio - Import Audio File.", kAudioFilter, true);
}

// An empty reference ends the job early only when needsReference is set. Otherwise the message is
// shown and the item is filled, but addRow() refuses it because itemReference_ is empty. At the
// early return the new Source is already in the item, beside the previous reference and audio
// file.
void BatchList::addJob(const char* statusText, const char* filter, bool needsReference) {
  status_.report(statusText);
  const QString source = chooseSource(filter);
  if (source.isEmpty()) {
    messenger_.message(kNoSourceMessage);
    return;
  }
  setItem(sourceItem, itemSource_, source);
  const QString reference = chooseReference("Select Reference for " + fileName(source), kQlzFilter);
  if (reference.isEmpty() && needsReference) {
    messenger_.message("Please choose an Reference file. This funtion will abort.");
    return;
  }
  setItem(referenceItem, itemReference_, reference);
  setItem(audioItem, itemAudio_, source);
  if (reference.isEmpty()) messenger_.message(kNoReferenceMessage);
  status_.report("QELM Status : Mastering List - Add Item to List.");
  addRow();
}

void BatchList::AddMultipleItems() {
  status_.report("QELM Status : Mastering List - Add Multiple Items.");
  const QString reference = chooseReference("Select Reference for Multiple Files", kAddFilter);
  if (reference.isEmpty()) {
    setItem(referenceItem, itemReference_, QString(), "None.");
    messenger_.message(kNoReferenceMessage);
    return;
  }
  setItem(referenceItem, itemReference_, reference);
  QStringList files;
  for (const QString& f :
       messenger_.openFiles("Select Audio Source Files", kAudioFilter, messenger_.audioFolderOr(folder_().sources())))
    if (QFileInfo(f).isFile()) files << f;
  if (files.isEmpty() || files.size() > kBatchMaxRows - 1) {
    setItem(referenceItem, itemReference_, QString(), "None.");
    messenger_.message(files.isEmpty()
                           ? "Please choose multiple Audio files or Analyzer Files. This funtion will abort."
                           : kTooManyFilesMessage);
    return;
  }
  // Each file passes through the pending item, so afterwards the labels show the last one.
  // addRow() takes files in order until the list is full and ignores the rest.
  for (const QString& f : files) {
    setItem(sourceItem, itemSource_, f);
    status_.CheckFileNameCharacters(f);
    setItem(audioItem, itemAudio_, withWavExtension(f));
    addRow();
  }
}

void BatchList::ImportFullDataFile() {
  status_.report("QELM Status : Master Batch - Load QELM Full Data File.");
  const QString chosen =
      messenger_.openFile("Select Source QELM Full Data File *.qfd", "QELM Full Data File|*.qfd", folder_().sources());
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile() || chosen.right(3).toUpper() != "QFD") return;
  setItem(sourceItem, itemSource_, chosen);
  // A full data file stands for both sides of the job, so the same path is Source and Reference.
  setItem(referenceItem, itemReference_, chosen);
  setItem(audioItem, itemAudio_, withWavExtension(chosen));
  status_.report("QELM Status : Mastering List - Add Item to List.");
  addRow();
}

// Only fills the pending item; the list and its count stay unchanged. When no reference is chosen,
// the item's earlier one is emptied, not kept.
void BatchList::ImportSourceAnalyzerFile() {
  status_.report("QELM Status : Master Batch Analyzer - Load QELM Analyzer File.");
  const QString chosen =
      messenger_.openFile("Select Source QELM Analyzer File *.qlz", "QELM Analyzer File|*.qlz", folder_().sources());
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) return;
  setItem(sourceItem, itemSource_, chosen);
  const QString reference = chooseReference("Select Reference for " + fileName(chosen), kQlzFilter);
  setItem(referenceItem, itemReference_, reference);
  setItem(audioItem, itemAudio_, withWavExtension(chosen));
}

// Closes the gap by moving later rows down one index and renumbering them, since column 0 holds
// the index as text. With 3 jobs and row 2 selected, row 3 is copied to 2 and relabelled "2", the
// old row 3 is emptied and the count becomes 2.
void BatchList::ClearItem() {
  if (selected < 1 || selected > count()) return;
  status_.report("QELM Status : Mastering List - Item Clear.");
  setItem(sourceItem, itemSource_, QString());
  setItem(referenceItem, itemReference_, QString());
  setItem(audioItem, itemAudio_, QString());
  for (int r = selected; r < count(); ++r) {
    rows_[std::size_t(r)] = rows_[std::size_t(r) + 1];
    rows_[std::size_t(r)][0] = QString::number(r);
  }
  rows_[std::size_t(count())] = {};
  setCount(std::max(0, count() - 1));
  if (selected < 1) selected = 1;
  if (selected > count()) selected = count();
  Redraw();
}

// The selection cycles through 0, which means none: with 3 jobs, repeated calls from 2 give 1, 0,
// 3. ItemDown() runs the same ring the other way.
void BatchList::ItemUp() {
  if (--selected < 0) selected = count();
  Redraw();
}

void BatchList::ItemDown() {
  if (++selected > count()) selected = 0;
  Redraw();
}

void BatchList::ClearList() {
  status_.report("QELM Status : Mastering List Clear.");
  // Has to run before setCount(0), because count() bounds the loop; row 0 is emptied too.
  for (int r = 0; r <= count(); ++r) rows_[std::size_t(r)] = {};
  setCount(0);
  grid.clearCells();
  Redraw();
}

// Rebuilds the grid from rows_: a heading line, the jobs and one blank line at the end, hence
// count() + 2.
void BatchList::Redraw() {
  grid.setSize(kBatchColumns, count() + 2);
  for (int c = 0; c < kBatchColumns; ++c) {
    grid.setColumnWidth(c, kColumns[std::size_t(c)].width);
    grid.setCell(c, 0, kColumns[std::size_t(c)].heading);
  }
  for (int r = 1; r <= count() + 1; ++r)
    for (int c = 0; c < kBatchColumns; ++c) grid.setCell(c, r, r <= count() ? rows_[std::size_t(r)][c] : QString());
  // The marker goes into the grid cell only; rows_ keeps the plain number, so the data for a saved
  // list carries no "=>2<=".
  if (selected >= 1 && selected <= count()) grid.setCell(0, selected, "=>" + QString::number(selected) + "<=");
}

void BatchList::Check() {
  if (count() == 0) {
    messenger_.message(kEmptyListMessage);
    return;
  }
  // The flags cover the whole list: a single missing file anywhere sets one, and
  // MasterBatchChecked() then does not start the batch. Only the Source and Reference paths are
  // tested, not the audio path in column 8.
  sourceError = referenceError = false;
  for (int r = 1; r <= count(); ++r) {
    BatchRowTexts& t = rows_[std::size_t(r)];
    if (!QFileInfo(t[6]).isFile()) {
      t[1] = "Error!";
      sourceError = true;
      messenger_.message(missingFileMessage("Source", t[6]));
    }
    if (!QFileInfo(t[7]).isFile()) {
      t[1] = "Error!";
      referenceError = true;
      messenger_.message(missingFileMessage("Reference", t[7]));
    }
  }
}

// Row 0 travels separately because jobs start at 1; in d.rows job 1 is entry 0, and setData()
// undoes the shift.
BatchListData BatchList::data() const {
  BatchListData d;
  d.row0 = rows_[0];
  for (int r = 1; r <= count(); ++r) d.rows << rows_[std::size_t(r)];
  return d;
}

void BatchList::setData(const BatchListData& list) {
  // All rows are emptied first, or a shorter list would leave old texts behind in the unused rows.
  for (BatchRowTexts& t : rows_) t = {};
  rows_[0] = list.row0;
  const int n = std::min(int(list.rows.size()), kBatchMaxRows);
  for (int r = 1; r <= n; ++r) rows_[std::size_t(r)] = list.rows[r - 1];
  setCount(n);
  if (selected > n) selected = 0;
}

bool BatchList::writeFile(const QString& path, QString* why) const {
  QString reason;
  const QByteArray bytes = batchListBytes(data(), &reason);
  if (bytes.isEmpty()) {
    if (why) *why = path + ": " + reason;
    return false;
  }
  if (!replaceFileContents(path, bytes, &reason)) {
    if (why) *why = path + ": " + reason;
    return false;
  }
  return true;
}

bool BatchList::readFile(const QString& path, QString* why) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (why) *why = path + ": " + f.errorString();
    return false;
  }
  // Asking for one byte more than the limit reveals an oversized file without loading it all.
  const QByteArray bytes = f.read(kMaxListBytes + 1);
  if (bytes.size() > kMaxListBytes) {
    if (why) *why = path + ": the file is far too large to be a batch master list";
    return false;
  }
  const BatchListParse p = parseBatchList(bytes, path);
  if (!p.ok) {
    if (why) *why = p.message;
    return false;
  }
  // The list is replaced only after the whole file has parsed, which is what lets LoadList() say
  // that it stays as it was.
  setData(p.list);
  return true;
}

void BatchList::SaveList() {
  Check();
  status_.report("QELM Status : Master Batch Audio - Import Audio File.");
  QString path = messenger_.saveFile("Save QELM Batch Master List File", "QELM Batch Master List file (*.lst)|*.lst",
                                     messenger_.audioFolderOr(folder_().sources()), QString());
  status_.report("QELM Status : Saving Batch Master List.");
  if (path.isEmpty()) {
    messenger_.message("Please choose a Batch Master List filename. This funtion will abort.");
  } else {
    if (QFileInfo(path).suffix().isEmpty()) path += ".lst";
    QString why;
    if (!writeFile(path, &why)) {
      status_.report("QELM Batch Master : Batch Master List Not Saved.");
      messenger_.message("QELM Batch Master : The batch master list could not be saved. " + why);
    }
  }
  Redraw();
}

void BatchList::LoadList() {
  status_.report("QELM Status : Load Batch Master List File.");
  const QString path = messenger_.openFile("Select Batch Master list File", "Audio Files|*.lst;", folder_().sources());
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    messenger_.message("Please choose a batch master list file. This funtion will abort.");
    return;
  }
  QString why;
  if (!readFile(path, &why)) {
    status_.report("QELM Batch Master : Batch Master List Not Loaded.");
    messenger_.message("QELM Batch Master : The batch master list was not loaded; the list stays as it was. " + why);
    Redraw();
    return;
  }
  status_.report("QELM Batch Master : Batch Master List Loaded.");
  Redraw();
  Check();
}

void BatchList::startBatch() {
  // Both start commands pass through here, so this one test keeps either of them from starting a
  // batch during another run.
  if (sequencer_.running() || sequencer_.batchRunning()) {
    messenger_.message(
        "QELM Mastering - A mastering run is already in progress. Wait until it has finished, or press Stop first.");
    return;
  }
  sequencer_.StartBatch();
}

void BatchList::MasterBatchChecked() {
  status_.report("QELM Status : Master Batch.");
  Check();
  if (!sourceError && !referenceError) startBatch();
  status_.showProgress(0);
  Redraw();
}

void BatchList::MasterBatchUnchecked() {
  status_.report("QELM Status : Master Batching.");
  startBatch();
}

// Returns the full paths in the order audio, Source, Reference, which must match the field order
// of BatchRow. r is not checked against count() here, unlike in the setters below.
BatchRow BatchList::row(int r) const {
  const BatchRowTexts& t = rows_[std::size_t(r)];
  return BatchRow{t[8], t[6], t[7]};
}

// Changes the text only; the grid shows it at the next redraw(), whereas setError() redraws by
// itself.
void BatchList::setState(int r, const QString& state) {
  if (r >= 1 && r <= count()) rows_[std::size_t(r)][2] = state;
}

void BatchList::setError(int r) {
  if (r >= 1 && r <= count()) rows_[std::size_t(r)][1] = rows_[std::size_t(r)][2] = "Error!";
  Redraw();
}

// Looks at column 2, which setError() writes. Check() marks only column 1, so a row flagged by the
// check alone ends as "Done." in both columns.
void BatchList::markAllDone() {
  // A row that could not be mastered keeps its "Error!".
  for (int r = 1; r <= count(); ++r)
    if (rows_[std::size_t(r)][2] != "Error!") rows_[std::size_t(r)][1] = rows_[std::size_t(r)][2] = "Done.";
  Redraw();
}

}  // namespace qelm
