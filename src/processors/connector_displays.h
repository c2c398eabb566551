#pragma once
// The displays attached to a chain's connector: level bars, RMS meters, oscilloscopes, spectra
// and spectrograms, per channel. The pulling thread takes what they show from the connector's
// latest block, but not more often than a screen can show, so a render that triggers every block
// stays fast; the main thread shows the taken frames at its refresh.

#include <array>
#include <cstdint>

#include "core/clock.h"
#include "core/control_model.h"
#include "audio/connector.h"
#include "audio/spsc_queue.h"

namespace qelm {

// Component names of one chain's displays, left then right; an empty name means none.
struct ConnectorDisplayNames {
  QString page;             // level bars, meters, oscilloscopes and spectra
  QString spectrogramPage;  // spectrograms
  std::array<QString, 2> levels, meters, oscilloscopes, spectra, spectrograms;
};

class ConnectorDisplays {
 public:
  static constexpr int kScopePoints = 128;
  static constexpr int kSpectrumBands = 32;
  static constexpr int kSpectrogramBands = 48;
  static constexpr std::int64_t kIntervalMs = 40;

  ConnectorDisplays(ControlModel& model, const ConnectorDisplayNames& names, const Clock& clock);

  // Pulling thread, after the connector's trigger: takes a frame for the displays unless one was
  // taken less than the interval ago (`force` ignores it). True when it took one.
  bool capture(const Connector& connector, bool force = false);
  // Main thread: shows the frames taken since (the spectrograms get every column, the other
  // displays the latest frame).
  void show();
  // Main thread: drops the frames not shown yet and empties the displays (a stopped chain).
  void clear();

  std::array<ProgressBar*, 2> levels{};
  std::array<Label*, 2> meters{};
  std::array<Chart*, 2> oscilloscopes{};
  std::array<Chart*, 2> spectra{};
  std::array<Spectrogram*, 2> spectrograms{};

  // The text of an RMS meter.
  static QString meterText(float db);

 private:
  struct Frame {
    std::array<float, 2> level{}, meterDb{};
    std::array<std::array<float, kScopePoints>, 2> wave{};
    std::array<std::array<float, kSpectrumBands>, 2> spectrum{};
    std::array<std::array<float, kSpectrogramBands>, 2> column{};
  };
  void showLatest(const Frame& f);

  const Clock& clock_;
  std::int64_t last_ = 0;  // pulling thread
  bool taken_ = false;
  SpscQueue<Frame, 64> frames_;
};

}  // namespace qelm
