#pragma once
// The internal loudness scan: peak and AC RMS per block of a 16-bit copy of a file, segment and
// top tables, and from them the loudness gain and balance suggestions of the loudness processor.

#include <array>
#include <functional>
#include <vector>

#include "core/clock.h"
#include "core/control_model.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "suggest/loudness_presets.h"
#include "tools/converter.h"
#include "tools/lufs_scanner.h"

namespace qelm {

// Rows of the scan tables.
enum ScanRow { PeakLeft = 0, PeakRight = 1, RmsLeft = 2, RmsRight = 3 };

struct PeakRmsOptions {
  bool correctVoids = true;  // "Correct Left and Right Voids"
  bool mono = false;         // either mono mode of the loudness processor
  int peaks = 10;            // LoudnessAmoutofPeaks, 1..100
};

struct PeakRmsResult {
  int blocks = 0;                   // N
  std::array<double, 4> average{};  // over all blocks, per row
  std::array<double, 4> top{};      // mean of the first P top entries, per row
  double gain = 0;
  double balance = 0;
  // The attenuation (dB, with the sign of the balance: positive lowers the right channel) after
  // which this scan would read the result balanced. The void correction and the floor act at the
  // new level, so it can differ from the balance itself.
  double balanceCorrection = 0;
  double preGain = 0;   // kept only for the balance render
  bool silent = false;  // no sample above 1 in magnitude: there is nothing to suggest from
};

// The gain suggestion from the averages, the target T, the mode text and the weighting W.
double suggestLoudnessGain(const PeakRmsResult& r, double T, const QString& mode, int W, bool forBalanceRender,
                           double* preGain);

// The settings the scan follows that parts built above the suggestion engine declare: the
// analysis and loudness options, the loudness player's normalise box and the mastering options.
// The composition root answers from those parts; `windowDefaults()` answers with the values the
// window starts with, for a scan built on its own.
class PeakRmsSettings {
 public:
  virtual bool correctVoids() const = 0;                            // CorrectVoid
  virtual bool loudnessMono() const = 0;                            // DSPloudnessmono
  virtual bool chartLines() const = 0;                              // DSPloudnessChartLines
  virtual bool normaliseCopy() const = 0;                           // DSPloudnessNormalizePlay
  virtual bool followTabs() const = 0;                              // QELMfollowTabs
  virtual bool huntStreamingLufs() const = 0;                       // L1searchonlufsS
  virtual bool huntRmsPeak() const = 0;                             // L1searchon
  virtual void showMasteringOutput(const QString& text) const = 0;  // masteringxmp3
  static const PeakRmsSettings& windowDefaults();

 protected:
  ~PeakRmsSettings() = default;
};

class PeakRmsScan {
 public:
  static constexpr int kBlocks = 349990;
  static constexpr int kSegments = 1000;

  // `trueMono` is the suggestion options' True Mono box.
  PeakRmsScan(ControlModel& model, Status& status, const Clock& clock, Converter& converter, LufsScanner& lufs,
              LoudnessPresets& presets, const CheckBox& trueMono, const PeakRmsSettings& settings,
              std::function<ProgramFolder()> folder);

  // Converts `file` to a 16-bit copy, measures it and shows the suggestions. False when it
  // could not be read (said in the status line).
  bool ScanPeakRms(const QString& file, bool forBalanceRender = false);
  // The measurement of a 16-bit PCM WAV file itself, without conversion and labels.
  bool measure(const QString& wav, const PeakRmsOptions& options, QString* error);
  // Gain, balance and labels from the tables of the latest measurement.
  void suggest(const PeakRmsOptions& options, bool forBalanceRender);

  // The scans the settings ask for before a loudness render: the streaming LUFS scan (also when the
  // LUFS scan is on), then the peak and RMS scan.
  void huntLoudness(const QString& file, bool forBalanceRender = false);
  // The two scan buttons: "QELM RMS Scan" (rms = true) and "QELM LUFS Scan".
  void scanButton(bool rms, const QString& file = QString());

  PeakRmsOptions options() const;
  const PeakRmsResult& result() const { return result_; }
  // Segment and top tables, [row][k-1].
  const std::vector<double>& segments(int row) const { return segments_[row]; }
  const std::vector<double>& top(int row) const { return top_[row]; }
  bool running() const { return running_ > 0; }

 private:
  void drawCharts(bool lines);

  ControlModel& model_;
  Status& status_;
  const Clock& clock_;
  Converter& converter_;
  LufsScanner& lufs_;
  LoudnessPresets& presets_;
  const CheckBox& trueMono_;
  const PeakRmsSettings& settings_;
  std::function<ProgramFolder()> folder_;
  // The balance the scan would read after one channel is attenuated by `db` (sign as balanceCorrection).
  double balanceAfter(double db, bool correctVoids) const;
  double predictBalanceCorrection(const PeakRmsOptions& options) const;

  std::array<std::vector<float>, 4> blocks_;  // index 1..kBlocks
  std::array<std::vector<float>, 2> rawRms_;  // per block and channel before the floor and voids
  std::vector<qint16> readBuffer_;
  std::array<std::vector<double>, 4> segments_, top_;
  PeakRmsResult result_;
  int running_ = 0;

  CheckBox& showPeaks_;
  Chart& chart_;
  Label& counter_;
  Label *avg_[4], *top_labels_[4], *topMean_;
  Label *peakDiff_, *rmsDiff_, *gainPlus_, *rmsMinus_, *balPeak_, *balPeakMean_, *balRms_, *balRmsMean_;
  Label *balance_[2], *gainLabels_[2];
  Led *balanceLed_[2], *gainLed_[2];
};

}  // namespace qelm
