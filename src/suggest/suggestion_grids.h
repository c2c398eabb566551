#pragma once
// The seven string grids that show the suggestion engine's numbers, and the chart range buttons.

#include <functional>

#include "analysis/band_layout.h"
#include "core/control_model.h"
#include "core/status.h"
#include "core/suggestion_inputs.h"
#include "suggest/compressor_suggestion.h"
#include "suggest/deviation_scores.h"
#include "suggest/eq_suggestion.h"
#include "suggest/level_statistics.h"

namespace qelm {

// "20000 Hz" above 19940, "0 Hz" below 6, else the truncated edge.
QString compressorEdgeText(double edge);

class SuggestionGrids {
 public:
  SuggestionGrids(ControlModel& model, Status& status, SuggestionInputs& inputs, BandLayout& layout, EqSuggestion& eq,
                  CompressorLayout& compressorLayout, CompressorSuggestion& compressor, LevelStatistics& levels,
                  const DeviationTable& deviation);
  void RefreshSuggestionGrids();

  // The AGC grid, whose target columns these grids fill and whose other columns the AGC writes.
  StringGrid& agcGrid() { return agcGrid_; }
  // The compressor chart properties grid, whose start frequencies the compressor report rewrites.
  StringGrid& compressorChartGrid() { return compressorChartGrid_; }
  // The compressor suggestions and the loudness levels, which the suggestion texts quote.
  const StringGrid& compressorSuggestionGrid() const { return compressorSuggestionsGrid_; }
  const StringGrid& loudnessLevelsGrid() const { return loudnessLevelsGrid_; }
  // Per compressor band m: its edges truncated into columns 1 and 2 of the compressor chart grid.
  void showCompressorBandEdges();
  // The suggested band gains chart (the suggestion texts'), whose range the chart range buttons set.
  void bindBandGainChart(Chart& chart) { bandGainChart_ = &chart; }

 private:
  void compressorCalculations();
  void equaliserSuggestion();
  void bandColumnHead(StringGrid& grid, int g);
  void compressorSuggestions();
  void compressorChartProperties();
  void deviationGrid();
  void loudnessLevels();
  void agcTargets();
  Status& status_;
  SuggestionInputs& inputs_;
  BandLayout& layout_;
  EqSuggestion& eq_;
  CompressorLayout& compressorLayout_;
  CompressorSuggestion& compressor_;
  LevelStatistics& levels_;
  const DeviationTable& deviation_;
  StringGrid &compressorCalculationsGrid_, &eqSuggestionGrid_, &compressorSuggestionsGrid_, &effectivenessGrid_,
      &loudnessLevelsGrid_, &compressorChartGrid_, &agcGrid_;
  ComboBox& view_;
  Chart* bandGainChart_ = nullptr;
};

}  // namespace qelm
