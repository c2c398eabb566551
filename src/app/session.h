#pragma once
// The composition root: one instance of each subsystem, wired together, for the whole run.

#include "analysis/band_layout.h"
#include "analysis/frequency_grid.h"
#include "analysis/slots.h"
#include "core/always_timer.h"
#include "core/clock.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/startup.h"
#include "core/status.h"
#include "core/system_info.h"
#include "dsp/engine/sound_devices.h"
#include "suggest/loudness_presets.h"
#include "suggest/peak_rms_scan.h"
#include "tools/converter.h"
#include "tools/lufs_scanner.h"

namespace qelm {

class Session {
 public:
  // `dialogs` answers message boxes and file dialogs (the window's or a script's).
  Session(Dialogs* dialogs, double timeScale);
  ~Session();

  // Window creation and first show: program folder, working folders, settings, band layout.
  // A headless session then activates once, as the shown window would, without launchers.
  void start(const QString& explicitHome, const QString& executablePath, bool headless = true);
  void activate() { startup.FormActivate(); }
  void close();

  ControlModel model;
  Messenger messenger;
  Clock clock;
  Status status;
  SystemInfo systemInfo;
  AlwaysTimer alwaysTimer;
  SoundDevices soundDevices;
  Startup startup;
  FrequencyGrid grid;
  BandGains eqGains;
  BandLayout layout;
  Slots slots;
  Converter converter;
  LufsScanner lufs;
  LoudnessPresets loudnessPresets;
  PeakRmsScan peakRms;

  const ProgramFolder& folder() const { return startup.folder(); }

 private:
  void wire();
  bool closed_ = false;
};

}  // namespace qelm
