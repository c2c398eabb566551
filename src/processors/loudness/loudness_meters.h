#pragma once
// The loudness chain's control and display steps. The steps run on the pulling thread and only
// take a copy of what the limiter stages measured, which a lock-free queue hands to the main
// thread; there the copies become texts, gauges, indicators and chart points.

#include <QObject>
#include <array>
#include <atomic>
#include <functional>

#include "core/control_model.h"
#include "core/main_thread.h"
#include "processors/chain_transport.h"
#include "audio/spsc_queue.h"
#include "processors/eq/eq_processor.h"
#include "processors/loudness/loudness_stages.h"

namespace qelm {

// One step's copy of the limiter stages' settings and records.
struct LoudnessMeterFrame {
  enum class Kind : std::uint8_t { Control, Display };
  Kind kind = Kind::Control;
  LimiterSettings settings;
  std::array<std::array<CompressionState, 2>, 3> stages{};
  BrickwallRecords brickwall;
  int step = 1;            // chart step counter (control)
  bool restarted = false;  // the counter went past its end: the charts start again
  bool rendering = false;  // a loudness render was active
  int percent = 0;         // position in the file (display)
};

class LoudnessMeters {
 public:
  static constexpr int kChartSteps = 1250;

  // `eq`: its realtime chart is refreshed first by every control step.
  LoudnessMeters(ControlModel& model, LoudnessStages& stages, ChainTransport& transport, EqProcessor& eq);

  // Pulling thread: the control step (about once per second of audio) and the display step.
  void controlStep();
  void displayStep();
  // Main thread: applies every queued step to the controls.
  void refresh();

  // The chart step counter, 1..1250 (the sequencer starts it again at 1).
  void setChartStep(int step) { step_ = step; }
  int chartStep() const { return step_.load(); }

  // Readouts back to "None", charts and gauges cleared (the limiter preset does this).
  void resetReadouts();
  void clearCharts();
  // The brickwall hold indicators back to dark (0 left, 1 right).
  void resetHold(int channel);

  // Texts of the wheels, shown again by every control step.
  std::array<Label*, 2> attackText{}, ratioText{};  // RMS, peak
  Chart& chart;
  CheckBox& saveProcessorTimeBox() const { return saveProcessorTime_; }
  // The brickwall's clip and hold indicators of a channel.
  std::array<Led*, 2> brickwallLeds(int channel) const {
    return {bwLed_[std::size_t(channel)], bwHold_[std::size_t(channel)]};
  }

 private:
  struct StageReadouts {
    std::array<Label*, 2> in{}, out{}, over{}, envelope{}, reduction{}, maxReduction{};
    std::array<ProgressBar*, 2> gauge{};
    std::array<Led*, 2> led{};
  };
  LoudnessMeterFrame capture(LoudnessMeterFrame::Kind kind);
  void publish(const LoudnessMeterFrame& frame);
  void applyControl(const LoudnessMeterFrame& f);
  void applyDisplay(const LoudnessMeterFrame& f);
  void showStage(int stage, const LoudnessMeterFrame& f);
  void showBrickwall(const LoudnessMeterFrame& f);

  ControlModel& model_;
  LoudnessStages& stages_;
  ChainTransport& transport_;
  EqProcessor& eq_;
  SpscQueue<LoudnessMeterFrame, 256> queue_;
  std::atomic<int> step_{0};
  MainThreadCall refreshCall_{[this] { refresh(); }};

  std::array<StageReadouts, 2> readouts_;  // RMS, peak
  std::array<ProgressBar*, 2> tubeGauge_{};
  std::array<Label*, 2> bwIn_{}, bwOut_{}, bwExcess_{};
  std::array<ProgressBar*, 2> bwGauge_{};
  std::array<Led*, 2> bwLed_{}, bwHold_{}, clipLed_{};
  CheckBox& saveProcessorTime_;
};

}  // namespace qelm
