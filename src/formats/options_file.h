#pragma once
// The options file qelm.ina: 202 lines written from the controls and settings, read back into
// them, and the defaults of a new installation.

#include <array>
#include <functional>

#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_folder.h"
#include "core/program_lifetime.h"
#include "core/status.h"
#include "formats/options_table.h"

namespace qelm {

// The settings the options file keeps that their modules hold outside controls: the loudness mode,
// the compressor layout and its crossovers, the output device and the equalisers' on state. The
// composition root answers from those modules. The layout's name, band count and crossovers are
// what the layout list in force gives; when read they are checked, and only the crossovers no
// layout uses are kept.
class KeptSettings {
 public:
  virtual QString loudnessMode() const = 0;      // line 7
  virtual QString compressorName() const = 0;    // line 176
  virtual int compressorBands() const = 0;       // line 177
  virtual double crossover(int edge) const = 0;  // lines 180..200, edge 1..21
  // A crossover read back; the edges of the layout in force stay the layout's.
  virtual void setCrossover(int edge, double frequency) = 0;
  virtual int device() const = 0;  // line 201
  // Back to the defaults that are no control: both equalisers on.
  virtual void restoreDefaults() = 0;

 protected:
  ~KeptSettings() = default;
};

class OptionsFile {
 public:
  OptionsFile(ControlModel& model, Status& status, Messenger& messenger, const Clock& clock, KeptSettings& kept,
              ProgramLifetime& program, std::function<ProgramFolder()> folder);
  ~OptionsFile();

  // False when the file could not be written (said in a message; the old file stays).
  bool SaveOptions();
  void LoadOptions();
  void RestoreDefaults();
  // Run after a load or the defaults, once the settings-loading flag is down again (unless start-up
  // still holds it): lists restored silently put what they select in force.
  std::function<void()> applied;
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
  bool hasAudioFolder() const;
  // Makes folder the default audio folder when it exists; the messages of the options page.
  void setAudioFolder(const QString& folder);

 private:
  // Reads the file into the controls and settings (or replaces a missing or damaged one).
  void readFile();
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
  KeptSettings& kept_;
  ProgramLifetime& program_;
  QString reserved2_, reserved3_, skin_;
  Label& audioFolderText_;
};

}  // namespace qelm
