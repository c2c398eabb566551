#pragma once
// The displays attached to a chain's connector: level bars, RMS meters, oscilloscopes, spectra
// and spectrograms, per channel. A trigger refreshes them from the connector's latest block, but
// not more often than a screen can show, so a render that triggers every block stays fast.

#include <array>
#include <cstdint>

#include "core/clock.h"
#include "core/control_model.h"
#include "dsp/engine/connector.h"

namespace qelm {

// Component names of one chain's displays, left then right; an empty name means none.
struct ConnectorDisplayNames {
  QString page;              // level bars, meters, oscilloscopes and spectra
  QString spectrogramPage;   // spectrograms
  std::array<QString, 2> levels, meters, oscilloscopes, spectra, spectrograms;
};

class ConnectorDisplays {
 public:
  static constexpr int kScopePoints = 128;
  static constexpr int kSpectrumBands = 32;
  static constexpr int kSpectrogramBands = 48;
  static constexpr std::int64_t kIntervalMs = 40;

  ConnectorDisplays(ControlModel& model, const ConnectorDisplayNames& names, const Clock& clock);

  // Called on the pulling thread after the connector's trigger; `force` ignores the interval.
  void refresh(const Connector& connector, bool force = false);
  // Empties the displays (a stopped chain).
  void clear();

  std::array<ProgressBar*, 2> levels{};
  std::array<Label*, 2> meters{};
  std::array<Chart*, 2> oscilloscopes{};
  std::array<Chart*, 2> spectra{};
  std::array<Spectrogram*, 2> spectrograms{};

  // The text of an RMS meter.
  static QString meterText(float db);

 private:
  const Clock& clock_;
  std::int64_t last_ = 0;
  bool shown_ = false;
};

}  // namespace qelm
