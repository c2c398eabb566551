#pragma once
// Start-up and shutdown of the main window, in their fixed order. Steps that belong to other
// modules are hooks the composition root fills; an empty hook is a step whose module is absent.

#include <cstdint>
#include <functional>

#include "core/audio_devices.h"
#include "core/control_model.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "core/system_info.h"

namespace qelm {

struct StartupHooks {
  std::function<void()> loadOptions;             // create: settings restored from the options file
  std::function<void()> initialiseEngines;       // create: suggestion tables, limiter and compressor resets
  std::function<void()> loadWeightingSpectrum;   // create: the EQ weighting spectrum
  std::function<void()> showSetup;               // show: compressor set-up, chain flags
  std::function<void()> createFrequencies;       // show: the analysis frequency grid
  std::function<void()> clearSlots;              // show: neither Source nor Reference loaded
  std::function<void()> showFileBrowser;         // show: browser folders
  std::function<void()> selectBandLayout;        // show: apply the selected band layout
  std::function<void()> stopChains;              // close: stop the three players
  std::function<void()> closeOutput;             // close: release the sound device
  std::function<int()> storedDevice;             // the device index kept in the options, -1 for none
  std::function<void(int device)> deviceChosen;  // the user picked an output device
};

// The free-space warning, or an empty text when at least 2,500,000,000 bytes are free.
QString freeSpaceWarning(std::uint64_t freeBytes);

class Startup {
 public:
  static constexpr std::uint64_t kMinFreeBytes = 2500000000ull;

  Startup(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger, SystemInfo& info,
          Label& decimals, const Clock& clock, AudioDevices* devices);

  StartupHooks hooks;

  // Finds the program folder (explicit home first), then runs the window's creation steps.
  void FormCreate(const QString& explicitHome, const QVector<FolderCandidate>& candidates,
                  const QString& executablePath);
  void FormShow();
  // Every time the window becomes active. A headless run activates once, without launchers.
  void FormActivate(bool createLaunchers = true);
  void FormClose();

  const ProgramFolder& folder() const { return folder_; }
  // Selects the default output device as start-up and "Reset Soundcard" do; returns its index.
  int chooseDefaultDevice();
  void showDevice();
  // For tests: replaces the free-space reading.
  std::function<std::uint64_t(const QString&)> freeBytes;

 private:
  ControlModel& model_;
  Status& status_;
  SuggestionInputs& inputs_;
  Messenger& messenger_;
  SystemInfo& info_;
  Label& decimals_;  // QELMcDecimals, the periodic timer's
  const Clock& clock_;
  AudioDevices* devices_;
  ProgramFolder folder_;
  QString executable_;
  Label &dir_, &dirKind_, &sourcesDir_, &referencesDir_, &exeDir_, &programDir_, &systemDir_;
  Label &internet_, &deviceLabel_, &skin_;
  TrackBar& deviceSpin_;
  CheckBox &desktopIcon_, &startupIcon_;
};

}  // namespace qelm
