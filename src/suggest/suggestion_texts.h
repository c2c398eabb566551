#pragma once
// The three written suggestions (EQ, compression, balance and loudness) with their verdicts, and
// the rebuild of the equalisers from the limited suggested band gains.

#include "analysis/band_layout.h"
#include "analysis/slots.h"
#include "core/control_model.h"
#include "core/status.h"
#include "suggest/compressor_suggestion.h"
#include "suggest/eq_suggestion.h"
#include "suggest/level_statistics.h"
#include "suggest/suggestion_grids.h"

namespace qelm {

// Verdicts; an empty text when the value lies in no interval.
QString levelVerdict(double levelOffset);
QString bandVerdict(double groupMono);
QString regionVerdict(double value);
QString mixVerdict(double score);

class SuggestionTexts {
 public:
  SuggestionTexts(ControlModel& model, Status& status, Slots& slots, BandLayout& layout, EqSuggestion& eq,
                  LevelStatistics& levels, CompressorLayout& compressorLayout, CompressorSuggestion& compressor,
                  const SuggestionGrids& grids);
  // `Chart1`, the suggested band gains, whose range the suggestion grids' buttons set.
  Chart& bandGainChart() { return chart_; }
  void WriteSuggestionTexts();

  QString eqText() const { return eqText_; }
  QString compressionText() const { return compressionText_; }
  QString loudnessText() const { return loudnessText_; }

 private:
  QString buildEqText() const;
  QString buildCompressionText() const;
  QString buildLoudnessText() const;
  void setText(Memo& memo, QString& store, const QString& text);
  void drawChart();
  Status& status_;
  Slots& slots_;
  BandLayout& layout_;
  EqSuggestion& eq_;
  LevelStatistics& levels_;
  CompressorLayout& compressorLayout_;
  CompressorSuggestion& compressor_;
  const SuggestionGrids& grids_;
  Memo &eq_memo_, &compression_memo_, &loudness_memo_, &eq_mirror_, &compression_mirror_, &loudness_mirror_;
  Chart& chart_;
  QString eqText_, compressionText_, loudnessText_;
};

}  // namespace qelm
