// The Firium preset export and the printed reports on a whole session, run from their menu items
// and buttons.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "app/session.h"
#include "app/session_files.h"
#include "app/session_rig.h"
#include "core/numbers.h"
#include "export/firium_preset.h"
#include "support/recording_print_dialog.h"
#include "support/test_support.h"

using namespace qelm;
using test::record;
using test::RecordingDialogs;
using test::RecordingPrintDialog;
using test::writeQlz;

namespace {

// The base class is built first, so the session exists when the constructor hands it the address
// of `printer`. Clicks that print then reach the recorder instead of a real dialog.
struct Rig : test::SessionRig<RecordingDialogs> {
  RecordingPrintDialog printer;
  Rig() { session.reports.setPrintDialog(&printer); }
  // The two records have different levels, which gives the EQ suggestion something to correct. The
  // ASSERTs leave only this method, so a test goes on with an empty slot if a load fails.
  void load(bool source, bool reference) {
    if (source) {
      writeQlz(at("song.qlz"), record(-33, -36, "song.qlz"));
      ASSERT_TRUE(session.slotCommands.LoadSourceFile(at("song.qlz")));
    }
    if (reference) {
      writeQlz(at("target.qlz"), record(-30, -30, "target.qlz"));
      ASSERT_TRUE(session.slotCommands.LoadReferenceFile(at("target.qlz")));
    }
  }
  QStringList history() const { return session.status.history(); }
  // History lines have something in front of the "Status : " part, so only their ends are
  // compared.
  bool recorded(const QString& text) const {
    for (const QString& line : history())
      if (line.endsWith("Status : " + text)) return true;
    return false;
  }
};

const QString kFiriumMenu = "Calc : Save EQ Preset to Elemental Audio Systems Firium Preset File";

TEST(FiriumExport, RefusesWithoutSourceOrReference) {
  struct Case {
    bool source, reference;
    QStringList messages;
  };
  const QString noSource = "Load a Source file, before Saving a Firum Preset file.";
  const QString noReference = "Load a Reference file, before Saving a Firum Preset file.";
  // The three incomplete combinations; with both files missing, the Source message comes first.
  for (const Case& c :
       {Case{false, false, {noSource, noReference}}, Case{true, false, {noReference}}, Case{false, true, {noSource}}}) {
    Rig rig;
    rig.load(c.source, c.reference);
    // Read after loading and before the click, so that only a change made by the command itself
    // would show.
    const int layout = rig.session.layout.currentLayout();
    // Drops whatever loading reported, because the whole list is compared below.
    rig.session.messenger.clearMessages();
    rig.click(kFiriumMenu);
    EXPECT_EQ(rig.session.messenger.messages(), c.messages);
    EXPECT_TRUE(rig.recorded("QELM Status : Save Firium Preset."));
    EXPECT_EQ(rig.session.layout.currentLayout(), layout) << "no layout change";
    EXPECT_TRUE(rig.dialogs.requests.empty()) << "no dialog";
    EXPECT_TRUE(QDir(rig.music()).entryList({"*.frm"}).isEmpty());
    EXPECT_FALSE(rig.session.model.findAs<RadioButton>("Processingbit")->isChecked()) << "the indicator is off again";
  }
}

TEST(FiriumExport, SwitchesToTheFiriumLayoutAndWritesItsFiftyBands) {
  Rig rig;
  // Starts on another layout than the Firium one, so the switch to 50 bands is visible.
  rig.session.layout.selector().setIndex(6);  // 31 bands
  rig.load(true, true);
  const QString out = rig.at("preset.frm");
  // The answer has to be queued before the click, because the dialog asks for it while the command
  // runs.
  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Save, out});
  rig.click("Save Firium Preset");
  // The layout stays on the Firium bands, both selectors, with the suggestion recalculated for them.
  EXPECT_EQ(rig.session.layout.selector().index(), kFiriumLayout);
  EXPECT_EQ(rig.session.layout.selector16().index(), kFiriumLayout);
  EXPECT_EQ(rig.session.layout.bandCount, 50);
  // The table counts bands from 1, so entry 50 is the highest band.
  EXPECT_EQ(rig.session.layout.table[50], 19950);
  EXPECT_EQ(rig.session.status.text(), "QELM Status : Saving Firum File.");
  ASSERT_EQ(rig.dialogs.requests.size(), 1u);
  const FileDialogRequest& r = rig.dialogs.requests[0];
  EXPECT_EQ(r.kind, DialogKind::Save);
  EXPECT_EQ(r.title, "Save as Firium Plugin Preset File");
  EXPECT_EQ(r.filter, "Firium Preset File (*.frm)|*.frm");
  // The proposed name is the Source's, song.qlz, with the extension changed.
  EXPECT_EQ(r.proposedName, "song.frm");
  EXPECT_EQ(r.directory, rig.music());
  EXPECT_TRUE(rig.session.messenger.messages().isEmpty()) << rig.session.messenger.messages().join("\n").toStdString();

  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  QFile fixture(test::sourceRoot() + "/tests/export/fixtures/firium_hand.frm");
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  const QList<QByteArray> hand = fixture.readAll().split('\n');
  ASSERT_EQ(lines.size(), hand.size());
  // Only the lines around the points are compared with the fixture. Indexes 10 to 59 hold the 50
  // points, whose gains depend on the loaded pair and are checked below.
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 60, 61, 62}) EXPECT_EQ(lines[i], hand[i]) << "line " << i + 1;
  // The points carry the suggestion of the 50 bands, each number with its 1 appended.
  const auto& g = rig.session.eqSuggestion.gains;
  // Guards against a suggestion of zeros, with which the loop would pass without showing that any
  // gain reached the file.
  bool someGain = false;
  for (int k = 1; k <= 50; ++k) {
    // Gains are written with one decimal and a 1 straight after it: -1.5 becomes "-1.51". The arg
    // call with four texts fills %2 to %5 in one pass.
    const QString number = [](float v) { return fmt("%2.1f", double(v)); }(g.left[k]);
    const QString want = QString("\t\t<point_pair number=\"%1\">%2%3,%4%5</point_pair>\r")
                             .arg(k)
                             .arg(number, "1", fmt("%2.1f", double(g.right[k])), "1");
    EXPECT_EQ(QString::fromUtf8(lines[9 + k]), want);
    someGain = someGain || g.left[k] != 0;
  }
  EXPECT_TRUE(someGain) << "the pair differs, so the suggestion is not flat";
}

TEST(FiriumExport, ACancelledDialogWritesNothingAndAFailedWriteIsReported) {
  Rig rig;
  rig.load(true, true);
  // The layout changes before the dialog opens, so the 50 bands stay even though the user cancels.
  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Cancel, QString()});
  rig.click(kFiriumMenu);
  EXPECT_EQ(rig.session.layout.bandCount, 50);
  EXPECT_TRUE(QDir(rig.music()).entryList({"*.frm"}).isEmpty());
  EXPECT_TRUE(rig.session.messenger.messages().isEmpty());
  // A folder that does not exist: the user hears of it, nothing is left behind.
  const QString bad = rig.at("missing/preset.frm");
  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Save, bad});
  rig.click(kFiriumMenu);
  // A failed write gives one message, which has to name the path the user chose.
  ASSERT_EQ(rig.session.messenger.messages().size(), 1);
  EXPECT_TRUE(rig.session.messenger.messages()[0].contains(bad));
  EXPECT_FALSE(QFileInfo::exists(bad));
}

TEST(PrintCommands, EachRunsItsReportsWithItsStatusText) {
  // `jobs` are the dialogs' job names in order, and `charts` is how many charts are printed
  // besides them.
  struct Case {
    QString control, status;
    QStringList jobs;
    int charts;
  };
  const QString eq = "QELM Sonvarra - Graphic Equalizer Settings ", comp = "QELM Sonvarra - Compressor Suggestions",
                calc = "QELM Sonvarra - Compressor Calculations ", eff = "QELM Sonvarra - Effectiveness ";
  const QString doc = "QELM Status : Print - Mastering Document.";
  // Texts are compared exactly, with the space at the end of some titles and of the "Print Set"
  // status. Two of the mastering document commands print five charts and leave out the
  // effectiveness report; the one under Calc prints all four reports and no chart.
  const QList<Case> cases = {
      {"Analyzer Suggestion/Data/Print Graphic EQ Settings", "QELM Status : Print - Graphic EQ Suggestions.", {eq}, 0},
      {"Analyzer Suggestion/Data/Print Compressor Suggestion",
       "QELM Status : Print Compressor Suggestions.",
       {comp},
       0},
      {"Print Compressor Calculations", "QELM Status : Print - Compressor Calculations.", {calc}, 0},
      {"Print QELM Effectiveness", doc, {eff}, 0},
      {"Analyzer Suggestion/Data/Print Mastering Document", doc, {eq, comp, calc}, 5},
      {"Audio Master/Audio Mastering Document/Print Mastering Document", doc, {eq, comp, calc}, 5},
      {"Print Set", "QELM Status : Print - Graphic EQ Suggestions ", {eq}, 0},
      {"Spectrum : Print Graphic EQ Settings", "QELM Status : Print - Graphic EQ Suggestions.", {eq}, 0},
      {"Calc : Print Graphic Equalizer Suggestion", "QELM Status : Print - Graphic EQ Suggestions.", {eq}, 0},
      {"Calc : Print Compressor Suggestion", "QELM Status : Print - Compressor Suggestions.", {comp}, 0},
      {"Calc : Print Compressor Calculations", "QELM Status : Print - Compressor Calculations.", {calc}, 0},
      {"Calc : Print Mastering Document", doc, {eq, comp, calc, eff}, 0},
      {"DSP-EQ Processor /Print Graphic Equalizer Suggestion", "QELM Status : Print - Graphic EQ Suggestions.", {eq}, 0},
      {"DSP-Compressor Processor /Print Compressor Suggestion", "QELM Status : Print - Compressor Suggestions.", {comp}, 0},
  };
  // One session serves all the cases, so each command also has to work after those before it.
  Rig rig;
  rig.load(true, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control.toStdString());
    // Assigning a new recorder clears the records but keeps the object at the address the session
    // was given.
    rig.printer = RecordingPrintDialog();
    rig.click(c.control);
    EXPECT_EQ(rig.printer.jobNames, c.jobs);
    EXPECT_EQ(rig.printer.charts.size(), c.charts);
    // The newest history entry comes first. The command's text has to be read there, because the
    // status line is already back to idle when the click returns.
    EXPECT_TRUE(rig.history().first().endsWith("Status : " + c.status)) << rig.history().first().toStdString();
    EXPECT_EQ(rig.session.status.text(), "QELM is Idle.");
    // Both names are looked up in the printed texts, which shows that the frame with the loaded
    // files is on the page.
    EXPECT_EQ(rig.printer.find("song.qlz").x, 350);
    EXPECT_EQ(rig.printer.find("target.qlz").y, 185);
  }
}

TEST(PrintCommands, TheMenuItemsSitInTheSubmenusOfTheMainMenu) {
  Rig rig;
  const QString calc = "QELM Menu/Analyzer Suggestion /Calculations";
  // Some menu captions end in a space, which is part of the path and must be kept here.
  const struct {
    QString caption, menu;
  } cases[] = {
      {"Spectrum : Print Graphic EQ Settings", "QELM Menu/Analyzer Suggestion /Spectrum"},
      {"Calc : Print Graphic Equalizer Suggestion", calc},
      {"Calc : Print Compressor Suggestion", calc},
      {"Calc : Print Compressor Calculations", calc},
      {"Calc : Print Mastering Document", calc},
      {"QELM Menu/DSP-EQ Processor /Print Graphic Equalizer Suggestion", "QELM Menu/DSP-EQ Processor "},
      {"QELM Menu/DSP-Compressor Processor /Print Compressor Suggestion", "QELM Menu/DSP-Compressor Processor "},
  };
  for (const auto& c : cases) {
    QString why;
    // `why` receives the reason when the caption cannot be resolved, and is shown if the item is
    // null.
    const Control* item = rig.session.model.resolve(c.caption, &why);
    ASSERT_NE(item, nullptr) << why.toStdString();
    EXPECT_EQ(item->kind(), ControlKind::MenuItem);
    EXPECT_EQ(item->page(), c.menu) << c.caption.toStdString();
  }
}

TEST(PrintCommands, ACancelledDialogSkipsOnlyItsReport) {
  Rig rig;
  // One answer for each report's dialog in order: EQ, compressor suggestions, calculations,
  // effectiveness. Only the second is cancelled.
  rig.printer.answers = {true, false, true, true};
  rig.click("Calc : Print Mastering Document");
  // A cancelled dialog still counts as a job name, so there are four names. The pages are 2 for
  // EQ, 0 for the cancelled report and 1 for each of the other two, 4 in all.
  ASSERT_EQ(rig.printer.jobNames.size(), 4);
  // The 100-band EQ report is two jobs; the compressor report's is missing.
  EXPECT_EQ(rig.printer.pages.size(), 4);
  EXPECT_EQ(rig.printer.nextJobs.size(), 1);
  // find gives job -1 for a text that was not printed.
  EXPECT_EQ(rig.printer.find("QELM Sonvarra - Compressor Suggestions").job, -1);
  EXPECT_NE(rig.printer.find("QELM Sonvarra - Effectiveness").job, -1);
  // Nothing loaded: the frame says so.
  EXPECT_NE(rig.printer.find("No Source Loaded.").job, -1);
  EXPECT_NE(rig.printer.find("No Reference Loaded.").job, -1);
}

// "Print Mastering Document" prints the five charts in their order after the reports, whether or
// not a report's dialog was confirmed.
TEST(PrintCommands, TheMasteringDocumentPrintsItsFiveCharts) {
  Rig rig;
  rig.load(true, true);
  // All three reports are cancelled, so no text is printed and the charts are the only output.
  rig.printer.answers = {false, false, false};
  rig.click("Analyzer Suggestion/Data/Print Mastering Document");
  EXPECT_TRUE(rig.printer.texts.isEmpty());
  EXPECT_EQ(rig.printer.charts, QStringList({"Frequency Spectrum", "EQ Suggestion", "Per Band Suggestion",
                                             "Source Loudness", "Reference Loudness"}));
  // The loudness charts show the slots' peak and RMS envelopes.
  for (const char* name : {"Chart3", "Chart24"}) {
    const Chart* chart = rig.session.model.findAs<Chart>(name);
    ASSERT_NE(chart, nullptr) << name;
    // Series 2 is read below, so the count is asserted before it is used.
    ASSERT_EQ(chart->seriesCount(), 4);
    EXPECT_EQ(chart->series(0).points.size(), 1000) << name;
  }
  // The points count from 0 and the signals from 1, so point 9 is element 10. Series 2 of Chart24
  // is the left RMS of the Reference.
  EXPECT_DOUBLE_EQ(rig.session.model.findAs<Chart>("Chart24")->series(2).points[9].y,
                   double(rig.session.slots.reference.signals.leftRms[10]));
}

TEST(PrintCommands, TheCompressorReportWritesTheRoundedStartFrequenciesIntoTheChartGrid) {
  Rig rig;
  rig.load(true, true);
  StringGrid& grid = rig.session.grids.compressorChartGrid();
  const int bands = rig.session.compressorLayout.bands;
  // Makes sure that cell (1, 1) belongs to a band and that the loop below checks at least two.
  ASSERT_GE(bands, 2);
  // A marker that shows whether a report has written into the grid.
  grid.setCell(1, 1, "untouched");
  // One answer for the first click only; with none left, the dialog of the second click is
  // confirmed.
  rig.printer.answers = {false};
  rig.click("Calc : Print Compressor Suggestion");
  EXPECT_EQ(grid.cell(1, 1), "untouched") << "a cancelled report changes nothing";
  rig.click("Calc : Print Compressor Suggestion");
  for (int m = 1; m <= bands; ++m) {
    const double edge = rig.session.compressorLayout.edge(m);
    // Edges above 19940 are shown as 20000Hz and those below 6 as 0Hz. Others are rounded with
    // halves going to the even number, so 62.5 gives 62Hz and 63.5 gives 64Hz.
    const QString hz = QString::number(edge > 19940 ? 20000 : edge < 6 ? 0 : roundHalfEven(edge)) + "Hz";
    EXPECT_EQ(grid.cell(m, 1), hz) << "band " << m;
    // Each band's block starts 240 below the one before: band 1 at 440, band 2 at 680.
    EXPECT_EQ(rig.printer.find("Band " + QString::number(m)).y, 240 * m + 200);
  }
}

}  // namespace
