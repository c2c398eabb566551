#pragma once
// The DSP-EQ processor: band gains into the two equalisers, the enable switch, the input faders
// with their dB texts, the fader and reset commands, and the EQ hunting step that the EQ chain's
// control schedule runs about once per second of audio, where the chain is pulled. The step reads
// the fader positions and its options from atomic copies and lowers the gain itself; the track
// bars and texts follow on the main thread at the transport's refresh.

#include <QObject>
#include <atomic>
#include <functional>
#include <utility>

#include "analysis/band_layout.h"
#include "core/control_model.h"
#include "core/main_thread.h"
#include "core/processing_state.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "processors/chain_transport.h"
#include "processors/chains.h"
#include "suggest/eq_suggestion.h"

namespace qelm {

class EqProcessor {
 public:
  static constexpr double kHuntingStep = 833.372315;
  static constexpr double kFaderStep = 183.9;

  // `suggested`: the suggested band gains in dB, the realtime chart's second pair. The processor
  // runs the hunting step as its chain's control step and takes the layout's rebuilt filters.
  EqProcessor(ControlModel& model, Status& status, SuggestionInputs& inputs, BandLayout& layout, BandGains& gains,
              const BandGainPair& suggested, EqChain& chain, ChainTransport& transport, ProcessingState& processing);
  ~EqProcessor();

  // The layout's filter items into `eqLeft` and `eqRight` (run whenever they are rebuilt).
  void applyFilterItems();
  void toggleEnabled();
  bool isEnabled() const { return chain_.eqLeft.isEnabled(); }
  // Moves both input faders; the volume stages and texts follow.
  void setFaders(int position);
  void setFaders(int left, int right);
  void faderStep(double delta);
  void resetFadersForHunting();  // faders to 0 and "00.0" in both text boxes
  // The dB text of a fader position.
  static QString faderText(int position);
  static double LevelDbOfFader(int position);
  // The rewound seek position for an overflow while hunting.
  static int rewindPosition(int perMille);

  // Run on the pulling thread by the chain's control schedule (or on the main thread).
  void HuntingStep();
  // The mode label's text for the EQ chain's render pass (it follows the processing state).
  static QString modeText(RenderPass pass);

  TrackBar& inputGainLeft;
  TrackBar& inputGainRight;
  Edit& inputGainLeftDb;
  Edit& inputGainRightDb;
  Label& modeLabel;
  CheckBox& autoLowerGain;
  CheckBox& autoLowerGainPlay;
  CheckBox& autoRewind;
  CheckBox& faderReset;
  CheckBox& realtime;
  CheckBox& realtimeSuggestion;

  // The first step of the EQ and compressor control steps: the realtime chart, when it is shown.
  // Any thread; the chart is drawn on the main thread.
  void refreshRealtimeChart();
  // The realtime EQ chart: the equalisers' band gains, and the suggestion when that option is on.
  void drawRealtimeChart();
  Chart& realtimeChart;

 private:
  void fadersMoved();
  // The fader positions the step uses into the gain stages.
  void applyGain();
  // Main thread: the track bars and texts to the positions the step left.
  void showFaders();
  void resetGains(bool left, bool right);
  Status& status_;
  SuggestionInputs& inputs_;
  BandLayout& layout_;
  BandGains& gains_;
  const BandGainPair& suggested_;
  EqChain& chain_;
  ChainTransport& transport_;
  QVector<Button*> onOff_;
  ProcessingState& processing_;
  // The step's copies: fader positions, options, and what the main thread has still to show.
  std::atomic<int> faderLeft_{0}, faderRight_{0};
  std::atomic<bool> lowerWhenHunting_{true}, lowerWhenPlaying_{true}, rewindWhenHunting_{true};
  std::atomic<bool> fadersDue_{false};
  // What the pulling thread asks of the window: the realtime chart, status lines.
  MainThreadCall chartCall_{[this] {
    const bool mastering = status_.run.mastering();
    if (realtime.isChecked() && !mastering && processing_.referenceLoaded()) drawRealtimeChart();
  }};
  MainThreadTexts reports_{[this](const char* text) { status_.report(text); }};
  // The connection to the layout's signal ends with it (first).
  QObject context_;
};

}  // namespace qelm
