#pragma once
// The batch master list on the page "Batch Master": up to 500 jobs (a Source, a Reference and the
// audio file), the commands that fill, move and clear them, the check for missing files, the list
// file, and the start of batch mastering, which the sequencer's batch driver then works through.

#include <QString>
#include <array>
#include <functional>

#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "formats/batch_list_file.h"
#include "mastering/sequencer.h"

namespace qelm {

class BatchList final : public BatchRows {
 public:
  static constexpr int kBatchPage = 2;
  static constexpr const char* kNone = "None";
  static constexpr const char* kEmptyListMessage = "Please add items to master first. This function will abort.";
  static constexpr const char* kTooManyFilesMessage =
      "There is a maximum of 500 items that can be in the list. This funtion will abort.";

  BatchList(ControlModel& model, Status& status, Messenger& messenger, MasteringSequencer& sequencer,
            std::function<ProgramFolder()> folder);

  // The commands of the page.
  void AddItem();
  void ImportAudioFile();
  void AddMultipleItems();
  void ImportFullDataFile();
  void ImportSourceAnalyzerFile();
  void ClearItem();
  void ItemUp();
  void ItemDown();
  void ClearList();
  void SaveList();
  void LoadList();
  // Marks rows whose Source or Reference is missing "Error!" and says so; sets the error flags.
  void Check();
  void Redraw();

  // What the batch driver asks.
  BatchRow row(int row) const override;
  void setState(int row, const QString& state) override;
  void setError(int row) override;
  void markAllDone() override;
  void redraw() override { Redraw(); }
  // "Auto Master Batch ...": the check, then the batch when it found nothing missing.
  void MasterBatchChecked();
  // The menu item: the batch without the check.
  void MasterBatchUnchecked();

  int count() const { return sequencer_.BatchCount; }
  // Texts of row 0..count.
  const BatchRowTexts& texts(int r) const { return rows_[std::size_t(r)]; }
  BatchListData data() const;
  // Replaces the whole list; rows beyond 500 are not taken.
  void setData(const BatchListData& list);
  // Writes the list file through the checked write path; false with *why set when it failed.
  bool writeFile(const QString& path, QString* why) const;
  // Reads a list file; a damaged one changes nothing and *why names the file and the line.
  bool readFile(const QString& path, QString* why);

  int selected = 0;  // 0: none
  bool sourceError = false;
  bool referenceError = false;

  StringGrid& grid;      // StringGrid9
  Label& sourceItem;     // Masterbatchsourcefile
  Label& referenceItem;  // Masterbatchreferencefile
  Label& audioItem;      // Masterbatchaudiofile

 private:
  // Adds the item's job when it names all three files and the list has room.
  void addRow();
  // One file of the item, shown in its label ("None" or `none` when there is none).
  static void setItem(Label& label, QString& file, const QString& path, const QString& none = kNone);
  // "Add Item" and "Import Audio File": a Source and its Reference through two dialogs, then the row.
  void addJob(const char* statusText, const char* filter, bool needsReference);
  void setCount(int n) { sequencer_.BatchCount = n; }
  // The Source dialog of "Add Item" and "Import Audio File": an existing file or empty.
  QString chooseSource(const char* filter);
  QString chooseReference(const QString& title, const char* filter);
  void startBatch();

  ControlModel& model_;
  Status& status_;
  Messenger& messenger_;
  MasteringSequencer& sequencer_;
  std::function<ProgramFolder()> folder_;
  std::array<BatchRowTexts, kBatchMaxRows + 1> rows_;
  // The item the add commands build; the item labels show it.
  QString itemSource_, itemReference_, itemAudio_;
};

}  // namespace qelm
