#pragma once
// Start-up and shutdown of the main window, in their fixed order. Steps that belong to other
// modules are asked of the StartupSteps the composition root passes in.

#include <cstdint>
#include <functional>

#include "core/audio_devices.h"
#include "core/control_model.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "core/system_info.h"

namespace qelm {

// What start-up asks of the modules built above the core, each at its fixed moment, and the output
// device the options keep. Asked only once the composition root stands: by FormCreate and FormShow,
// and when the user picks a device.
class StartupSteps {
 public:
  // FormCreate: settings restored from the options file in `folder`, then the suggestion tables
  // and the EQ weighting spectrum.
  virtual void loadOptions(const ProgramFolder& folder) = 0;
  virtual void initialiseEngines() = 0;
  virtual void loadWeightingSpectrum(const ProgramFolder& folder) = 0;
  // FormShow: the manual Q-factors back at their start value, the compressor's set-up, the analysis
  // frequency grid, neither Source nor Reference loaded, the selected band layout applied.
  virtual void resetQFactors() = 0;
  virtual void showSetup() = 0;
  virtual void createFrequencies() = 0;
  virtual void clearSlots() = 0;
  virtual void selectBandLayout() = 0;
  // FormShow: the file browser shows the user's audio folder when it exists, else the Sources
  // folder, and its Home goes there.
  virtual void showFileBrowser(const ProgramFolder& folder) = 0;
  // FormActivate, while no work runs: the compressor set up for the selected layout, and after the
  // recalculation its bands' level records cleared.
  virtual void compressorSetUp() = 0;
  virtual void resetCompressorBands() = 0;
  // FormClose: the mastering run and the three chains stop.
  virtual void stopWork() = 0;
  // The device index the options keep (-1 the default device), -2 when they keep none.
  virtual int storedDevice() const = 0;
  // The user picked output device `device`.
  virtual void deviceChosen(int device) = 0;

 protected:
  ~StartupSteps() = default;
};

// The free-space warning, or an empty text when at least 2,500,000,000 bytes are free.
QString freeSpaceWarning(std::uint64_t freeBytes);

// The program folder FormCreate would choose (its run subfolder not yet named), found without
// creating or emptying anything.
ProgramFolder locateProgramFolder(const QString& explicitHome, const QVector<FolderCandidate>& candidates,
                                  const QString& executablePath);

class Startup {
 public:
  static constexpr std::uint64_t kMinFreeBytes = 2500000000ull;

  Startup(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger, SystemInfo& info,
          Label& decimals, const Clock& clock, AudioDevices* devices, StartupSteps& steps);

  // Finds the program folder (explicit home first), then runs the window's creation steps.
  void FormCreate(const QString& explicitHome, const QVector<FolderCandidate>& candidates,
                  const QString& executablePath);
  void FormShow();
  // Every time the window becomes active. A headless run activates once, without launchers.
  void FormActivate(bool createLaunchers = true);
  void FormClose();

  const ProgramFolder& folder() const { return folder_; }
  // The executable the launchers start, as given at creation.
  const QString& executable() const { return executable_; }
  // Selects the default output device as start-up and "Reset Soundcard" do; returns its index.
  int chooseDefaultDevice();
  void showDevice();
  // For tests: replaces the free-space reading.
  std::function<std::uint64_t(const QString&)> freeBytes;

 private:
  Status& status_;
  SuggestionInputs& inputs_;
  Messenger& messenger_;
  SystemInfo& info_;
  Label& decimals_;  // QELMcDecimals, the periodic timer's
  const Clock& clock_;
  AudioDevices* devices_;
  StartupSteps& steps_;
  ProgramFolder folder_;
  QString executable_;
  Label &dir_, &dirKind_, &sourcesDir_, &referencesDir_, &exeDir_, &programDir_, &systemDir_;
  // The report count when start-up's texts were last put up; an activation that finds it unchanged
  // leaves them up.
  std::uint64_t startupReports_ = 0;
  Label &internet_, &deviceLabel_, &skin_;
  TrackBar& deviceSpin_;
  CheckBox &desktopIcon_, &startupIcon_;
};

}  // namespace qelm
