// The slot commands, batches and the full data file on a whole session, driven by their buttons.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>

#include "formats/analyzer_file_format.h"
#include "analysis/frequency_grid.h"
#include "app/session.h"
#include "app/session_files.h"
#include "app/session_rig.h"
#include "support/audio_tools.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

using test::record;
using test::RecordingDialogs;
using test::writeQlz;

// Averages entries 1 to kPoints, the range record() fills; entry 0 is left out of both the sum and
// the count.
double meanOf(const Row& row) {
  double s = 0;
  for (int k = 1; k <= kPoints; ++k) s += row[k];
  return s / kPoints;
}

// A session rig driven through its buttons. A test queues the dialog's answer with open() or
// save() first and calls press() after it, because the click asks for the file while it runs.
struct Rig : test::SessionRig<RecordingDialogs> {
  using SessionRig::SessionRig;
  // Fails the test if the caption resolves to nothing or to a control that is not a button. The
  // assertion leaves press() alone, so the calling test runs on after such a failure.
  void press(const QString& caption) {
    QString why;
    auto* b = dynamic_cast<Button*>(session.model.resolve(caption, &why));
    ASSERT_NE(b, nullptr) << caption.toStdString() << ": " << why.toStdString();
    b->click();
  }
  // Queues one answer for one file request, so a second load of the same path needs a second call.
  // A press with nothing queued acts as a dialog closed without a choice.
  void open(const QString& path) { dialogs.queue({ScriptedDialogs::AnswerKind::Open, path}); }
  void save(const QString& path) { dialogs.queue({ScriptedDialogs::AnswerKind::Save, path}); }
  QString label(const char* name) { return session.model.findAs<Label>(name)->text(); }
  // Loads through the real buttons and so leaves file requests of its own in dialogs.requests; a
  // test that counts requests has to clear them afterwards.
  void loadBoth() {
    writeQlz(at("src.qlz"), record(-33, -36, "src.qlz"));  // 3 dB louder on the left
    // The capital extension is deliberate test data: the label must keep the spelling Ref.QLZ,
    // while the name proposed for the adjusted file ends in lower-case .qlz.
    writeQlz(at("Ref.QLZ"), record(-30, -30, "Ref.QLZ"));
    open(at("src.qlz"));
    press("Analyzer Suggestion/Load Source");
    open(at("Ref.QLZ"));
    press("Analyzer Suggestion/Load Reference");
  }
};

}  // namespace

TEST(SlotsSession, LoadBalancesAndFillsTheCharts) {
  Rig rig;
  rig.loadBoth();
  Slots& s = rig.session.slots;
  EXPECT_EQ(rig.label("SourceLoaded"), "src.qlz");
  EXPECT_EQ(rig.label("ReferenceLoaded"), "Ref.QLZ");
  EXPECT_TRUE(s.sourceLoaded() && s.referenceLoaded());
  // The labels only show the state: writing them changes nothing else.
  s.sourceLabel().setText(Slots::noSourceText());
  // The label now reads as if no Source were loaded, so this passes just when the loaded state is
  // kept apart from the label text.
  EXPECT_TRUE(s.sourceLoaded());
  s.sourceLabel().setText("src.qlz");
  // "Balance Source" is on by default: the mean left - right of the Source is 0.
  double d = 0;
  // As written to the file, left lies 3 dB above right (-33 against -36) apart from the small
  // waves, so a mean near 0 has to come from the balancing done by the load.
  for (int k = 1; k <= kPoints; ++k) d += s.source.spectrum.left[k] - s.source.spectrum.right[k];
  EXPECT_NEAR(d / kPoints, 0, 1e-3);
  // In the written file these points differ, following sin(0.05) to sin(0.30). Equality shows that
  // loading levels the five lowest points to the sixth.
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(s.source.spectrum.left[k], s.source.spectrum.left[6]);
  // A spot check at one point: right after a load the parametric copy of the Reference still
  // carries the same level as the Reference itself.
  EXPECT_EQ(s.referenceParametric.spectrum.left[300], s.reference.spectrum.left[300]);
  EXPECT_EQ(rig.session.model.findAs<Edit>("Lnewartistname")->text(), "Artist");
  // The recalculation drew the slots' charts and figures.
  EXPECT_NE(rig.label("DifferenceLeftx"), "None");
  EXPECT_TRUE(rig.label("DifferenceLeftx").endsWith(" dB"));
  // One chart point is expected for each of the kPoints grid points, so an undrawn or partly drawn
  // series fails here.
  EXPECT_EQ(rig.session.model.findAs<Chart>("SpectrumChart")->series(0).points.size(), kPoints);
  EXPECT_EQ(rig.session.model.findAs<Chart>("SignalsChart")->series(7).points.size(), kPoints);
  const QStringList h = rig.session.status.history();
  // The history is joined into one text so that the check does not depend on where in the list the
  // entry stands.
  EXPECT_TRUE(h.join("\n").contains("Status : QELM Status : Load Source - src.qlz"));
  EXPECT_TRUE(h.join("\n").contains("Status : QELM Status : Buffers to Charts and Graphs."));

  // No file chosen: the message and nothing else.
  rig.press("Analyzer Suggestion/Load Source");
  // The message is compared as a whole, so a change to its wording has to be made here as well.
  EXPECT_EQ(rig.session.messenger.messages().back(), "Please choose a Source file. This funtion will abort.");
  EXPECT_EQ(rig.label("SourceLoaded"), "src.qlz");
}

TEST(SlotsSession, SavesProposeTheirNames) {
  Rig rig;
  rig.loadBoth();
  // Drops the requests made by loadBoth(), otherwise the size of 1 expected below could not hold.
  rig.dialogs.requests.clear();
  rig.save(rig.at("Ref_Adjusted.qlz"));
  rig.press("Save Adjusted Reference");
  ASSERT_EQ(rig.dialogs.requests.size(), 1u);
  // The proposal is the loaded file's base name plus a suffix, in the folder it came from: Ref.QLZ
  // becomes Ref_Adjusted.qlz.
  EXPECT_EQ(rig.dialogs.requests[0].proposedName, rig.at("Ref_Adjusted.qlz"));
  EXPECT_EQ(rig.dialogs.requests[0].title, "Save Reference as QELM Analyzer File");
  ASSERT_TRUE(QFileInfo::exists(rig.at("Ref_Adjusted.qlz")));
  // The adjusted reference is the smoothed Reference; a centre curve of +1 dB raises it.
  rig.session.envelopes.analyzer.centre->setPoints({{1, 100}, {1000, 100}});
  // Saved under a second name, so that the file written without the curve stays available for the
  // comparison.
  rig.save(rig.at("Ref_Adjusted2.qlz"));
  rig.press("Save Adjusted Reference");
  // Reading a file puts its record into slots.buffer and replaces what was there. The first mean
  // is therefore taken before the second file is read.
  rig.session.analyzerFile.ReadAnalyzerFile(rig.at("Ref_Adjusted2.qlz"));
  const double raised = meanOf(rig.session.slots.buffer.spectrum.left);
  rig.session.analyzerFile.ReadAnalyzerFile(rig.at("Ref_Adjusted.qlz"));
  // The waves are the same in both files and cancel in the difference of the means, which leaves
  // the 1 dB of the curve.
  EXPECT_NEAR(raised - meanOf(rig.session.slots.buffer.spectrum.left), 1.0, 1e-3);

  rig.dialogs.requests.clear();
  // No answer is queued, so nothing is saved, yet the request can still be examined:
  // RecordingDialogs stores it before it looks for an answer.
  rig.press("Analyzer Suggestion/Save Source");
  ASSERT_EQ(rig.dialogs.requests.size(), 1u);
  // Unlike the adjusted Reference, the Source is proposed under its own name without a suffix.
  EXPECT_EQ(rig.dialogs.requests[0].proposedName, rig.at("src.qlz"));
}

TEST(SlotsSession, FullDataRoundTripAndRefusal) {
  Rig rig;
  // The layout is chosen before the loads, so the gains kept below are those for 31 bands.
  rig.session.model.findAs<ComboBox>("ComboBox1")->setIndex(6);  // 31 bands
  ASSERT_EQ(rig.session.layout.bandCount, 31);
  rig.loadBoth();
  Session& s = rig.session;
  // Bands 1 to 8 get 20001.123 to 20008.123. As the values differ, a threshold restored to the
  // wrong band would show.
  for (int m = 1; m <= 8; ++m) s.compressorBands.bands[m][1].keptThreshold = float(20000.123 + m);
  const QString file = rig.at("state.qfd");
  rig.save(file);
  rig.press("Analyzer Suggestion/Save Full Data (Source and Reference Loaded)");
  ASSERT_TRUE(QFileInfo::exists(file));
  // The record and the gains are taken by value; references would follow the session's state and
  // compare it with itself after the reload.
  const AnalysisRecord source = s.slots.source;
  const auto gains = s.eqSuggestion.gains;

  // Another state, then the file again.
  writeQlz(rig.at("other.qlz"), record(-50, -50, "other.qlz"));
  // The second Source lies at -50 dB on both sides, far from the saved -33 and -36, so a load that
  // restored nothing could not pass.
  rig.open(rig.at("other.qlz"));
  rig.press("Analyzer Suggestion/Load Source");
  // Overwrites the thresholds so that values near 20000 can come back from the file alone.
  for (int m = 1; m <= 8; ++m) s.compressorBands.bands[m][1].keptThreshold = 1;
  // The recalculation after a load suggests the compressor afresh; look at what the load restored
  // while a batch holds the recalculation back.
  {
    // The hold lasts until the end of this block, so the thresholds must be checked inside it;
    // afterwards the recalculation may replace them.
    SuggestionInputs::Batch hold(s.inputs);
    rig.open(file);
    rig.press("Analyzer Suggestion/Load Full Data");
    // Floats of this size lie 1/512, about 0.002, apart. 20001.123 is stored as about 20001.12305,
    // and the next float below is already 0.0019 off, so the file has to give back the very same
    // float to stay within 0.001.
    for (int m = 1; m <= 8; ++m) EXPECT_NEAR(s.compressorBands.bands[m][1].keptThreshold, 20000.123 + m, 0.001);
  }
  // The first load used up its queued answer. This second load runs without the hold, so the
  // checks below see the state after the ordinary recalculation.
  rig.open(file);
  rig.press("Analyzer Suggestion/Load Full Data");
  EXPECT_EQ(rig.label("SourceLoaded"), "src.qlz");
  // ASSERT stops at the first differing point instead of reporting up to kPoints failures; the
  // point's number is printed with it.
  for (int k = 1; k <= kPoints; ++k) ASSERT_FLOAT_EQ(s.slots.source.spectrum.left[k], source.spectrum.left[k]) << k;
  EXPECT_EQ(s.layout.bandCount, 31);
  for (int k = 1; k <= 31; ++k) EXPECT_NEAR(s.eqSuggestion.gains.left[k], gains.left[k], 1e-4);
  EXPECT_TRUE(s.status.history().join("\n").contains("QELM Status : " + file + "  Full Data File Loaded."));

  // A file cut short is refused whole: nothing of it is used.
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  in.close();
  const QString cut = rig.at("cut.qfd");
  QFile out(cut);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // Keeping the first half leaves a readable beginning, so the damage shows up partway through,
  // when some values could already have been taken over.
  out.write(bytes.left(bytes.size() / 2));
  out.close();
  // Puts the -50 dB Source in place again. If the cut file held src.qlz's levels and they were
  // used, they would differ clearly from these.
  rig.open(rig.at("other.qlz"));
  rig.press("Analyzer Suggestion/Load Source");
  const AnalysisRecord before = s.slots.source;
  const QString labelBefore = rig.label("SourceLoaded");
  rig.open(cut);
  rig.press("Analyzer Suggestion/Load Full Data");
  const QString msg = s.messenger.messages().back();
  EXPECT_TRUE(msg.contains("cut.qfd")) << msg.toStdString();
  EXPECT_TRUE(msg.contains("damaged at line ")) << msg.toStdString();
  EXPECT_EQ(rig.label("SourceLoaded"), labelBefore);
  // Exact equality is right here, since a refused file must leave the levels untouched rather than
  // write back similar ones.
  for (int k = 1; k <= kPoints; ++k) ASSERT_EQ(s.slots.source.spectrum.left[k], before.spectrum.left[k]);
}

TEST(SlotsSession, FullDataWithAnotherBandCountLeavesNoLayoutSelected) {
  Rig rig;
  rig.session.model.findAs<ComboBox>("ComboBox1")->setIndex(6);
  rig.loadBoth();
  const QString file = rig.at("state31.qfd");
  // Calls the save and the load directly, so no dialog answers are needed in this test.
  ASSERT_TRUE(rig.session.fullData.SaveFullData(file));
  rig.session.model.findAs<ComboBox>("ComboBox1")->setIndex(0);
  // Guards the test's premise: if layout 0 also had 31 bands, the load would not change the band
  // count and the checks below would prove nothing.
  ASSERT_NE(rig.session.layout.bandCount, 31);
  ASSERT_TRUE(rig.session.fullData.LoadFullData(file));
  EXPECT_EQ(rig.session.layout.bandCount, 31);
  // The bands come from the file, while the selector goes to -1, its state with no entry chosen,
  // and the status asks the user to choose a layout.
  EXPECT_EQ(rig.session.model.findAs<ComboBox>("ComboBox1")->index(), -1);
  EXPECT_TRUE(rig.session.status.history().join("\n").contains("choose a band layout"));
  // The table is also read one entry past the last band: entry 32 must be filled and lie above
  // entry 31.
  EXPECT_GT(rig.session.layout.table[32], rig.session.layout.table[31]);
}

TEST(SlotsSession, CombinationAveragesAndRefusesSingleFiles) {
  Rig rig;
  writeQlz(rig.at("a.qlz"), record(-30, -20, "a.qlz"));
  writeQlz(rig.at("b.qlz"), record(-40, -30, "b.qlz"));
  FileBrowser& browser = rig.session.browser;
  rig.session.model.pageControl("AnalyzerFilesTab")->setIndex(1);
  browser.setFolder(rig.music());
  EXPECT_EQ(browser.listedFiles(), (QStringList{"a.qlz", "b.qlz"}));
  // Nothing selected: nothing happens.
  const qsizetype messagesBefore = rig.session.messenger.messages().size();
  rig.press("Compile Source Selection");
  // Compares the count with the one taken before the press, because start-up may have left
  // messages of its own.
  EXPECT_EQ(rig.session.messenger.messages().size(), messagesBefore);
  // Emptied so that front() below is the first message of this batch.
  rig.session.messenger.clearMessages();
  browser.select("a.qlz");  // one selected is enough to take the whole list
  rig.save(rig.at("ab.qlz"));
  rig.press("Compile Source Selection");
  ASSERT_TRUE(QFileInfo::exists(rig.at("ab.qlz")));
  rig.session.analyzerFile.ReadAnalyzerFile(rig.at("ab.qlz"));
  // Both files carry the same sine at point 400, so it survives the averaging and is subtracted.
  // The rest is the mean of the dB values, (-30 - 40) / 2 = -35; averaging powers would give about
  // -32.6.
  const AnalysisRecord& b = rig.session.slots.buffer;
  // The analyzer file keeps levels to about 0.01 dB.
  EXPECT_NEAR(b.spectrum.left[400] - std::sin(400 * 0.05), -35, 0.01);
  // record() stores half the level as RMS, -15 and -20 here, and their mean is -17.5.
  EXPECT_NEAR(b.signals.leftRms[10], -17.5, 0.01);
  // The combined record takes the name of the output file, not that of an input.
  EXPECT_EQ(b.fileName, "ab.qlz");
  EXPECT_TRUE(rig.session.messenger.messages().front().startsWith(
      "Analyzer Source Files Selected for Batching together : \r\n\r\na.qlz\r\nb.qlz\r\n"));

  // One file: the list, then the refusal; nothing written.
  rig.session.messenger.clearMessages();
  // Called directly with a single path: the refusal is returned as false as well as reported in a
  // message.
  EXPECT_FALSE(
      rig.session.batch.CombineAnalyzerFiles(BatchAnalysis::Side::Reference, {rig.at("a.qlz")}, rig.at("one.qlz")));
  EXPECT_EQ(rig.session.messenger.messages().back(),
            "You have to choose at least 2 files for batching.This Batch function will be aborted.");
  EXPECT_FALSE(QFileInfo::exists(rig.at("one.qlz")));
}

TEST(SlotsSession, AudioBatchConvertsAnalysesAndGoesOnPastBadFiles) {
  // The batch has to decode FLAC, so this rig lays out the program folder with the converters.
  Rig rig(true);
  ASSERT_TRUE(test::writeWav(rig.at("src.wav"), test::noise(0.3, 1.0)));
  ASSERT_TRUE(test::encodeWith(rig.at("src.wav"), rig.at("song.flac")));
  // The WAV was needed just to make the FLAC; left in place it would be listed and join the batch.
  QFile::remove(rig.at("src.wav"));
  {
    // The block closes the file, so its bytes are on disk before the batch opens it.
    QFile bad(rig.at("bad.mp3"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not audio at all");
  }
  FileBrowser& browser = rig.session.browser;
  browser.setFolder(rig.music());
  // bad.mp3 is listed ahead of song.flac, so a batch that gave up at the first failure would never
  // reach the good file.
  ASSERT_EQ(browser.listedFiles(), (QStringList{"bad.mp3", "song.flac"}));
  // bad.mp3 is not selected but still ends up in skipped: one selected file makes the batch take
  // the whole list.
  browser.select("song.flac");
  rig.press("Analyze Batch Audio File Selection from Files List");
  EXPECT_TRUE(QFileInfo::exists(rig.at("song.qlz")));
  EXPECT_FALSE(QFileInfo::exists(rig.at("bad.qlz")));
  // The converted WAV stays in the program's temp folder after the batch, under the base name of
  // the audio file.
  EXPECT_TRUE(QFileInfo::exists(rig.session.folder().temp() + "/song.wav"));
  EXPECT_EQ(rig.session.batch.written, QStringList{rig.at("song.qlz")});
  ASSERT_EQ(rig.session.batch.skipped.size(), 1);
  EXPECT_TRUE(rig.session.batch.skipped[0].endsWith("bad.mp3"));
  EXPECT_TRUE(rig.session.messenger.messages().back().contains("bad.mp3"));
  EXPECT_EQ(rig.label("AudioFilesLabel"), "File List");
  // A file that cannot be converted is skipped without raising the stop flag.
  EXPECT_FALSE(rig.session.status.stop);
  // The Buffer holds the analysis of song.flac; the slots are untouched.
  EXPECT_EQ(rig.label("SourceLoaded"), "No Source Loaded.");
  EXPECT_LT(meanOf(rig.session.slots.buffer.spectrum.left), -20);
}

TEST(SlotsSession, CombineCommand) {
  QTemporaryDir dir;
  writeQlz(dir.filePath("a.qlz"), record(-30, -20, "a.qlz"));
  writeQlz(dir.filePath("b.qlz"), record(-40, -30, "b.qlz"));
  QString output;
  const int rc = test::runProgram(test::sonvarraBinary(),
                                  {"combine", dir.filePath("a.qlz"), dir.filePath("b.qlz"), "-o", dir.filePath("c.qlz"),
                                   "--home", dir.filePath("home")},
                                  &output);
  // The exit code is asserted first and the program's output printed with it, since the checks
  // below mean little after a failed run.
  ASSERT_EQ(rc, 0) << output.toStdString();
  EXPECT_TRUE(output.contains("combined 2 of 2 analyzer files")) << output.toStdString();
  QFile f(dir.filePath("c.qlz"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Parses the bytes directly, without a session, so the check covers what the command wrote and
  // no processing a session might add.
  const AnalyzerFileParse p = parseAnalyzerFile(f.readAll());
  ASSERT_EQ(p.outcome, AnalyzerFileParse::Outcome::Complete);
  EXPECT_NEAR(p.record.spectrum.left[700] - std::sin(700 * 0.05), -35, 1e-3);
  EXPECT_EQ(p.record.fileName, "c.qlz");

  // Refusals: one input, a missing input, no output.
  const QStringList bad[] = {{"combine", dir.filePath("a.qlz"), "-o", dir.filePath("d.qlz")},
                             {"combine", dir.filePath("a.qlz"), dir.filePath("nope.qlz"), "-o", dir.filePath("d.qlz")},
                             {"combine", dir.filePath("a.qlz"), dir.filePath("b.qlz")}};
  // The home folder is added to each set of arguments, which keeps these runs inside the temporary
  // folder too.
  for (const QStringList& args : bad) {
    QString o;
    EXPECT_NE(test::runProgram(test::sonvarraBinary(), args + QStringList{"--home", dir.filePath("home")}, &o), 0)
        << args.join(' ').toStdString();
  }
  // Two of the refused commands named d.qlz as output, so neither may have left a file behind.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("d.qlz")));
}

TEST(SlotsSession, AutomationDrivesLoadsPreviewAndFullData) {
  QTemporaryDir dir;
  const QString music = dir.filePath("music");
  // The folder must exist before the records are written, because QFile does not create missing
  // folders.
  QDir().mkpath(music);
  writeQlz(music + "/src.qlz", record(-33, -33, "src.qlz"));
  writeQlz(music + "/ref.qlz", record(-30, -31, "ref.qlz"));
  QFile script(dir.filePath("s.txt"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script runs from top to bottom, so each answer stands ahead of the click that asks for it.
  // The one arg() call replaces all the %1 marks with the music folder.
  script.write(QString("answer open %1/src.qlz\n"
                       "click \"Spectrum : Load Source File\"\n"
                       "answer open %1/ref.qlz\n"
                       "click \"Spectrum : Load Reference File\"\n"
                       "print SourceLoaded\n"
                       "print ReferenceLoaded\n"
                       "set ComboBox3 \"Source only\"\n"
                       "set AnalyzerFilesTab 2\n"
                       "set DirectoryListBox1 %1\n"
                       "set FileListSelect ref.qlz\n"
                       "print LnewfilenameR\n"
                       "print-grid FileListBox1\n"
                       "answer save %1/state.qfd\n"
                       "click \"Save Full Data\"\n"
                       "answer open %1/state.qfd\n"
                       "click \"QELM Menu/Files/Load Full Data\"\n"
                       "print-messages\n"
                       "print SourceLoaded\n")
                   .arg(music)
                   .toUtf8());
  // Closing flushes the script to disk before the other process reads it.
  script.close();
  QString output;
  const int rc = test::runProgram(test::sonvarraBinary(),
                                  {"automate", dir.filePath("s.txt"), "--home", dir.filePath("home")}, &output);
  ASSERT_EQ(rc, 0) << output.toStdString();
  // The two names stand on adjacent lines, in the order of the two print commands.
  EXPECT_TRUE(output.contains("src.qlz\nref.qlz\n")) << output.toStdString();
  // The preview filled the Reference Database edits; the list shows the selection.
  EXPECT_TRUE(output.contains("ref.qlz\nref.qlz\nSelected\tFile Name\nx\tref.qlz\n\tsrc.qlz\n"))
      << output.toStdString();
  // The last command prints the Source label after the full data was loaded, so the output has to
  // end with the name saved in state.qfd.
  EXPECT_TRUE(output.endsWith("src.qlz\n")) << output.toStdString();
  EXPECT_TRUE(QFileInfo::exists(music + "/state.qfd"));
}

// "Stop All Processing" stops whatever the players sound, as well as setting the stop flag.
TEST(SlotsSession, StopAllProcessingStopsThePlayers) {
  Rig rig;
  Session& s = rig.session;
  // The activities are set by hand, so no audio device or sounding player is needed. One chain
  // plays and the other is paused, as the command has to stop both kinds.
  s.processing.setActivity(Processor::Eq, ChainActivity::Playing);
  s.processing.setActivity(Processor::Loudness, ChainActivity::Paused);
  rig.press("Analyzer Files/Stop All Processing");
  EXPECT_TRUE(s.status.stop);
  EXPECT_EQ(s.processing.activity(Processor::Eq), ChainActivity::Stopped);
  EXPECT_EQ(s.processing.activity(Processor::Loudness), ChainActivity::Stopped);
}
