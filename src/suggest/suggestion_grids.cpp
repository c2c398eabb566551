/*
 * Formats results already held by the layout, equalizer, compressor, level and deviation objects
 * into string grids, so those objects must be up to date before a refresh. RefreshSuggestionGrids
 * runs the private builders in turn; each one sizes its grid and writes captions and numbers as
 * text. The compressor grids share the band count and the one-based compressor table, where row m
 * is band m. The view box and the range buttons work the other way, reporting a change of the
 * suggestion inputs. Throughout, setCell takes the column first and then the row.
 */
#include "suggest/suggestion_grids.h"

#include <cmath>

#include "core/numbers.h"
#include "core/page_paths.h"

namespace qelm {

namespace {

// Assigns widths from column 0 upwards, so the list needs one entry per column in order; columns
// past the end of the list keep their width.
void setWidths(StringGrid& g, std::initializer_list<int> widths) {
  int c = 0;
  for (int w : widths) g.setColumnWidth(c++, w);
}
}  // namespace

QString compressorEdgeText(double edge) {
  int v = int(std::trunc(edge));
  if (edge > 19940) v = 20000;
  if (edge < 6) v = 0;
  return QString::number(v) + " Hz";
}

// The model hands out the grids and the box as references, and the reactions below capture this
// object, so it must stay alive at the same address for as long as the model can run them.
SuggestionGrids::SuggestionGrids(ControlModel& model, Status& status, SuggestionInputs& inputs, BandLayout& layout,
                                 EqSuggestion& eq, CompressorLayout& compressorLayout, CompressorSuggestion& compressor,
                                 LevelStatistics& levels, const DeviationTable& deviation)
    : status_(status),
      inputs_(inputs),
      layout_(layout),
      eq_(eq),
      compressorLayout_(compressorLayout),
      compressor_(compressor),
      levels_(levels),
      deviation_(deviation),
      compressorCalculationsGrid_(
          model.grid({"StringGrid2", "", pages::kCompressorData, "Compressor Calculations"}, 21, 9)),
      eqSuggestionGrid_(model.grid({"StringGrid3", "", "Analyzer Suggestion/EQ Data", "Equalizer Suggestion"}, 4, 2)),
      compressorSuggestionsGrid_(
          model.grid({"StringGrid4", "", pages::kCompressorDataSuggestion, " Compressor Suggestions"}, 20, 10)),
      effectivenessGrid_(model.grid({"StringGrid5", "", "Analyzer Suggestion/Data", "QELM Effectiveness"}, 7, 7)),
      loudnessLevelsGrid_(model.grid({"StringGrid6", "", "Analyzer Suggestion/Data", "Loudness Levels"}, 7, 3)),
      compressorChartGrid_(model.grid(
          {"StringGrid7", "", "DSP-Compressor Processor/DSP-Compressor Status", "Compressor Chart Properties"}, 10, 9)),
      agcGrid_(model.grid({"StringGrid8", "", "DSP-Compressor Processor/AGC Data", "AGC Data"}, 19, 9)),
      view_(model.comboBox({"ComboBox6", "View", pages::kEqData, "Equalizer Suggestion"},
                           {"Parametric EQ", "Graphic EQ", "Compressor"}, 1)) {
  // Loading stored settings can move the box too; the flag keeps that from counting as a change by
  // the user.
  view_.setReaction([this] {
    if (!status_.settingsLoading) inputs_.changed();
  });
  // Chart range buttons of the band-gain chart.
  const char* page = pages::kEqSuggestionChart;
  // Each reaction needs its own copy of r, since the loop variable is gone when a button is
  // pressed. The extra 0.1 keeps a value exactly on the limit inside the axis: button 6 gives -6.1
  // to 6.1 dB. Before bindBandGainChart the chart pointer is null and the axis step is skipped,
  // but the inputs are still reported as changed.
  for (int r : {1, 2, 3, 6, 9, 12, 24, 96}) {
    model.button({"", QString("-%1/+%1").arg(r), page, "Chart Range"}).setReaction([this, r] {
      status_.processingOn();
      if (bandGainChart_) bandGainChart_->setAxisY({false, -r - 0.1, r + 0.1, false, "dB"});
      inputs_.changed();
      status_.processingOff();
      status_.repaint();
    });
  }
  model.button({"", "Auto", page, "Chart Range"}).setReaction([this] {
    // Changes one flag on a copy of the current axis and writes it back, so the other axis
    // settings survive. Unlike the fixed ranges, this does not report an input change.
    if (bandGainChart_) {
      ChartAxis a = bandGainChart_->axisY();
      a.automatic = true;
      bandGainChart_->setAxisY(a);
    }
    status_.repaint();
  });
}

void SuggestionGrids::showCompressorBandEdges() {
  // Edges as the grid shows them, without the blank before "Hz".
  auto text = [](double edge) {
    // Same limits as compressorEdgeText, so a change to one belongs in the other as well.
    int v = int(std::trunc(edge));
    if (edge > 19940) v = 20000;
    if (edge < 6) v = 0;
    return QString::number(v) + "Hz";
  };
  // Neighbouring bands share an edge: the end of band m is the start of band m + 1. With n bands
  // the layout must therefore supply edges 1 to n + 1.
  for (int m = 1; m <= compressorLayout_.bands; ++m) {
    compressorChartGrid_.setCell(1, m, text(compressorLayout_.edge(m)));
    compressorChartGrid_.setCell(2, m, text(compressorLayout_.edge(m + 1)));
  }
}

void SuggestionGrids::RefreshSuggestionGrids() {
  // The processing state spans all the builders, and the repaint comes after it ends, when every
  // grid holds its new text.
  status_.processingOn();
  status_.report("QELM Satus : Refresh Grids Start.");
  compressorCalculations();
  equaliserSuggestion();
  compressorSuggestions();
  compressorChartProperties();
  deviationGrid();
  loudnessLevels();
  agcTargets();
  status_.report("QELM Status : Refresh Grids End.");
  status_.processingOff();
  status_.repaint();
}

void SuggestionGrids::compressorCalculations() {
  static const char* corners[] = {"None",       "SingleBand", "Two Bands",   "Three Bands", "Four Bands",
                                  "Five Bands", "Six Bands",  "Seven Bands", "Eight Bands"};
  const int n = compressorLayout_.bands;
  compressorCalculationsGrid_.setSize(21, 9);
  compressorCalculationsGrid_.setColumnWidth(0, 65);
  // The caption array has entries 0 to 8, so the clamp keeps the index inside it.
  compressorCalculationsGrid_.setCell(0, 0, corners[std::clamp(n, 0, 8)]);
  for (int m = 1; m <= 8; ++m) compressorCalculationsGrid_.setCell(0, m, QString("Multiband %1").arg(m));
  // Column 0 holds the row names, so the zero-based caption list is shifted by one against the
  // one-based table columns.
  for (int c = 1; c <= 20; ++c) compressorCalculationsGrid_.setCell(c, 0, compressorTableCaptions()[c - 1]);
  // Columns 1 to 16 are levels and get " dB"; columns 17 to 20 are printed as bare numbers. The
  // grid has eight rows below its heading, one per possible band.
  for (int m = 1; m <= n; ++m)
    for (int c = 1; c <= 20; ++c)
      compressorCalculationsGrid_.setCell(c, m, fmt("%2.2f", compressor_.table[m][c]) + (c <= 16 ? " dB" : ""));
}

void SuggestionGrids::equaliserSuggestion() {
  // The grid is created with four columns, so the widths can be set before the row count is known.
  setWidths(eqSuggestionGrid_, {62, 51, 51, 51});
  const int view = view_.index();
  // Mono is the plain average of the two dB values, not a power average: left 3 and right -1 give
  // "1.00 dB".
  auto row = [this](int r, const QString& freq, double left, double right) {
    eqSuggestionGrid_.setCell(0, r, freq);
    eqSuggestionGrid_.setCell(1, r, fmt("%2.2f", (left + right) / 2) + " dB");
    eqSuggestionGrid_.setCell(2, r, fmt("%2.2f", left) + " dB");
    eqSuggestionGrid_.setCell(3, r, fmt("%2.2f", right) + " dB");
  };
  // View 1 lists one row per band of the layout. The other views list one row per analysis point,
  // taking the compression curve for view 2 and the parametric curve otherwise. Both sources count
  // from 1, which leaves row 0 for the captions.
  if (view == 1) {
    eqSuggestionGrid_.setSize(4, layout_.bandCount + 1);
    for (int k = 1; k <= layout_.bandCount; ++k)
      row(k, layout_.labels[k] + " Hz", eq_.gains.left[k], eq_.gains.right[k]);
  } else {
    const Curve& c = view == 2 ? compressor_.compression : eq_.parametric;
    eqSuggestionGrid_.setSize(4, kPoints + 1);
    for (int i = 1; i <= kPoints; ++i) row(i, fmt("%2.2f", c.frequency[i]) + " Hz", c.left[i], c.right[i]);
  }
  int col = 0;
  for (const char* caption : {"Freq", "Mono", "Left", "Right"}) eqSuggestionGrid_.setCell(col++, 0, caption);
}

// Caption, edges, attack and release of band g: the same in both compressor grids.
void SuggestionGrids::bandColumnHead(StringGrid& grid, int g) {
  // Attack and release are stored with the opposite sign to the one shown: -20 is printed as "20
  // ms". Rows 1 to 4 are filled here, so both callers must keep their first four captions in this
  // order.
  const SuggestedBand& s = compressor_.suggested[g];
  grid.setCell(g, 0, "Band " + QString::number(g));
  grid.setCell(g, 1, compressorEdgeText(compressorLayout_.edge(g)));
  grid.setCell(g, 2, compressorEdgeText(compressorLayout_.edge(g + 1)));
  grid.setCell(g, 3, fmt("%2.0f", -s.attack[0]) + " ms");
  grid.setCell(g, 4, fmt("%2.0f", -s.release[0]) + " ms");
}

void SuggestionGrids::compressorSuggestions() {
  const int n = compressorLayout_.bands;
  compressorSuggestionsGrid_.setSize(20, 10);
  compressorSuggestionsGrid_.setColumnWidth(0, 100);
  for (int c = 1; c < 20; ++c) compressorSuggestionsGrid_.setColumnWidth(c, 77);
  compressorSuggestionsGrid_.setCell(0, 0, "Bands " + QString::number(n));
  int r = 1;
  for (const char* caption :
       {"From", "To", "Attack Level", "Release Level", "Ratio", "Measurements", "Diviation", "Quality"})
    compressorSuggestionsGrid_.setCell(0, r++, caption);
  // Rows 1 to 4 come from bandColumnHead and the rest from this loop; the caption list above has
  // to follow the same row order.
  for (int g = 1; g <= n; ++g) {
    bandColumnHead(compressorSuggestionsGrid_, g);
    compressorSuggestionsGrid_.setCell(g, 5, fmt("%2.2f", compressor_.suggested[g].ratio[0]) + ":1");
    compressorSuggestionsGrid_.setCell(g, 6, fmt("%2.2f", compressor_.table[g][CMono]) + " dB");
    compressorSuggestionsGrid_.setCell(g, 7, fmt("%2.4f", compressor_.table[g][LEff]) + " %");
    compressorSuggestionsGrid_.setCell(g, 8, "Ok");
  }
}

void SuggestionGrids::compressorChartProperties() {
  const int n = compressorLayout_.bands;
  compressorChartGrid_.setSize(10, 9);
  compressorChartGrid_.setColumnWidth(0, 170);
  // Shares 840 among the band columns, so three bands get 280 each. With no bands the divisor
  // becomes 1, which avoids a division by zero.
  const int width = int(roundHalfEven(840.0 / (n == 0 ? 1 : n)));
  for (int c = 1; c <= 8; ++c) compressorChartGrid_.setColumnWidth(c, width);
  compressorChartGrid_.setCell(0, 0, "Compressor Bands " + QString::number(n));
  int r = 1;
  for (const char* caption : {"Start Frequency", "End Frequency", "Attack Level", "Release Level", "Ratio",
                              "Measurements", "Measurements L/R", "Diviation"})
    compressorChartGrid_.setCell(0, r++, caption);
  for (int g = 1; g <= n; ++g) {
    const auto& row = compressor_.table[g];
    bandColumnHead(compressorChartGrid_, g);
    compressorChartGrid_.setCell(g, 5, fmt("%2.2f ", compressor_.suggested[g].ratio[0]) + ":1");
    // Levels are negated here, whereas the suggestions grid prints the mono level as stored: -3.2
    // in the table reads "3.20 dB" here and "-3.20 dB" there.
    compressorChartGrid_.setCell(g, 6, fmt("%2.2f", -row[CMono]) + " dB");
    compressorChartGrid_.setCell(g, 7, fmt("%2.2f", -row[CLeft]) + " dB" + "/" + fmt("%2.2f", -row[CRight]) + " dB");
    compressorChartGrid_.setCell(g, 8, fmt("%2.4f", row[LEff]) + " %");
  }
}

void SuggestionGrids::deviationGrid() {
  effectivenessGrid_.setSize(7, 7);
  setWidths(effectivenessGrid_, {112, 53, 53, 53, 53, 53, 53});
  for (int m = 0; m < 6; ++m) effectivenessGrid_.setCell(m + 1, 0, DeviationTable::measureCaptions()[m]);
  for (int r = 0; r < 6; ++r) {
    effectivenessGrid_.setCell(0, r + 1, DeviationTable::rowCaptions()[r]);
    // The table is indexed by row and then measure, the reverse of setCell's column and row; the
    // added 1 skips the caption row and column.
    for (int m = 0; m < 6; ++m) effectivenessGrid_.setCell(m + 1, r + 1, fmt("%3.4f", deviation_.value[r][m]));
  }
}

void SuggestionGrids::loudnessLevels() {
  loudnessLevelsGrid_.setSize(7, 3);
  setWidths(loudnessLevelsGrid_, {115, 96, 96, 96, 96, 96, 96});
  loudnessLevelsGrid_.setCell(0, 0, "Levels in dB");
  int c = 1;
  for (const char* caption : {"Left Peak", "Right Peak", "Left Max Rms", "Right Max Rms", "Lelft Rms", "Right Rms"})
    loudnessLevelsGrid_.setCell(c++, 0, caption);
  loudnessLevelsGrid_.setCell(0, 1, "Source");
  loudnessLevelsGrid_.setCell(0, 2, "Reference");
  // Entry m of the signal levels lands under caption m + 1, so the captions must stay in the index
  // order of that array.
  for (int m = 0; m < 6; ++m) {
    loudnessLevelsGrid_.setCell(m + 1, 1, fmt("%2.2f", levels_.source.signal[m]) + " dB");
    loudnessLevelsGrid_.setCell(m + 1, 2, fmt("%2.2f", levels_.reference.signal[m]) + " dB");
  }
}

void SuggestionGrids::agcTargets() {
  agcGrid_.setSize(19, 9);
  int c = 0;
  for (const char* caption : {"Band", "M Com", "L Com", "R Com", "M Max", "L Max", "R Max", "M AGC", "L AGC", "R AGC",
                              "M Ave", "L Ave", "R Ave", "M Target", "L Target", "R Target", "Mono", "Left", "Right"})
    agcGrid_.setCell(c++, 0, caption);
  // All eight rows are named whatever the band count; the values below go to the bands in use.
  for (int m = 1; m <= 8; ++m) agcGrid_.setCell(0, m, QString("Multi %1").arg(m));
  for (int m = 1; m <= compressorLayout_.bands; ++m) {
    const auto& row = compressor_.table[m];
    // Targets are the table's levels with the sign turned, so -4.5 becomes "4.50 dB". Writing
    // stays within columns 13 to 15 because the neighbouring columns have another writer.
    agcGrid_.setCell(13, m, fmt("%2.2f", -row[CMono]) + " dB");
    agcGrid_.setCell(14, m, fmt("%2.2f", -row[CLeft]) + " dB");
    agcGrid_.setCell(15, m, fmt("%2.2f", -row[CRight]) + " dB");
  }
}

}  // namespace qelm
