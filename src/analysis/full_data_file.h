#pragma once
// Saving and loading the full data file: the analysis slots, the band table with its per-band
// EQ values and the compressor band settings in one file.

#include <QString>

#include "analysis/band_layout.h"
#include "formats/full_data_format.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"

namespace qelm {

// What a full data file holds of the modules built above the analysis: the suggestion engine's
// curves (spectra 4..6) and per-band EQ values, the compressor's band count and band settings. The
// composition root answers from those modules; asked only when a file is saved or loaded.
class FullDataSuggestions {
 public:
  virtual void capture(FullData& d) const = 0;
  // Sets them from a file that was read; the compressor then follows its layout.
  virtual void apply(const FullData& d) = 0;

 protected:
  ~FullDataSuggestions() = default;
};

class FullDataFile {
 public:
  FullDataFile(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger, Slots& slots,
               BandLayout& layout, FullDataSuggestions& suggestions, const ProgramFolder& folder);

  // A supplied path (the mastering sequencer's) skips the dialog. True when the file was written / read.
  bool SaveFullData(const QString& supplied = QString());
  bool LoadFullData(const QString& supplied = QString());

  // The state as it would be written.
  FullData capture() const;

  std::array<std::array<QString, 10>, 6> names;  // kept only for this file

 private:
  void apply(const FullData& d, const QString& path);
  QString dialogFolder() const;
  Status& status_;
  SuggestionInputs& inputs_;
  Messenger& messenger_;
  Slots& slots_;
  BandLayout& layout_;
  FullDataSuggestions& suggestions_;
  const ProgramFolder& folder_;
  QString lastFolder_;
};

}  // namespace qelm
