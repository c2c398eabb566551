#pragma once
// The commands of the options page: load, save, defaults, the default audio folder, launchers,
// sound card reset, decimals and exit.

#include <functional>

#include "core/audio_devices.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_lifetime.h"
#include "core/startup.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "formats/options_file.h"
#include "suggest/loudness_presets.h"

namespace qelm {

class OptionsPage {
 public:
  OptionsPage(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger, OptionsFile& options,
              Startup& startup, LoudnessPresets& loudness, ProgramLifetime& program,
              std::function<ProgramFolder()> folder);

  void ResetSoundcard();
  void SetUserDirectory();
  void SetUserDirectoryByFile();

 private:
  void load(const QString& before, const QString& after);
  void save(const QString& before, bool recalc, const QString& after);
  Status& status_;
  SuggestionInputs& inputs_;
  Messenger& messenger_;
  OptionsFile& options_;
  Startup& startup_;
  LoudnessPresets& loudness_;
  ProgramLifetime& program_;
  std::function<ProgramFolder()> folder_;
};

}  // namespace qelm
