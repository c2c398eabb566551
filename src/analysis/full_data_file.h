#pragma once
// Saving and loading the full data file: the analysis slots, the band table with its per-band
// EQ values and the compressor band settings in one file.

#include <QString>
#include <functional>

#include "analysis/band_layout.h"
#include "analysis/full_data_format.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"

namespace qelm {

class FullDataFile {
 public:
  FullDataFile(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger, Slots& slots,
               BandLayout& layout, const ProgramFolder& folder);

  // A supplied path (the mastering sequencer's) skips the dialog. True when the file was written / read.
  bool SaveFullData(const QString& supplied = QString());
  bool LoadFullData(const QString& supplied = QString());

  // The state as it would be written.
  FullData capture() const;

  std::array<std::array<QString, 10>, 6> names;  // kept only for this file

  // Later modules: the suggestion engine's curves (spectra 4..6), the per-band EQ values, the
  // compressor band count and settings.
  std::function<void(FullData&)> captureLater;
  std::function<void(const FullData&)> applyLater;
  std::function<void()> refreshLimiterLabels;
  std::function<void()> compressorSetup;

 private:
  void apply(const FullData& d, const QString& path);
  QString dialogFolder() const;
  Status& status_;
  SuggestionInputs& inputs_;
  Messenger& messenger_;
  Slots& slots_;
  BandLayout& layout_;
  const ProgramFolder& folder_;
  QString lastFolder_;
};

}  // namespace qelm
