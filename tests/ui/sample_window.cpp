/*
 * Fills a control model with sample controls and puts a main window over it, as the common
 * starting point of the UI tests. SampleControls registers its controls with the model and keeps
 * references to most of them; the crowded page's controls are reached only through the model or
 * the window. The window is built last, over a model that is already filled, and is destroyed
 * first. Captions, groups and counts here are expected values in the tests, so changing them
 * changes test results.
 */
#include "sample_window.h"

#include <cmath>

namespace qelm::test {

namespace {
const char* kSpectrumPage = "Analyzer Suggestion/Frequency Spectrum";
const char* kOptionsPage = "Analyzer Suggestion/Options";
}  // namespace

// The braces hold name, caption, page path and group; for a menu item the third string is the
// parent menu's path. Both radio buttons pass "mode" as their shared group.
SampleControls::SampleControls(ControlModel& m)
    : wizard(m.button({"WizardButton", "Wizard Auto Master Audio File", "Quick Start", "Auto Master"})),
      autoDeviation(m.checkBox({"AutoDeviation", "Automatic Deviation", kOptionsPage, "Suggestion"}, true)),
      modeA(m.radio({"ModeA", "Mode A", kOptionsPage, "Suggestion"}, true, "mode")),
      modeB(m.radio({"ModeB", "Mode B", kOptionsPage, "Suggestion"}, false, "mode")),
      bands(m.comboBox({"ComboBox1", "Bands", kOptionsPage, "Layout"}, {"10 Bands", "31 Bands", "50 Bands"}, 2)),
      strength(m.edit({"StrengthEdit", "Strength", kOptionsPage, "Layout"}, "100")),
      fader(m.trackBar({"FaderBar", "Fader", kOptionsPage, "Layout"}, -100, 100, 0)),
      sourceLoaded(m.label({"SourceLoaded", "Source", kOptionsPage, "Slots"}, "No Source Loaded.", colours::red())),
      lamp(m.led({"SlotLed", "Loaded", kOptionsPage, "Slots"})),
      progress(m.progressBar({"SlotProgress", "Progress", kOptionsPage, "Slots"})),
      notes(m.memo({"NotesMemo", "Notes", "Batch Master", "Batch List"}, {"first", "second"})),
      grid(m.grid({"StringGrid5", "", "Batch Master", "Batch List"}, 4, 6)),
      spectrum(m.chart({"SpectrumChart", "Source and Reference", kSpectrumPage, "Spectrum"}, 2)),
      centre(m.envelope({"CentreEnvelope", "Centre", "DSP-EQ Processor/DSP-EQ Centre Adjust", "Centre Adjust"})),
      files(m.menuItem({"FilesMenu", "Files", "QELM Menu", ""})),
      loadSource(m.menuItem({"LoadSourceItem", "Load Source", "QELM Menu/Files", ""})),
      about(m.menuItem({"", "About QELM", "QELM Menu", ""})) {
  grid.setColumnWidth(0, 40);
  grid.setColumnWidth(1, 220);
  const char* heads[] = {"Nr", "File", "Mode", "State"};
  for (int c = 0; c < 4; ++c) grid.setCell(c, 0, heads[c]);
  // Row 0 holds the headings, so the tracks fill rows 1 to 5 of the six; "Mode" and "State" get no
  // cells.
  for (int r = 1; r < 6; ++r) {
    grid.setCell(0, r, QString::number(r));
    grid.setCell(1, r, QString("track %1.wav").arg(r));
  }
  spectrum.setSeriesStyle(0, "Source", true, colours::blue());
  spectrum.setSeriesStyle(1, "Bands", false, colours::red());
  QVector<ChartPoint> line;
  for (int i = 1; i <= 1000; ++i) {
    // Equal steps of i multiply the frequency by a constant factor, which spaces the points evenly
    // on the logarithmic axis: i = 1 gives about 5.3 Hz, i = 400 about 141 Hz, i = 1000 exactly
    // 20000 Hz.
    const double f = std::pow(20000.0, (200.0 + i) / 1200.0);
    line.append({f, -20 - 10 * std::sin(i / 90.0), {}});
  }
  spectrum.setPoints(0, line);
  spectrum.setPoints(1, {{100, -12, "100 Hz"}, {1000, -18, "1 kHz"}, {10000, -25, "10 kHz"}});
  ChartAxis x;
  x.logarithmic = true;
  x.title = "Hz";
  spectrum.setAxisX(x);
  ChartAxis y;
  // The fixed range of -60 to 0 holds both series: the line swings between -30 and -10, and the
  // labelled points lie from -25 to -12.
  y.automatic = false;
  y.minimum = -60;
  y.maximum = 0;
  y.title = "dB";
  spectrum.setAxisY(y);
  centre.setPoints({{1, 0}, {300, 400}, {700, -300}, {1000, 0}}, Notify::Silent);

  // A page with more controls than fit: it must scroll, not grow the window.
  const char* busyPage = "Options/QELM Mastering Options";
  for (int i = 1; i <= 40; ++i)
    m.checkBox({QString("SampleOption%1").arg(i), QString("Mastering option %1").arg(i), busyPage, "Mastering"});
  // Captions such as "Value 1" repeat in every group, so the name carries both numbers to stay
  // unique, as in SampleEdit2_1.
  for (int g = 1; g <= 6; ++g)
    for (int i = 1; i <= 5; ++i)
      m.edit(
          {QString("SampleEdit%1_%2").arg(g).arg(i), QString("Value %1").arg(i), busyPage, QString("Group %1").arg(g)},
          QString::number(i * 10));
  m.chart({"SampleBusyChart", "Levels", busyPage, "Levels"}, 1);
}

// The window member is declared last, so the model, status and controls are complete when
// MainWindow reads the model.
SampleWindow::SampleWindow() : window(std::make_unique<MainWindow>(model)) { settle(); }

// The window goes before the model it shows.
SampleWindow::~SampleWindow() { window.reset(); }

}  // namespace qelm::test
