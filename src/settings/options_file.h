#pragma once
// The options file qelm.ina: 202 lines written from the controls and settings, read back into
// them, and the defaults of a new installation.

#include <array>
#include <functional>

#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "settings/options_table.h"

namespace qelm {

// Settings the options file holds besides controls; the composition root connects them.
struct OptionsBindings {
  std::function<QString()> loudnessMode;    // line 7
  std::function<QString()> compressorName;  // line 176
  std::function<int()> compressorBands;     // line 177
  std::function<double(int)> crossover;     // lines 180..200, edge 1..21
  std::function<void(int, double)> setCrossover;
  std::function<void(const QString&, int)> setCompressorLayout;  // name and band count read back
  std::function<int()> device;                                   // line 201
  std::function<void()> restoreProcessors;                       // limiter defaults, both equalisers on
  std::function<void()> restart;                                 // start the program anew after a damaged file
};

class OptionsFile {
 public:
  OptionsFile(ControlModel& model, Status& status, Messenger& messenger, const Clock& clock,
              std::function<ProgramFolder()> folder);

  OptionsBindings bindings;

  // False when the file could not be written (said in a message; the old file stays).
  bool SaveOptions();
  void LoadOptions();
  void RestoreDefaults();
  // Writes the 202 lines now (SaveOptions without its indicators and checks); false on failure.
  bool writeFile();

  // The 202 lines as SaveOptions would write them now.
  QStringList currentLines() const;

  // The default audio folder ("None." when not set) and the device read from the file.
  QString audioFolder = "None.";
  int storedDevice = -2;  // none read yet
  QString loudnessMode;
  QString tabPosition, tabStyle;
  // Dialogs start here: the default audio folder when set and existing, else the Sources folder.
  QString dialogFolder() const;
  // Makes folder the default audio folder when it exists; the messages of the options page.
  void setAudioFolder(const QString& folder);

 private:
  QString valueOf(const OptionLine& o) const;
  // Applies line o's text; what is wrong with it when it does not fit the line (nothing is applied then).
  QString apply(const OptionLine& o, const QString& text);
  void applyDefault(const OptionLine& o);
  void damagedFile(const QString& path, const QVector<int>& unread, const QStringList& problems);
  ControlModel& model_;
  Status& status_;
  Messenger& messenger_;
  const Clock& clock_;
  std::function<ProgramFolder()> folder_;
  QString reserved2_, reserved3_, skin_, compressorNameRead_;
  Label& audioFolderText_;
};

}  // namespace qelm
