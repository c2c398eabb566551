#pragma once
// The EQ suggestion as a preset file of the Firium linear-phase equaliser plug-in: the 50 bands
// of the Firium layout, each band's left and right gain as one control point.

#include <QByteArray>
#include <QString>

#include "analysis/band_layout.h"
#include "analysis/slot_commands.h"
#include "analysis/slots.h"
#include "core/dialogs.h"
#include "core/status.h"
#include "suggest/eq_suggestion.h"

namespace qelm {

constexpr int kFiriumLayout = 16;  // "Firium 50 Band Graphic Equalizer"
constexpr int kFiriumBands = 50;

// One gain as the preset writes it: "%2.1f" with a decimal point, whatever separator came out.
QString firiumNumberText(float gain);
// The whole file, CR LF line ends; gains of bands 1..50.
QByteArray firiumPresetText(const BandGainPair& gains);

class FiriumExport {
 public:
  FiriumExport(ControlModel& model, Status& status, Messenger& messenger, Slots& slots, BandLayout& layout,
               EqSuggestion& eq, SlotCommands& slotCommands);

  void ExportFiriumPreset();

 private:
  QString dialogFolder() const;
  Status& status_;
  Messenger& messenger_;
  Slots& slots_;
  BandLayout& layout_;
  EqSuggestion& eq_;
  SlotCommands& slotCommands_;
};

}  // namespace qelm
