#pragma once
// The DSP-Loudness processor: the input balance, the gain split over three volume stages, the four
// limiter stages with their sliders, wheels and enable switches, the output level and balance, the
// limiter presets, the commands of the loudness pages, the application of the suggested balance
// and gain, the preparation of the balance and gain renders and the texts kept for the document.

#include <functional>

#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/status.h"
#include "processors/chain_transport.h"
#include "processors/chains.h"
#include "processors/loudness/loudness_meters.h"
#include "processors/loudness/loudness_scans.h"
#include "processors/loudness/loudness_stages.h"
#include "suggest/loudness_presets.h"

namespace qelm {

class LoudnessProcessor {
 public:
  LoudnessProcessor(ControlModel& model, Status& status, Messenger& messenger, LoudnessChain& chain,
                    ChainTransport& transport, LoudnessPresets& presets, LoudnessScans& scans, EqProcessor& eq);
  // The chain stops first: its hooks run the stages held here.
  ~LoudnessProcessor();

  // The limiter preset: all stages off, defaults back, then the preset's thresholds and switches.
  void applyLimiterPreset(const LimiterPreset& preset);
  // Fader positions from the suggestion; false (faders unchanged) when there is none to apply.
  bool ApplySuggestedBalance();
  bool ApplySuggestedGain();
  // The gain fader (either mirror) and what follows it.
  void setGain(int position);
  // The three balance faders and the panning of the input stage.
  void setBalance(int position);
  // Every threshold from the three sliders, the tube compressor's at 32765.
  void thresholdsChanged();
  // "Loudness Reset": charts cleared, sliders to 0 dB, gain, balance and output faders to 0.
  void reset();
  // The loudness scans for a file (peak/RMS and, when asked, LUFS); says so when the file is silent.
  void runScans(const QString& file, bool forBalanceRender);
  // The loaded file's scans made again (another device, another preset).
  void rescanLoaded();
  // The preparation of the balance (true) or gain render of `input`.
  void prepareRender(bool balance, const QString& input);

  // The level of the stages' gain position (Volume - 16383) for the gain fader.
  int stagePosition() const { return stagePosition_; }

  // Kept at the start of a balance render for the mastering document: -b and g as "%2.1f", the pre-gain.
  QString keptBalanceText = "0.0", keptGainText = "0.0";
  double keptPreGain = 0;
  // Which render the faders were prepared for (the sequencer clears them at the end of a run).
  int balancePending = 0, gainPending = 0;

  LoudnessStages stages;
  LoudnessMeters meters;

  TrackBar& gainFader;
  TrackBar& mixingGainFader;
  TrackBar& balanceFader;
  TrackBar& playerBalanceFader;
  TrackBar& mixingBalanceFader;
  TrackBar& outputLevelFader;
  TrackBar& outputBalanceFader;
  TrackBar& rmsLimiterThreshold;
  TrackBar& peakLimiterThreshold;
  TrackBar& limiterMargin;
  std::array<TrackBar*, 2> attackWheel{}, ratioWheel{};  // RMS, peak
  std::array<CheckBox*, 4> enabled{};                    // indexed by LimiterStage
  CheckBox& endAtMinus03;
  CheckBox& faderReset;

 private:
  void declareCommands(ControlModel& model);
  void showGain(int position);
  void showBalance(int position);
  void outputChanged();
  void copyGain(const char* text);
  void copyBalance(const char* text);

  Status& status_;
  Messenger& messenger_;
  LoudnessChain& chain_;
  ChainTransport& transport_;
  LoudnessPresets& presets_;
  LoudnessScans& scans_;
  Label &gainText_, &gainLabel_, &balanceText_, &balanceLabel1_, &balanceLabel2_;
  Label &outLevelText_, &outBalanceText_;
  std::array<Label*, 3> thresholdText_{};
  CheckBox &balanceSet_, &gainSet_, &preGainSet_;
  int stagePosition_ = -1;
  int balanceAttenuation_ = 0;  // 16384 - p* of the latest balance search
  int gainPosition_ = 0;        // the latest gain search
  // The connections to the chain's signals end with it (first).
  QObject context_;
};

}  // namespace qelm
