#pragma once
// The DSP-Compressor processor, window side: the layout's filter set-up, the band hooks and the
// control schedule wired into the compressor chain, hunting mode, the render preparations, the
// level and reduction records, the automatic gain control's resets and commands, and the refresh
// that shows what the processing side measured.

#include <QObject>
#include <atomic>
#include <functional>

#include "core/control_model.h"
#include "core/main_thread.h"
#include "core/status.h"
#include "processors/compressor/compressor_agc_view.h"
#include "processors/compressor/compressor_bands.h"
#include "processors/compressor/compressor_faders.h"
#include "processors/compressor/compressor_processing.h"
#include "processors/processor_options.h"
#include "processors/transport.h"
#include "suggest/compressor_layout.h"
#include "suggest/compressor_suggestion.h"

namespace qelm {

enum class RenderKind;
class EqProcessor;

// Boxes other modules declare that switch the compressor's hunting and processing too.
struct CompressorForeignBoxes {
  CheckBox& lowerGainOnOverflow;  // the EQ processor's `AutoLowerGain`
  CheckBox& rewindOnOverflow;     // the EQ processor's `Autorewind`
  CheckBox& saveProcessorTime;    // the loudness meters' `ProcessorEasy`
};

class Compressor {
 public:
  static constexpr int kHuntingOnThreshold = 9000;  // "Start Threshold at -2.75 dB"

  Compressor(ControlModel& model, Status& status, CompressorBands& bands, CompressorLayout& layout,
             CompressorSuggestion& suggestion, Transport& transport, EqProcessor& eq, const HuntRepeatLimit& repeat,
             StringGrid& agcGrid, Label& statusLabel, const CompressorForeignBoxes& foreign);
  ~Compressor();

  // Start-up: hunting mode on when "Auto Compress - On Startup turn AGC On" is ticked.
  void initialise();
  // After a load: the required on-target seconds of the ticked time option, as a load sets them
  // (a box the load did not change ran no reaction).
  void takeLoadedOnTargetTime();

  // Apply layout: the chain stops, the band filters and volumes follow the layout, the active
  // bands' readers take the file again.
  void applyLayout();

  HuntingMode mode() const { return shared_.mode.load(); }
  void huntingModeOn();
  void huntingModeOff();
  // AGC start values: the averages from the suggestion (when so chosen), on-target seconds 0.
  void takeStartValues(bool left = true, bool right = true);
  // The suggestion computed new start values and targets.
  void suggestionStarted(const AgcStartValues& start);
  // The compressor side of a render start (Part of every render's preparation).
  void prepareRender(RenderKind kind);
  // The automatic sequence's start: start values and reduction records.
  void startAgcFromAnalysis();

  void clearLevelRecords();
  void clearReductionRecords();
  // The kept thresholds into the thresholds, then every band control from the stored values.
  void applyKeptThresholds();
  // Clears the per-band working values (envelopes, records, counters) of every band.
  void clearBandWorkingValues();

  // Window side: shows the latest readout.
  void refresh();
  // What the automatic gain control measured last (average and max reductions, kept thresholds,
  // repeat count and limit): for the mastering document.
  const CompressorReadout& results();

  // `DSPcompressorfaderreset`: the band faders go back before an automatic hunt.
  CheckBox& faderResetBox() const { return faderResetBox_; }

  CompressorProcessing processing;
  CompressorFaders faders;
  CompressorAgcView view;

 private:
  bool pulled() const;
  // Publishes the processing side's state now when nothing pulls the chain.
  void showNow();
  // Requests apply at once while nothing pulls the chain, else at the processing side's next block.
  void requestsPosted();
  void post(std::uint32_t flags);
  void clearCounters(bool locks, int firstBand, int lastBand, bool left, bool right);
  void declareCommands(ControlModel& model);
  void setAllThresholds(float value);
  void setRequiredSeconds(int seconds);

  // Required on-target seconds of "1 Second" .. "1 Minute": clicked, and ticked by a load.
  static constexpr int kClickedSeconds[5] = {5, 15, 30, 45, 60};
  static constexpr int kLoadedSeconds[5] = {1, 5, 10, 30, 60};

  Status& status_;
  CompressorBands& bands_;
  CompressorShared& shared_;
  CompressorLayout& layout_;
  CompressorSuggestion& suggestion_;
  Transport& transport_;
  EqProcessor& eq_;  // its realtime chart opens every control step
  ChainTransport& chain_;
  CheckBox& startThresholdBox_;
  CheckBox& faderResetBox_;
  CheckBox& huntAtStartBox_;
  // "1 Second" .. "1 Minute"
  std::array<RadioButton*, 5> onTargetTimes_;
  // What the processing side asks of the window.
  MainThreadCall refreshCall_{[this] { refresh(); }};
  MainThreadCall settingsCall_{[this] { bands_.showSettings(); }};
  MainThreadTexts reports_{[this](const char* text) { status_.report(text); }};
  // The connections to the chain's, the layout's and the suggestion's signals end with it (first).
  QObject context_;
};

}  // namespace qelm
