// The multiband compressor on a whole session: its controls, layouts, hunting mode, and a
// hunt-then-record run of a generated track, headless.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "formats/analyzer_file_format.h"
#include "analysis/frequency_grid.h"
#include "app/automation.h"
#include "app/session.h"
#include "app/session_rig.h"
#include "core/numbers.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

struct Rig : test::SessionRig<ScriptedDialogs> {
  using SessionRig::SessionRig;
  void set(const QString& name, const QString& value) {
    EXPECT_TRUE(control(name).setValueText(value)) << name.toStdString();
  }
  QString text(const QString& name) { return control(name).valueText(); }
  bool waitRenders(int ms = 120000) {
    return test::waitUntil(
        [this] {
          return !session.renders.active() && session.renders.compressorState().sequence == AutoSequence::Off &&
                 !session.status.run.busy();
        },
        ms);
  }
  CompressorChannel& band(int k, int c) { return session.compressorBands.bands[std::size_t(k)][std::size_t(c)]; }
};

// Makes a record whose channels are equal and whose level swings around -30 by the ripple. A
// ripple of 0 is a flat line; 9 swings between -39 and -21 about every seven points. Peak and RMS
// are constant, so two such records differ only in spectrum and name.
AnalysisRecord spectrumRecord(const QString& name, double ripple) {
  AnalysisRecord r;
  r.fileName = name;
  r.date = "01.01.2025";
  // The arrays are filled from index 1 up to and including kPoints.
  for (int k = 1; k <= kPoints; ++k) {
    r.spectrum.frequency[k] = float(analysisFrequency(k));
    // A narrow ripple the smoothed EQ curve cannot follow: what is left over asks for compression.
    const float level = float(-30 + ripple * std::sin(k * 0.9));
    r.spectrum.left[k] = r.spectrum.right[k] = level;
    r.signals.leftPeak[k] = r.signals.rightPeak[k] = -6;
    r.signals.leftRms[k] = r.signals.rightRms[k] = -12;
  }
  return r;
}

void writeQlz(const QString& path, const AnalysisRecord& r) {
  QFile f(path);
  // ASSERT needs a void function and leaves only this helper, not the calling test. The file is
  // closed when f goes out of scope, so the data is on disk before the caller loads it.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(analyzerFileBytes(r));
}

// Decibels relative to full scale of 16 bit samples. Dividing the natural logarithm by 2.302,
// close to ln 10, gives the base 10 logarithm: 32768 gives 0 and 16384 about -6.02. A peak of 0
// gives minus infinity.
double dbOf(double peak) { return 20 * std::log(peak / 32768.0) / 2.302; }

}  // namespace

TEST(CompressorSession, BandControlsShowTheirValuesAndFeedTheAutomaticGainEdits) {
  Rig rig;
  // Start-up's suggestion copy shows the thresholds as the sliders do.
  for (const char* side : {"L", "R"})
    EXPECT_EQ(rig.text(QString("SLth1%1Text").arg(side)),
              CompressorBands::thresholdText(rig.band(1, side[0] == 'L' ? 0 : 1).threshold));
  rig.set("SLth1L", "5702");
  EXPECT_EQ(rig.text("SLth1LText"), "-3.00");
  EXPECT_FLOAT_EQ(rig.band(1, 0).threshold, 5702);
  rig.set("SLth1L", "32768");
  EXPECT_EQ(rig.text("SLth1LText"), "0.00");
  rig.set("Wh1ratioL3", "250");
  EXPECT_EQ(rig.text("Wh1ratioL3Text"), "2.50:1");
  EXPECT_FLOAT_EQ(rig.band(3, 0).ratio, 2.5f);
  // "Auto Ratio" is ticked: the edit keeps the suggestion; unticked, the wheel writes it.
  const QString suggested = rig.text("DSPCautoRatio3");
  rig.set("wh1ratioR3", "300");
  EXPECT_EQ(rig.text("DSPCautoRatio3"), suggested);
  rig.set("DSPCautoRatio", "FALSE");
  rig.set("wh1ratioR3", "310");
  EXPECT_EQ(rig.text("DSPCautoRatio3"), "3.10");
  rig.set("DSPCautoAttack", "FALSE");
  rig.set("wh1attL2", "25");
  EXPECT_EQ(rig.text("wh1attL2Text"), "25 mS");
  EXPECT_EQ(rig.text("DSPCautoAttack2"), "25");
  EXPECT_FLOAT_EQ(rig.band(2, 0).attack, 25);
  // Typed values are held in range.
  struct Typed {
    const char *edit, *typed, *held;
  } typed[] = {{"DSPCautoAttack1", "1", "2"},
               {"DSPCautoDecay4", "5000", "1000"},
               {"DSPCautoRatio2", "0.5", "1"},
               {"DSPCautoRatio5", "250", "100"},
               {"DSPCautoDecay6", "40", "40"}};
  for (const Typed& t : typed) {
    rig.set(t.edit, t.typed);
    EXPECT_EQ(rig.text(t.edit), t.held) << t.edit;
  }
}

TEST(CompressorSession, FadersMenusAndBypass) {
  Rig rig;
  CompressorChain& chain = rig.session.transport.compressorChain;
  const int n = rig.session.compressorLayout.bands;
  rig.click("QELM Menu/DSP-Compressor Processor /Input Volume -3 dB");
  EXPECT_EQ(rig.text("CslL"), "-4780");
  EXPECT_EQ(rig.text("CslLText"), "-3.0");
  for (int k = 0; k < 8; ++k) EXPECT_EQ(chain.bandInputGains[std::size_t(k)].volume(), k < n ? 16383 - 4780 : 0) << k;
  rig.set("CslR", "-8192");
  EXPECT_EQ(rig.text("CslRText"), "-6.0");
  EXPECT_EQ(chain.bandInputGains[0].panning(), -8192);
  rig.click("CslRText");  // clicking a text puts its fader back
  EXPECT_EQ(rig.text("CslR"), "0");
  EXPECT_EQ(rig.text("CslRText"), "0.00");
  rig.click("QELM Menu/DSP-Compressor Processor /Master Volume -3 dB");
  EXPECT_EQ(chain.outputGain.volume(), 16383 - 4780);
  rig.click("QELM Menu/DSP-Compressor Processor /Master Volume 0 dB");
  EXPECT_EQ(rig.text("CsoutLText"), "0.00");
  rig.set("SLth1R", "1000");
  rig.click("QELM Menu/DSP-Compressor Processor /Threshold 0 dB");
  EXPECT_EQ(rig.text("SLth1R"), "32768");
  rig.click("QELM Menu/DSP-Compressor Processor /Bypass Compressor On");
  EXPECT_TRUE(rig.session.compressorBands.shared.bypass.load());
  rig.click("QELM Menu/DSP-Compressor Processor /Bypass Compressor Off");
  EXPECT_FALSE(rig.session.compressorBands.shared.bypass.load());
  const QString history = rig.session.status.history().join("\n");
  EXPECT_TRUE(history.contains("DSP-Compressor : Bypassing Compressor Off.")) << history.toStdString();
  EXPECT_TRUE(history.contains("DSP-Compressor : Bypassing Compressor On."));
}

TEST(CompressorSession, LayoutListsMirrorEachOtherAndSetUpTheBands) {
  Rig rig;
  // This is the layout a new session starts with, and the following step has to move away from it.
  EXPECT_EQ(rig.session.model.findAs<ComboBox>("ComboBox19")->text(), "QELM 8 MultiBand Compressor");
  rig.set("ComboBox19", "QELM 2 MultiBand Compressor");
  EXPECT_EQ(rig.session.model.findAs<ComboBox>("ComboBox2")->index(), 1);
  // The layout has a name of its own that differs from the entry in the list, so neither can stand
  // in for the other in a lookup. The layout, the shared band count and the filter bank must all
  // agree after a change.
  EXPECT_EQ(rig.session.compressorLayout.name, "QELM 2 Band Compressor");
  EXPECT_EQ(rig.session.compressorBands.shared.activeBands.load(), 2);
  EXPECT_EQ(rig.session.transport.compressorChain.bank.bandCount(), 2);
  // Now the other list is driven, to show that the mirroring works in both directions. The two
  // lists are compared by index.
  rig.set("ComboBox2", "Waves C4");
  EXPECT_EQ(rig.session.model.findAs<ComboBox>("ComboBox19")->index(), 11);
  EXPECT_EQ(rig.session.compressorLayout.name, "Waves C4 - 4 Band Compressor");
  EXPECT_EQ(rig.session.compressorBands.shared.activeBands.load(), 4);
}

// The threshold-control list sets the AGC's control factor: in the same situation (a step below
// its cap) "Very Fast (8x)" moves a threshold eight times as far as "Normal (1x)".
TEST(CompressorSession, TheThresholdControlListScalesTheAgcSteps) {
  const struct {
    int item;
    float factor;
  } cases[] = {{3, 1}, {8, 8}, {0, 0.125f}};
  float moved[3] = {};
  for (int i = 0; i < 3; ++i) {
    Rig rig;
    rig.set("AGCThcontroldivider", QString::number(cases[i].item));
    EXPECT_FLOAT_EQ(rig.session.compressorBands.shared.controlFactor.load(), cases[i].factor);
    CompressorShared& shared = rig.session.compressorBands.shared;
    CompressorProcessing& agc = rig.session.compressor.processing;
    shared.mode = HuntingMode::Hunting;
    CompressorChannel& c = rig.band(1, 0);
    c.agcFlag = true;
    c.target = 3;
    c.threshold = 9000;
    agc.agc[1][0].onTarget = 50;  // a band that has settled: small steps
    rig.session.transport.compressor->seekPosition = 400;
    for (auto& band : agc.records)
      for (CompressionState& r : band) r.maxReduction = -3.05f;
    agc.controlStep();
    moved[i] = c.threshold.load() - 9000;
  }
  EXPECT_GT(moved[0], 0);  // more reduction than asked for: the threshold rises
  EXPECT_NEAR(moved[1], 8 * moved[0], 1e-3 * moved[1]);
  EXPECT_NEAR(moved[2], moved[0] / 8, 1e-3 * moved[0]);
}

// The automatic gain control steps its thresholds at the speed the threshold-control list names.
TEST(CompressorSession, TheThresholdControlListSetsTheAgcSpeed) {
  Rig rig;
  const float factors[] = {0.125f, 0.25f, 0.5f, 1, 1.5f, 2, 3, 4, 8};
  EXPECT_FLOAT_EQ(rig.session.compressorBands.shared.controlFactor.load(), 1);
  for (int item = 0; item < 9; ++item) {
    rig.set("AGCThcontroldivider", QString::number(item));
    EXPECT_FLOAT_EQ(rig.session.compressorBands.shared.controlFactor.load(), factors[item]) << item;
  }
}

TEST(CompressorSession, HuntingModeFollowsLoadsAndTheAgcMenus) {
  Rig rig(true);
  const QString song = rig.at("song.wav");
  ASSERT_TRUE(test::writeWav(song, test::sine(440, 0.3, 1.0)));
  rig.set("AGCfadersstart", "TRUE");
  ASSERT_TRUE(rig.session.transport.compressor->loadFile(song, "load", "processing"));
  EXPECT_EQ(rig.session.compressor.mode(), HuntingMode::Hunting);
  for (int k = 1; k <= rig.session.compressorLayout.bands; ++k) EXPECT_FLOAT_EQ(rig.band(k, 1).threshold, 9000) << k;
  EXPECT_TRUE(rig.band(8, 0).agcFlag.load());
  rig.click("QELM Menu/DSP-Compressor Processor /AGC Off");
  EXPECT_EQ(rig.session.compressor.mode(), HuntingMode::Record);
  EXPECT_FALSE(rig.band(3, 0).agcFlag.load());
  rig.set("AGCfadersstart", "FALSE");
  rig.click("QELM Menu/DSP-Compressor Processor /AGC On");
  EXPECT_FLOAT_EQ(rig.band(2, 0).threshold, 32767);
  const QString history = rig.session.status.history().join("\n");
  EXPECT_TRUE(history.contains("DSP-Compressor : AGC Off.") && history.contains("DSP-Compressor : AGC On."));
  // Kept thresholds: a band's "Target" button clears its own, "Set All Target Threshold" applies them.
  rig.band(2, 1).keptThreshold = 12000;
  rig.band(3, 1).keptThreshold = 15000;
  rig.click("CTargetBtnR3");
  EXPECT_FLOAT_EQ(rig.band(3, 1).keptThreshold, 0);
  rig.click("QELM Menu/DSP-Compressor Processor /Set All Target Threshold");
  EXPECT_FLOAT_EQ(rig.band(2, 1).threshold, 12000);
  EXPECT_EQ(rig.text("SLth2R"), "12000");
}

// The recalculation reads the compressor, the equalisers and the mastering start, which the session
// builds after it: nothing may recalculate before the session stands.
TEST(SessionWiring, NothingRecalculatesWhileTheSessionIsBuilt) {
  // The session is built here without the rig, so the application object it needs has to be
  // created first.
  test::ensureApplication();
  // Declared before the session, which holds a pointer to it, and therefore destroyed after it.
  ScriptedDialogs dialogs;
  Session s(&dialogs, 0);
  EXPECT_EQ(s.inputs.runs(), 0);
  s.close();
}

// Start-up's steps reach the options, the slots and the sound device, which the session builds after
// the start-up: none runs before the session stands and starts.
TEST(SessionWiring, NoStartupStepRunsWhileTheSessionIsBuilt) {
  test::ensureApplication();
  ScriptedDialogs dialogs;
  Session s(&dialogs, 0);
  EXPECT_EQ(s.options.storedDevice, -2);                            // no device chosen
  EXPECT_EQ(s.slots.buffer.spectrum.frequency[1], 0.0);             // no frequency grid copied
  EXPECT_FALSE(s.status.history().join("\n").contains("Options"));  // no options read
  s.close();
}

// The recalculation's indicators show the processors as they stand: the compressor's mode label
// follows the hunting mode, and the equaliser LEDs follow each equaliser's on state.
TEST(CompressorSession, RecalculationShowsTheHuntingModeAndTheEqualisers) {
  Rig rig;
  Session& s = rig.session;
  const Label& mode = *s.model.findAs<Label>("LedlabelDSPcompressorstatus");
  const Led &left = *s.model.findAs<Led>("EQstatusL"), &right = *s.model.findAs<Led>("EQstatusR");
  for (const char* agc : {"AGC On", "AGC Off", "AGC On"}) {
    rig.click(QString("QELM Menu/DSP-Compressor Processor /") + agc);
    s.recalculation.RecalculateSuggestions();
    const bool hunting = s.compressor.mode() == HuntingMode::Hunting;
    EXPECT_EQ(hunting, QString(agc) == "AGC On") << agc;
    EXPECT_EQ(mode.text(), hunting ? "Hunting Mode" : "Record Mode.") << agc;
  }
  // The "EQ On" button toggles both equalisers and recalculates.
  for (int toggle = 0; toggle < 2; ++toggle) {
    s.eqProcessor.toggleEnabled();
    const bool on = s.transport.eqChain.eqLeft.isEnabled();
    EXPECT_EQ(s.transport.eqChain.eqRight.isEnabled(), on);
    EXPECT_EQ(left.isOn(), on) << toggle;
    EXPECT_EQ(right.isOn(), on) << toggle;
    EXPECT_EQ(left.colour(), on ? colours::lime() : colours::black()) << toggle;
  }
}

// The compressor's and loudness processor's status labels show the processing state: the pass a
// processor renders, idle when it returns or any chain stops. Writing a label changes nothing else.
TEST(CompressorSession, StatusLabelsFollowThePassesAndAnyStop) {
  Rig rig(true);
  Session& s = rig.session;
  const Label& compressorLabel = s.status.compressorStatusLabel();
  const Label& loudnessLabel = s.status.loudnessStatusLabel();
  const QString song = rig.at("song.wav");
  ASSERT_TRUE(test::writeWav(song, test::noise(0.3, 3)));
  ASSERT_TRUE(s.transport.compressor->loadFile(song, "load", "processing"));
  // The start returns while the pass is still running, so the labels can be read in their busy
  // state. Only the compressor's label changes; the loudness processor's stays idle.
  ASSERT_TRUE(s.renders.start(RenderKind::CompressorRecording));
  EXPECT_EQ(compressorLabel.text(), CompressorAgcView::modeText(s.compressor.mode()));
  EXPECT_EQ(loudnessLabel.text(), Status::loudnessIdleText());
  // Play and Pause belong to listening: the render keeps its chain, the status stays busy.
  const Control& state = s.model.require<Control>("AdvSmoothButtonStatus");
  // The caption is taken during the render and compared after Pause and Play, so any change those
  // two caused would show.
  const QString busy = state.caption();
  s.transport.compressor->pauseToggle();
  s.transport.compressor->play();
  EXPECT_TRUE(s.transport.compressor->rendering());
  EXPECT_EQ(state.caption(), busy);
  ASSERT_TRUE(rig.waitRenders());
  EXPECT_EQ(compressorLabel.text(), Status::compressorIdleText());
  EXPECT_TRUE(QFile::exists(s.processing.files.compressorRecordingOutput));

  ASSERT_TRUE(s.transport.loudness->loadFile(song, "load", "processing"));
  for (RenderKind kind : {RenderKind::LoudnessBalance, RenderKind::LoudnessGain}) {
    ASSERT_TRUE(s.renders.start(kind));
    // The label has to be read before the wait, since it returns to idle when the pass ends. The
    // trailing blank in "Loudness. " is part of the text.
    EXPECT_EQ(loudnessLabel.text(), kind == RenderKind::LoudnessBalance ? "Balancing." : "Loudness. ");
    ASSERT_TRUE(rig.waitRenders());
    EXPECT_EQ(loudnessLabel.text(), Status::loudnessIdleText());
  }

  // A label written by hand is only text; the next stop of any chain shows idle again.
  s.recalculation.RecalculateSuggestions();
  // The recalculation has written the mode on the label although no compressor pass runs, as the
  // next line confirms. Stopping the equaliser, a different chain, is then enough to bring the
  // idle text back.
  EXPECT_EQ(compressorLabel.text(), CompressorAgcView::modeText(s.compressor.mode()));
  EXPECT_FALSE(s.processing.running(Processor::Compressor));
  s.transport.eq->stop();
  EXPECT_EQ(compressorLabel.text(), Status::compressorIdleText());
}

TEST(CompressorSession, RendersWithoutAFileOrInterruptedByALayoutChange) {
  Rig rig(true);
  // With no file loaded, Record asks for one. The queued Cancel answers that dialog, so the
  // command ends with its message and starts no render.
  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Cancel, {}});
  rig.click("DSP-Compressor Player/Record");
  EXPECT_TRUE(rig.session.messenger.messages().contains("DSP-Compressor : Load an Audio File into the player first."));
  EXPECT_FALSE(rig.session.renders.active());
  // A layout change stops a running render; the user's file stays.
  const QString song = rig.at("long.wav");
  // The track is made long so that the render is still running when the layout changes.
  ASSERT_TRUE(test::writeWav(song, test::noise(0.3, 60)));
  ASSERT_TRUE(rig.session.transport.compressor->loadFile(song, "load", "processing"));
  ASSERT_TRUE(rig.session.renders.start(RenderKind::CompressorRecording));
  rig.set("ComboBox19", "QELM 3 MultiBand Compressor");
  // Read straight after the change, without processing events, so the stop has to happen within
  // the change itself. The wait that follows lets the interrupted render finish before the files
  // are looked at.
  EXPECT_FALSE(rig.session.transport.compressor->rendering());
  ASSERT_TRUE(rig.waitRenders());
  EXPECT_TRUE(QFile::exists(song));
  EXPECT_EQ(rig.session.compressorBands.shared.activeBands.load(), 3);
}

// The compressor recording is aligned with its input and as long as it: a click comes out at its
// own frame, for the as-built layout (the longest crossover) and a 2-band layout.
TEST(CompressorSession, TheRecordingIsAlignedWithItsInput) {
  for (const char* layout : {"QELM 8 MultiBand Compressor", "QELM 2 MultiBand Compressor"}) {
    SCOPED_TRACE(layout);
    Rig rig(true);
    rig.set("ComboBox19", layout);
    const QString song = rig.at("click.wav");
    test::Frames in = test::silence(3.0);
    const std::size_t at = 70001;
    in[2 * at] = in[2 * at + 1] = 16000;
    ASSERT_TRUE(test::writeWav(song, in));
    ASSERT_TRUE(rig.session.transport.compressor->loadFile(song, "load", "processing"));
    ASSERT_TRUE(rig.session.renders.start(RenderKind::CompressorRecording));
    ASSERT_TRUE(rig.waitRenders());
    test::Frames rec;
    ASSERT_TRUE(test::readWav(rig.session.renders.files.compressorRecordingOutput, rec));
    ASSERT_EQ(rec.size(), in.size());
    std::size_t loudest = 0;
    for (std::size_t i = 0; i < rec.size() / 2; ++i)
      if (std::abs(int(rec[2 * i])) > std::abs(int(rec[2 * loudest]))) loudest = i;
    EXPECT_EQ(loudest, at);
  }
}

// A generated track whose Source and Reference ask for compression: "Record All" hunts the
// thresholds and records; the recording's reduction is what the results grid reports.
TEST(CompressorSession, RecordAllHuntsThenRecordsWhatTheGridReports) {
  Rig rig(true);
  // The source is flat and the reference rippled, and this difference is what produces a
  // compression target.
  writeQlz(rig.at("src.qlz"), spectrumRecord("src.qlz", 0));
  writeQlz(rig.at("ref.qlz"), spectrumRecord("ref.qlz", 9));
  rig.session.slotCommands.LoadSourceFile(rig.at("src.qlz"));
  rig.session.slotCommands.LoadReferenceFile(rig.at("ref.qlz"));
  ASSERT_TRUE(rig.session.slots.sourceLoaded() && rig.session.slots.referenceLoaded());
  rig.set("ComboBox19", "QELM 2 MultiBand Compressor");
  // The target of band 1, left. Were it near 0, the hunt would have nothing to look for and the
  // later checks would say nothing.
  const float target = rig.session.compressorSuggestion.table[1][CLeft];
  ASSERT_GT(target, 0.5f) << "the pair should ask for compression";
  const QString song = rig.at("tone.wav");
  ASSERT_TRUE(test::writeWav(song, test::sine(1000, 0.8, 12)));

  QString out, err;
  QTextStream o(&out), e(&err);
  Automation a(rig.session, rig.dialogs, o, e);
  a.idleTimeoutSeconds = 300;
  // Loading and recording are separate steps with a wait between them, because "Record All" needs
  // the loaded file. The second wait covers both the hunting and the recording pass.
  const int rc = a.run("answer open " + song +
                       "\nclick \"DSP-Compressor Player/Load Audio File\"\nwait idle\n"
                       "click \"DSP-Compressor Player/Record All\"\nwait idle\nprint-messages\n");
  // The text streams buffer their output, so they are flushed before the strings are read for a
  // failure message.
  o.flush();
  e.flush();
  ASSERT_EQ(rc, 0) << err.toStdString() << out.toStdString();
  ASSERT_TRUE(rig.waitRenders());

  const QString recording = rig.session.renders.files.compressorRecordingOutput;
  ASSERT_TRUE(recording.endsWith("tone_C.wav")) << recording.toStdString();
  test::Frames in, rec;
  ASSERT_TRUE(test::readWav(song, in));
  ASSERT_TRUE(test::readWav(recording, rec));
  // The recording must neither lose nor add samples. The equal length also lets one index run over
  // both files in the loop below.
  ASSERT_EQ(rec.size(), in.size());
  int peakIn = 0, peakOut = 0;
  const std::size_t settled = in.size() / 2;  // past the attack
  for (std::size_t i = settled; i < in.size(); ++i) {
    // Samples are widened to int before abs, so that -32768 has a positive counterpart.
    peakIn = std::max(peakIn, std::abs(int(in[i])));
    peakOut = std::max(peakOut, std::abs(int(rec[i])));
  }
  EXPECT_LT(peakOut, 32767);
  // The band filter passes the tone at -0.2 dB; what is left is the band's reduction.
  const double measured = std::fabs(dbOf(peakIn)) + 0.2 - std::fabs(dbOf(peakOut));
  const CompressorReadout& results = rig.session.compressor.results();
  // A clear reduction is required first, because the comparison below would also hold if nothing
  // had been compressed and both figures were about 0.
  EXPECT_LT(results.bands[1][0].average, -0.2f);
  EXPECT_NEAR(measured, results.bands[1][0].average, 0.5);
  const StringGrid& grid = *rig.session.model.findAs<StringGrid>("StringGrid8");
  bool ok = false;
  // The grid is read as text, column first and then row. The ok flag is checked as well, so that
  // text which is no number cannot pass for a value.
  EXPECT_NEAR(parseNumber(grid.cell(11, 1), &ok), results.bands[1][0].average, 0.3) << grid.cell(11, 1).toStdString();
  EXPECT_TRUE(ok);
  const QString history = rig.session.status.history().join("\n");
  for (const char* text : {"DSP-Compressor : ** Hunting Start **", "DSP-Compressor : Hunting Return Finished.",
                           "DSP-Compressor : ** Recording **", "DSP-Compressor : Record Return Finished."})
    EXPECT_TRUE(history.contains(text)) << text;
}
