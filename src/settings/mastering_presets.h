#pragma once
// The mastering purpose presets: eight buttons that set a large group of options at once for one
// way of working, and four buttons that pick a loudness target. Only controls change; the options
// file stays as it is until the user saves.

#include <vector>

#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/status.h"
#include "processors/eq/eq_processor.h"
#include "processors/processor_options.h"

namespace qelm {

enum class MasteringPreset { AutoAlbum, AutoSingle, SemiAlbum, SemiSingle, ManualAlbum, ManualSingle, LufsAlbum,
                             LufsSingle };

// What one preset does to one control: a check box state or a list item; Keep leaves it alone.
struct PresetSetting {
  const char* name;
  int values[8];  // per preset in MasteringPreset order; 1/0 for boxes, an index for lists
};

class MasteringPresets {
 public:
  static constexpr int Keep = -1;

  // A preset also sets compressor hunting's repeat limit and turns both equalisers on.
  MasteringPresets(ControlModel& model, Status& status, Messenger& messenger, HuntRepeatLimit& huntRepeat,
                   EqProcessor& eq);

  void run(MasteringPreset preset);

  // Every control a preset sets, by name (the tables below, for checks).
  static QStringList controlNames();
  // The preset a name stands for: its short name ("A-Sgl"), its button's caption or component name,
  // in any case; false when none.
  static bool presetNamed(const QString& name, MasteringPreset* preset);
  static QStringList shortNames();

 private:
  void tick(const char* name, bool on);
  void select(const char* name, int index);
  void text(const char* name, const QString& value);
  ControlModel& model_;
  Status& status_;
  Messenger& messenger_;
  HuntRepeatLimit& huntRepeat_;
  EqProcessor& eq_;
};

}  // namespace qelm
