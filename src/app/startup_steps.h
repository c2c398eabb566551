#pragma once
// The session's start-up steps: the options, the suggestion tables and the weighting spectrum at
// creation; the compressor, the frequency grid, the slots and the band layout at the first show;
// the output device the options keep. The session builds the parts named here after start-up
// itself; start-up asks only once they all stand.

#include "analysis/analyser.h"
#include "analysis/analyzer_file.h"
#include "analysis/band_layout.h"
#include "analysis/file_browser.h"
#include "analysis/frequency_grid.h"
#include "analysis/slots.h"
#include "core/settings_file.h"
#include "core/startup.h"
#include "formats/options_file.h"
#include "mastering/sequencer.h"
#include "processors/compressor/compressor.h"
#include "processors/loudness/loudness_processor.h"
#include "processors/transport.h"
#include "suggest/compressor_layout.h"
#include "suggest/compressor_suggestion.h"
#include "suggest/eq_suggestion.h"
#include "suggest/level_statistics.h"
#include "suggest/loudness_curves.h"
#include "suggest/slot_charts.h"
#include "suggest/suggestion_texts.h"

namespace qelm {

// What the start-up steps read and set, built by the session after the start-up.
struct StartupParts {
  OptionsFile& options;
  Analyser& analyser;
  AnalyzerFile& analyzerFile;
  FrequencyGrid& grid;
  Slots& slots;
  BandLayout& layout;
  LoudnessCurves& loudnessCurves;
  LevelStatistics& levels;
  EqSuggestion& eqSuggestion;
  SlotCharts& slotCharts;
  SuggestionTexts& texts;
  CompressorLayout& compressorLayout;
  CompressorSuggestion& compressorSuggestion;
  Compressor& compressor;
  Transport& transport;
  LoudnessProcessor& loudness;
  StoredBox& matchReference;
  FileBrowser& browser;
  MasteringSequencer& sequencer;
};

class SessionStartupSteps final : public StartupSteps {
 public:
  explicit SessionStartupSteps(const StartupParts& parts) : p_(parts) {}

  void loadOptions(const ProgramFolder& folder) override;
  void initialiseEngines() override;
  void loadWeightingSpectrum(const ProgramFolder& folder) override;
  void resetQFactors() override;
  void showSetup() override;
  void createFrequencies() override;
  void clearSlots() override;
  void selectBandLayout() override;
  void showFileBrowser(const ProgramFolder& folder) override;
  void compressorSetUp() override;
  void resetCompressorBands() override;
  void stopWork() override;
  int storedDevice() const override;
  void deviceChosen(int device) override;

 private:
  StartupParts p_;
};

}  // namespace qelm
