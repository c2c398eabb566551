/*
 * Exercises the EQ and loudness renders, the transport and the EQ's overflow hunting through a
 * RenderRig, and checks the files, control states, status history and recorded converter calls
 * they leave. A typical test builds a rig, writes a synthetic tone to a second temporary folder,
 * loads it into a chain and then starts a render, either directly or by calling react() on the
 * control a user would click. The work is asynchronous, so waitRenders() has to come between the
 * start and the reading of results. Rig and folders belong to one test or one loop case, so
 * outputs cannot carry over between them.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/control_names.h"
#include "core/numbers.h"
#include "render_rig.h"

using namespace qelm;
using namespace qelm::test;

// The name is cut by length, not at the dot: "/m/song.flac" loses "flac" and keeps its dot, giving
// "/m/song._EQ.wav", while a ".wav" source loses the whole extension. Suffixes pile up as one
// processor's output becomes the next one's source, and the "x" forms keep a hunting output apart
// from its recording.
TEST(Renders, OutputNamesDropTheLastFourCharacters) {
  struct Case {
    const char* source;
    RenderKind kind;
    const char* output;
  } cases[] = {
      {"/m/song.flac", RenderKind::EqRecording, "/m/song._EQ.wav"},
      {"/q/Temp/song.wav", RenderKind::EqRecording, "/q/Temp/song_EQ.wav"},
      {"/q/Temp/song.wav", RenderKind::EqHunting, "/q/Temp/song_EQx.wav"},
      {"/q/Temp/song_EQ.wav", RenderKind::CompressorHunting, "/q/Temp/song_EQ_Cx.wav"},
      {"/q/Temp/song_EQ.wav", RenderKind::CompressorRecording, "/q/Temp/song_EQ_C.wav"},
      {"/q/Temp/song_C.wav", RenderKind::LoudnessBalance, "/q/Temp/song_C_B.wav"},
      {"/q/Temp/song_B.wav", RenderKind::LoudnessGain, "/q/Temp/song_B_L.wav"},
  };
  for (const Case& c : cases) EXPECT_EQ(RenderRunner::outputName(c.source, c.kind), c.output) << c.source;
  // The working copy moves to the given folder and gets a lower-case ".wav" whatever the case of
  // the source extension. A file of an unsupported type yields an empty name, which callers can
  // test for.
  EXPECT_EQ(ChainTransport::workingCopyName("/q/Temp", "/m/Song.FLAC"), "/q/Temp/Song.wav");
  EXPECT_EQ(ChainTransport::workingCopyName("/q/Temp", "/m/notes.txt"), "");
}

TEST(EqHunting, RewindArithmeticAndFaderTexts) {
  // The rewind goes to four fifths of the position, rounded to the nearest whole: 3 gives 2.4 and
  // so 2, while 1 gives 0.8 and so stays 1. Truncation would send 1 to 0.
  for (auto [p, expected] : std::vector<std::pair<int, int>>{{400, 320}, {1, 1}, {0, 0}, {1000, 800}, {3, 2}})
    EXPECT_EQ(EqProcessor::rewindPosition(p), expected) << p;
  RenderRig rig;
  // Fader positions are offset by 16383 to make the chain's volume: -4780 becomes 11603, and 11603
  // / 16383 is about 0.708, an amplitude ratio of -3.0 dB.
  rig.eq.setFaders(-4780);
  EXPECT_EQ(rig.eq.inputGainLeftDb.text(), "-3.0");
  EXPECT_EQ(rig.eq.inputGainRightDb.text(), "-3.0");
  EXPECT_EQ(rig.transport.eqChain.inputGainLeft.volume(), -4780 + 16383);
  // At the top of the range a further step up has to leave the fader where it is.
  rig.eq.setFaders(16383);
  rig.eq.faderStep(EqProcessor::kFaderStep);
  EXPECT_EQ(rig.eq.inputGainLeft.position(), 16383);
  // Starting from 0 makes the result the bare step, so this also pins kFaderStep to 184 positions.
  rig.eq.setFaders(0);
  rig.eq.faderStep(-EqProcessor::kFaderStep);
  EXPECT_EQ(rig.eq.inputGainRight.position(), -184);
}

// Calls HuntingStep() by hand with overflow indicators set beforehand, so that its decisions can
// be checked without audio. The cases build on one another: fader and seek positions carry over
// from one to the next, so inserting or reordering a step changes the numbers expected later.
TEST(EqHunting, StepLatchesLowersBothFadersAndRewindsOnlyWhileHunting) {
  RenderRig rig;
  ChainTransport& t = *rig.transport.eq;
  // Listening: an overflow on the right lowers both faders one step, no rewind.
  rig.eq.setFaders(0);
  t.seekPosition = 400;
  t.current[1].set(true);
  rig.eq.HuntingStep();
  EXPECT_EQ(rig.eq.inputGainLeft.position(), -833);
  EXPECT_EQ(rig.eq.inputGainRight.position(), -833);
  // An overflow answered by lowering the gain is consumed: the current indicator is cleared and
  // nothing is latched. Only the run indicator keeps the record that it happened.
  EXPECT_FALSE(t.current[1].isRed());
  EXPECT_FALSE(t.latched[1].isRed());
  EXPECT_TRUE(t.run[1].isRed());
  EXPECT_EQ(t.seekPosition.load(), 400);
  // Hunting: the same overflow rewinds by a fifth.
  rig.processing.setPass(Processor::Eq, RenderPass::Hunting);
  EXPECT_EQ(rig.eq.modeLabel.text(), "Hunting. ");
  t.current[0].set(true);
  rig.eq.HuntingStep();
  // A second step of 833 on top of the first gives -1666, and the seek position goes from 400 to
  // 320.
  EXPECT_EQ(rig.eq.inputGainLeft.position(), -1666);
  EXPECT_EQ(t.seekPosition.load(), 320);
  EXPECT_EQ(rig.model.findAs<TrackBar>("SLposition1")->position(), 320);
  // The status label only shows the pass: writing it changes nothing.
  rig.processing.setPass(Processor::Eq, RenderPass::None);
  rig.eq.modeLabel.setText("Hunting. ");
  EXPECT_EQ(rig.processing.pass(Processor::Eq), RenderPass::None);
  rig.processing.setPass(Processor::Eq, RenderPass::Recording);
  EXPECT_EQ(rig.eq.modeLabel.text(), "Record.  ");
  rig.processing.setPass(Processor::Eq, RenderPass::None);
  EXPECT_EQ(rig.eq.modeLabel.text(), "Idle.    ");
  rig.eq.modeLabel.setText("Hunting. ");
  // The label still reads "Hunting. " here while the pass is None, so an unchanged seek position
  // proves that the step follows the processing state and not the text. With the play option off
  // the overflow is not answered by lowering, so it is latched instead.
  rig.eq.autoLowerGainPlay.setChecked(false);
  t.current[0].set(true);
  rig.eq.HuntingStep();
  EXPECT_EQ(t.seekPosition.load(), 320) << "no rewind outside hunting";
  EXPECT_TRUE(t.latched[0].isRed());
  // The latch is cleared by hand because the next case checks the same indicator and would
  // otherwise pass on this leftover.
  t.latched[0].set(false);
  rig.eq.autoLowerGainPlay.setChecked(true);
  rig.processing.setPass(Processor::Eq, RenderPass::Hunting);
  // Neither option: the overflow is latched and stays.
  rig.eq.autoLowerGain.setChecked(false);
  rig.eq.autoLowerGainPlay.setChecked(false);
  t.current[0].set(true);
  rig.eq.HuntingStep();
  // The fader has not moved since the hunting step above, which also shows that the listening step
  // with its option off left it alone.
  EXPECT_EQ(rig.eq.inputGainLeft.position(), -1666);
  EXPECT_TRUE(t.latched[0].isRed());
  // Lowering stops at the fader's minimum.
  rig.eq.autoLowerGainPlay.setChecked(true);
  // One step of 833 from -16000 would reach -16833; the fader has to stop at -16383, where
  // position + 16383 makes a volume of 0 and not a negative one.
  rig.eq.setFaders(-16000);
  t.current[0].set(true);
  rig.eq.HuntingStep();
  EXPECT_EQ(rig.eq.inputGainLeft.position(), -16383);
  QCoreApplication::processEvents();
  EXPECT_TRUE(rig.status.history().join("\n").contains("DSP-EQ : Hunting - Lower and Rewind -20% for Overflow Retry."));
}

TEST(Renders, WithoutAFileTheRenderShowsItsMessageAndStartsNothing) {
  RenderRig rig;
  // The scripted Cancel answers the request for a file, so the render has no source to work on.
  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Cancel, {}});
  EXPECT_FALSE(rig.renders.start(RenderKind::EqRecording));
  EXPECT_TRUE(rig.messenger.messages().contains("DSP-EQ Process : Load an Audio File into the player first."));
  EXPECT_FALSE(rig.renders.active());
  // A refused start must also leave the run state idle, or later commands would find it busy.
  EXPECT_FALSE(rig.status.run.busy());
  EXPECT_FALSE(rig.renders.start(RenderKind::LoudnessGain));
  EXPECT_TRUE(rig.messenger.messages().contains("DSP-EQ Loudness Gain : Load an Audio File into the player first."));
}

namespace {
// An 8-second 1 kHz tone at 0.9 of full scale into the EQ player, with a 6 dB boost around it: it
// overflows until the hunting lowers the gain.
// A tone of `seconds` written to `song` and loaded into the chain of `t`.
bool loadTone(ChainTransport& t, const QString& song, double amplitude, double seconds) {
  // The load is attempted only if the file was written, so a single false covers both failures.
  return writeWav(song, sine(440, amplitude, seconds)) && t.loadFile(song, "load", "processing");
}

// The boost of 6 dB roughly doubles the 0.9 tone to about 1.8 times full scale. Both channels get
// the same filter because both carry the tone.
bool loadOverflowingSong(RenderRig& rig, const QString& song) {
  if (!writeWav(song, sine(1000, 0.9, 8))) return false;
  for (FftEqualiser* e : {&rig.transport.eqChain.eqLeft, &rig.transport.eqChain.eqRight})
    e->setFilters({{true, 6, 1250, 800}});
  // Normalising is switched off before the load so that the tone's level is the one the test
  // chose.
  rig.transport.eq->normaliseBox.setChecked(false);
  return rig.transport.eq->loadFile(song, "load", "processing");
}
}  // namespace

// Runs the whole automatic sequence from its button: hunting passes lower the faders until the
// boosted tone fits, then the recording and its finishing follow. One wait covers it all, because
// waitRenders() also waits for the sequence to switch off between renders.
TEST(Renders, AutoRecordHuntsAnOverflowDownAndRecordsWithoutClipping) {
  RenderRig rig;
  QTemporaryDir music;
  ASSERT_TRUE(loadOverflowingSong(rig, music.filePath("song.wav")));
  rig.model.findByCaption("DSP-EQ Player/Auto Record EQ").front()->react();
  ASSERT_TRUE(rig.waitRenders());

  // Both faders went down together, in whole steps.
  const int l = rig.eq.inputGainLeft.position();
  // Five steps leave a volume of 12218 out of 16383, about 0.746; times 1.8 that is still about
  // 1.34 of full scale, so the hunting must go further than five.
  EXPECT_LT(l, -5 * 833);
  EXPECT_EQ(l, rig.eq.inputGainRight.position());
  // The faders start at 0 and move only in steps of 833, so a remainder would mean that something
  // else moved them.
  EXPECT_EQ(l % 833, 0);
  const QString temp = rig.folder.temp();
  Frames out;
  ASSERT_TRUE(readWav(temp + "/song_EQ.wav", out));
  // Hunting rewinds within the file, yet the recording has to run from the start to the end; the
  // equal sample count shows that nothing was skipped or repeated.
  EXPECT_EQ(out.size(), sine(1000, 0.9, 8).size());
  int peak = 0;
  for (Sample s : out) peak = std::max(peak, std::abs(int(s)));
  // The upper bound keeps the peak short of the 16-bit limit of 32767, and the lower bound catches
  // a gain that was lowered far more than needed.
  EXPECT_LE(peak, 32765);
  EXPECT_GT(peak, 20000);
  // The hunting output and the working copies are gone; the forced finishing reached the output folder.
  EXPECT_FALSE(QFile::exists(temp + "/song_EQx.wav"));
  EXPECT_FALSE(QFile::exists(temp + "/song_sc.wav"));
  for (const char* f : {"song_EQ.mp3", "song_EQ_16b.wav", "song_EQ_32b.wav"})
    EXPECT_TRUE(QFile::exists(music.filePath(f))) << f;
  // The rig writes a call as kind, source, destination, normalise flag and extension, with the bit
  // depth before the extension for WAV. The 0 here means that the finished recording is not
  // normalised again.
  EXPECT_TRUE(rig.calls.contains("mp3 song_EQ.wav song_EQ.mp3 0 .wav"));
  // The 32-bit file is made from the lossless recording itself, not from the MP3.
  EXPECT_TRUE(rig.calls.contains("wav song_EQ.wav song_EQ_32b.wav 0 32 .wav"));
  const QString history = rig.status.history().join("\n");
  for (const char* text :
       {"DSP-EQ : ** Hunting Start **", "DSP-EQ : Hunting - Lowering Gain for Overflows.",
        "DSP-EQ : Hunting Return Finished.", "DSP-EQ Process : ** Recording **", "DSP-EQ : Process Return Finished."})
    EXPECT_TRUE(history.contains(text)) << text;
  EXPECT_EQ(rig.eq.modeLabel.text(), "Idle.    ");
  // The forcing of the finishing belongs to one run; left set, it would add finishing files to a
  // later menu recording.
  EXPECT_FALSE(rig.renders.eqState().force);
}

// The menu recording has to come first: the button's run leaves the finishing files in the same
// music folder, and the check that they are absent would then fail.
TEST(Renders, RecordButtonForcesTheFinishingAndTheMenuDoesNot) {
  RenderRig rig;
  QTemporaryDir music;
  const QString song = music.filePath("song.wav");
  ASSERT_TRUE(loadTone(*rig.transport.eq, song, 0.3, 1.5));
  rig.model.findByCaption("QELM Menu/DSP-EQ Processor /Record to File").front()->react();
  ASSERT_TRUE(rig.waitRenders());
  EXPECT_TRUE(QFile::exists(rig.folder.temp() + "/song_EQ.wav"));
  EXPECT_FALSE(QFile::exists(music.filePath("song_EQ_16b.wav")));

  rig.calls.clear();
  ASSERT_TRUE(rig.transport.eq->loadFile(song, "load", "processing"));
  rig.model.findByCaption("DSP-EQ Player/Record").front()->react();
  ASSERT_TRUE(rig.waitRenders());
  for (const char* f : {"song_EQ.mp3", "song_EQ_16b.wav", "song_EQ_32b.wav"})
    EXPECT_TRUE(QFile::exists(music.filePath(f))) << f;
}

// Follows the file names through the chain: mix.wav becomes mix_B.wav, and the gain pass takes
// that as its source, giving mix_B_L.wav.
TEST(Renders, LoudnessSequenceRunsBalanceThenGainOnTheBalanceOutput) {
  RenderRig rig;
  QTemporaryDir music;
  const QString song = music.filePath("mix.wav");
  ASSERT_TRUE(loadTone(*rig.transport.loudness, song, 0.3, 1.0));
  rig.renders.runSequence(Processor::Loudness);
  // waitRenders() watches the EQ sequence only, so it could return in the gap between the balance
  // and the gain render. This wait watches the loudness sequence instead, and the check after it
  // catches a timeout.
  waitUntil([&] { return !rig.renders.active() && rig.renders.loudnessState().sequence == AutoSequence::Off; });
  EXPECT_EQ(rig.renders.loudnessState().sequence, AutoSequence::Off);
  EXPECT_TRUE(rig.renders.files.balanceOutput.endsWith("/Temp/mix_B.wav"));
  EXPECT_TRUE(rig.renders.files.gainOutput.endsWith("/Temp/mix_B_L.wav"));
  EXPECT_TRUE(QFile::exists(rig.renders.files.gainOutput));
}

TEST(Transport, PlayWithoutDeviceSaysSoAndSeekTimerKeepsItsRange) {
  RenderRig rig;
  if (rig.devices.count() > 0) GTEST_SKIP() << "a sound device is present";
  QTemporaryDir music;
  const QString song = music.filePath("song.wav");
  ASSERT_TRUE(writeWav(song, sine(440, 0.3, 2)));
  // Nothing is loaded yet, so play() asks for a file. The missing device is reported, but the
  // chosen file stays loaded.
  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Open, song});
  rig.transport.eq->play();
  EXPECT_TRUE(rig.messenger.messages().contains("Cannot Play, No Soundcard Device Installed."));
  EXPECT_TRUE(rig.transport.eq->loaded());
  EXPECT_EQ(rig.transport.eq->durationLabel.text(), "0 Minutes : 2 Seconds.");
  ChainTransport& t = *rig.transport.eq;
  // Positions run from 0 to 1000 over the file. Two ticks up from 999 must stop at 1000, which
  // puts the reader at the end: 2 s at 44100 frames per second is 88200.
  t.seekTo(999);
  t.seekDirection = 1;
  t.seekTick();
  t.seekTick();
  EXPECT_EQ(t.seekPosition.load(), 1000);
  EXPECT_EQ(rig.transport.eqChain.readerLeft.positionFrames(), 88200);
  // The same at the lower end: two ticks down from 1 stop at 0 and never go negative.
  t.seekTo(1);
  t.seekDirection = -1;
  t.seekTick();
  t.seekTick();
  EXPECT_EQ(t.seekPosition.load(), 0);
}

TEST(Renders, WindowTitleNamesTheFileOnlyWhenAskedAndReturnsResetIt) {
  RenderRig rig;
  QTemporaryDir music;
  const QString song = music.filePath("song.wav");
  ASSERT_TRUE(writeWav(song, sine(440, 0.3, 1.0)));
  PageControl& main = rig.model.mainTab();
  ASSERT_TRUE(rig.transport.eq->loadFile(song, "load", "processing"));
  EXPECT_EQ(main.windowTitle(), "QELM Sonvarra");

  // The file is loaded again because the title is set by the load; ticking the box comes first so
  // that this load sees it.
  rig.model.findAs<CheckBox>("ShowAudioFilename1")->setChecked(true);
  ASSERT_TRUE(rig.transport.eq->loadFile(song, "load", "processing"));
  EXPECT_EQ(main.windowTitle(), "QELM Sonvarra -" + song);
  // A render ends before the test can look at its title, so the changes are collected as they
  // come. The changed signal is not specific to the title, hence the test that drops repeats.
  QStringList titles;
  QObject::connect(&main, &Control::changed, [&] {
    if (titles.isEmpty() || titles.last() != main.windowTitle()) titles << main.windowTitle();
  });
  ASSERT_TRUE(rig.renders.start(RenderKind::EqHunting));
  ASSERT_TRUE(rig.waitRenders());
  // Hunting names its source; the return puts the plain title back.
  ASSERT_GE(titles.size(), 2);
  EXPECT_TRUE(titles[0].startsWith("QELM Sonvarra - /") && titles[0].endsWith("/song.wav")) << titles[0].toStdString();
  // The title after a render ends in a space, unlike the one after a plain load, so the two
  // comparisons are not interchangeable.
  EXPECT_EQ(main.windowTitle(), "QELM Sonvarra ");
}

// The chart is filled by HuntingStep() only when the realtime option is on and a Reference is
// loaded; the suggestion needs its own option as well. The test adds one condition at a time and
// runs pending events before looking at the points.
TEST(EqHunting, RealtimeChartShowsBandGainsAndTheSuggestionWhenAsked) {
  RenderRig rig;
  rig.layout.SelectBandLayout();
  const int bands = rig.layout.bandCount;
  ASSERT_GT(bands, 0);
  rig.layout.eqLeft.items[3].gainDb = 4.5;
  // The sides get opposite signs so that a mix-up would show: band 5 is 1.25 on the left and -1.25
  // on the right, and series 3 is expected to hold the right one.
  for (int k = 0; k <= bands; ++k) {
    rig.suggested.left[std::size_t(k)] = 0.25f * float(k);
    rig.suggested.right[std::size_t(k)] = -0.25f * float(k);
  }
  Chart& chart = rig.eq.realtimeChart;

  rig.eq.HuntingStep();  // the realtime option is off
  QCoreApplication::processEvents();
  EXPECT_TRUE(chart.series(0).points.isEmpty());

  rig.eq.realtime.setChecked(true);
  rig.eq.HuntingStep();  // no Reference loaded
  QCoreApplication::processEvents();
  EXPECT_TRUE(chart.series(0).points.isEmpty());

  rig.processing.setReferenceLoaded(true);
  rig.eq.HuntingStep();
  QCoreApplication::processEvents();
  // The chart has one point more than bandCount, as band indexes run from 0 to bandCount
  // inclusive.
  ASSERT_EQ(chart.series(0).points.size(), bands + 1);
  EXPECT_EQ(chart.series(0).points[3].y, 4.5);
  EXPECT_TRUE(chart.series(2).points.isEmpty());
  // Band centres rise along the axis.
  for (int k = 1; k <= bands; ++k) EXPECT_GT(chart.series(0).points[k].x, chart.series(0).points[k - 1].x);

  rig.eq.realtimeSuggestion.setChecked(true);
  rig.eq.HuntingStep();
  QCoreApplication::processEvents();
  ASSERT_EQ(chart.series(3).points.size(), bands + 1);
  EXPECT_DOUBLE_EQ(chart.series(3).points[5].y, -1.25);
}

TEST(Renders, MetersMoveDuringARenderAndDropWhenTheChainStops) {
  RenderRig rig;
  QTemporaryDir music;
  const QString song = music.filePath("song.wav");
  ASSERT_TRUE(loadTone(*rig.transport.eq, song, 0.5, 2.0));
  ProgressBar& level = *rig.model.findAs<ProgressBar>("Ll1");
  Spectrogram& spectrogram = *rig.model.findAs<Spectrogram>("MMSpectrogram1");
  // The meters fall back when the chain stops, so their highest values must be caught while the
  // render runs. The counters are atomic so that the handlers may run on a thread other than the
  // one reading them.
  std::atomic<int> highest{0}, columns{0};
  // Direct connections: the render thread reports every refresh.
  QObject::connect(&level, &Control::changed, [&] { highest = std::max(highest.load(), level.position()); });
  QObject::connect(&spectrogram, &Control::changed,
                   [&] { columns = std::max(columns.load(), int(spectrogram.columns().size())); });
  ASSERT_TRUE(rig.renders.start(RenderKind::EqRecording));
  ASSERT_TRUE(rig.waitRenders());
  EXPECT_GE(highest.load(), 45);
  EXPECT_GE(columns.load(), 1);
  // After the wait these read the state once the chain has stopped: an empty meter and no
  // spectrogram columns.
  EXPECT_EQ(level.position(), 0);
  EXPECT_TRUE(spectrogram.columns().isEmpty());
}

TEST(Playback, PlaysThroughASoundDeviceWithMovingMetersToTheEnd) {
  RenderRig rig;
  if (rig.devices.count() == 0) {
    // With the variable set, a machine that is meant to have a device fails here; otherwise a
    // missing device would hide as a skipped test.
    if (qEnvironmentVariableIsSet("QELM_EXPECT_SOUND_DEVICE")) FAIL() << "the sound server shows no device";
    GTEST_SKIP() << "no sound device";
  }
  QTemporaryDir music;
  const QString song = music.filePath("song.wav");
  ASSERT_TRUE(writeWav(song, sine(440, 0.5, 1.0)));
  ChainTransport& t = *rig.transport.eq;
  ASSERT_TRUE(t.loadFile(song, "load", "processing"));
  ProgressBar& level = *rig.model.findAs<ProgressBar>("Ll1");
  TrackBar& slider = *rig.model.findAs<TrackBar>("SLposition");
  std::atomic<int> highest{0}, furthest{0};
  QObject::connect(&level, &Control::changed, [&] { highest = std::max(highest.load(), level.position()); });
  QObject::connect(&slider, &Control::changed, [&] { furthest = std::max(furthest.load(), slider.position()); });
  // The counts are taken before playback and compared afterwards, so changes or reads counted
  // earlier do not matter.
  const int offMainThread = Control::changesOffMainThread(), readsOffMain = Control::readsOffMainThread();
  t.play();
  EXPECT_FALSE(rig.messenger.messages().contains("Cannot Play, No Soundcard Device Installed."));
  EXPECT_TRUE(t.playing());
  // The sound card pulls the chain; the end of the file stops it.
  waitUntil([&] { return !t.playing(); }, 10000);
  EXPECT_FALSE(t.playing());
  EXPECT_GE(highest.load(), 45);
  // Catches a position slider that stays put or stops early: on a scale of 1000 it must have
  // passed the middle.
  EXPECT_GT(furthest.load(), 500);
  EXPECT_EQ(Control::changesOffMainThread(), offMainThread) << "the sound card's pull changes no control";
  EXPECT_EQ(Control::readsOffMainThread(), readsOffMain) << "nor reads one";
  // The audio the sound server still holds plays out before the sink is released.
  WaveOut& out = rig.transport.output.soundOut;
  EXPECT_TRUE(out.isDraining());
  waitUntil([&] { return !out.isDraining(); }, 5000);
  EXPECT_FALSE(out.isDraining());
  // Objects handed to deleteLater() wait for a deferred-delete event, which is delivered here
  // while the rig still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Renders, ABurstInTheLastSecondIsHuntedBeforeTheRecording) {
  RenderRig rig;
  QTemporaryDir music;
  const QString song = music.filePath("burst.wav");
  // A quiet tone, then a full-scale burst in the last 60 ms. The control step runs after each
  // 45056 frames; the last one at 135168 leaves 19182 frames that only the end-of-file step sees.
  Frames frames = sine(1000, 0.2, 3.44);
  // The quiet part is 151704 frames long, so the burst starts after the last periodic step at
  // 135168. At 0.2 the tone stays well below full scale even when doubled, so the burst alone can
  // overflow.
  const Frames burst = sine(1000, 0.99, 0.06);
  frames.insert(frames.end(), burst.begin(), burst.end());
  ASSERT_TRUE(writeWav(song, frames));
  for (FftEqualiser* e : {&rig.transport.eqChain.eqLeft, &rig.transport.eqChain.eqRight})
    e->setFilters({{true, 6, 1250, 800}});
  rig.transport.eq->normaliseBox.setChecked(false);
  ASSERT_TRUE(rig.transport.eq->loadFile(song, "load", "processing"));
  rig.model.findByCaption("DSP-EQ Player/Auto Record EQ").front()->react();
  ASSERT_TRUE(rig.waitRenders());
  Frames out;
  ASSERT_TRUE(readWav(rig.folder.temp() + "/burst_EQ.wav", out));
  ASSERT_EQ(out.size(), frames.size());
  int clipped = 0;
  // Widening to int first lets std::abs handle -32768, whose magnitude does not fit a 16-bit
  // sample.
  for (Sample s : out) clipped += std::abs(int(s)) >= 32767 ? 1 : 0;
  EXPECT_EQ(clipped, 0);
  // A lowered fader shows that the hunting noticed the burst, and that the clean output is not due
  // to a level that was low enough anyway.
  EXPECT_LT(rig.eq.inputGainLeft.position(), 0);
}

// A hunting pass keeps no audio: it pulls the whole file but writes no hunting output, so even a
// run that rewinds costs no disk; the recording that follows is written whole.
TEST(Renders, AHuntingPassWritesNoAudio) {
  RenderRig rig;
  QTemporaryDir music;
  const QString song = music.filePath("song.wav");
  ASSERT_TRUE(loadTone(*rig.transport.eq, song, 0.3, 2.0));
  ASSERT_TRUE(rig.renders.start(RenderKind::EqHunting));
  // The output name is read after start(), which sets it for this pass.
  const QString hunting = rig.renders.files.huntingOutput;
  ASSERT_FALSE(hunting.isEmpty());
  bool seen = false;
  waitUntil([&] {
    // Looking at every poll, and for hidden files and other names containing EQx too, catches a
    // temporary file that a single look after the pass would miss.
    seen = seen || QFileInfo::exists(hunting) ||
           !QDir(QFileInfo(hunting).absolutePath()).entryList({"*EQx*"}, QDir::Files | QDir::Hidden).isEmpty();
    return !rig.renders.active();
  });
  ASSERT_FALSE(rig.renders.active());
  EXPECT_FALSE(seen) << hunting.toStdString();
  // The frame count advances although no file is made, which shows that the pass pulled the file
  // to within 1024 frames of its 88200.
  EXPECT_GT(rig.transport.output.recordingFile.framesWritten(), 2 * 44100 - 1024);
  ASSERT_TRUE(rig.renders.start(RenderKind::EqRecording));
  ASSERT_TRUE(rig.waitRenders());
  Frames out;
  ASSERT_TRUE(readWav(rig.renders.files.eqRecordingOutput, out));
  EXPECT_EQ(out.size(), std::size_t(2 * 2 * 44100));
}

// Whichever command stops the hunting pass, the sequence must not go on to record: no recording,
// no finishing files, no recording entry in the history, and the progress bars back at 0.
TEST(Renders, AUserStopDuringTheHuntingPassEndsTheAutomaticSequence) {
  struct Case {
    const char* name;
    std::function<void(RenderRig&)> stop;
  };
  const std::vector<Case> cases = {
      {"page Stop", [](RenderRig& r) { r.transport.eq->userStopCommand(); }},
      {"Stop All", [](RenderRig& r) { r.transport.stopAll(); }},
      {"analysis page Stop", [](RenderRig& r) { r.transport.stopPlayers(); }},
  };
  for (const Case& c : cases) {
    RenderRig rig;
    QTemporaryDir music;
    const QString song = music.filePath("song.wav");
    // Twenty seconds of audio keep the hunting pass running long enough for the stop to land
    // inside it.
    ASSERT_TRUE(writeWav(song, sine(440, 0.5, 20)));
    rig.transport.eq->normaliseBox.setChecked(false);
    ASSERT_TRUE(rig.transport.eq->loadFile(song, "load", "processing"));
    rig.model.findByCaption("DSP-EQ Player/Auto Record EQ").front()->react();
    // Confirms that the stop really meets a hunting pass; otherwise the missing outputs would
    // prove nothing.
    ASSERT_TRUE(rig.processing.pass(Processor::Eq) == RenderPass::Hunting) << c.name;
    c.stop(rig);
    ASSERT_TRUE(rig.waitRenders()) << c.name;
    EXPECT_FALSE(QFile::exists(rig.folder.temp() + "/song_EQ.wav")) << c.name;
    for (const char* f : {"song_EQ.mp3", "song_EQ_16b.wav", "song_EQ_32b.wav"})
      EXPECT_FALSE(QFile::exists(music.filePath(f))) << c.name << " " << f;
    EXPECT_FALSE(rig.status.history().join("\n").contains("DSP-EQ Process : ** Recording **")) << c.name;
    for (const char* bar : {"Progressbar2", "Masterprogressbar", "MasterProgressBar2"})
      if (auto* p = rig.model.findAs<ProgressBar>(bar)) {
        EXPECT_EQ(p->position(), 0) << c.name << " " << bar;
      }
  }
}

TEST(Renders, AStopDuringARecordingMakesNoFinishingOutputs) {
  RenderRig rig;
  QTemporaryDir music;
  const QString song = music.filePath("song.wav");
  ASSERT_TRUE(loadTone(*rig.transport.eq, song, 0.3, 20));
  // This button forces the finishing, so the absence of its files below is the effect of the stop.
  rig.model.findByCaption("DSP-EQ Player/Record").front()->react();
  rig.transport.eq->userStopCommand();
  ASSERT_TRUE(rig.waitRenders());
  for (const char* f : {"song_EQ.mp3", "song_EQ_16b.wav", "song_EQ_32b.wav"})
    EXPECT_FALSE(QFile::exists(music.filePath(f))) << f;
  // The next render is not affected by the earlier stop.
  ASSERT_TRUE(rig.transport.eq->loadFile(song, "load", "processing"));
  rig.model.findByCaption("DSP-EQ Player/Record").front()->react();
  ASSERT_TRUE(rig.waitRenders());
  EXPECT_TRUE(QFile::exists(music.filePath("song_EQ_16b.wav")));
}

TEST(Transport, ClicksOnLevelBarsAndScopesClearTheIndicatorsAndTheMessageHasItsTitle) {
  RenderRig rig;
  ChainTransport& t = *rig.transport.eq;
  for (const char* name : {"Ll1", "MMOscope2"}) {
    // Different kinds of indicator on different sides are set, so one click has to clear more than
    // the channel it belongs to.
    t.current[0].set(true);
    t.latched[1].set(true);
    rig.model.find(name)->react();
    EXPECT_FALSE(t.current[0].isRed()) << name;
    EXPECT_FALSE(t.latched[1].isRed()) << name;
  }
  if (rig.devices.count() == 0) {
    // Without a device, play() is given a Cancel for its file request, and the last message shown
    // must carry the error title.
    rig.dialogs.queue({ScriptedDialogs::AnswerKind::Cancel, {}});
    t.play();
    ASSERT_FALSE(rig.messenger.titles().isEmpty());
    EXPECT_EQ(rig.messenger.titles().back(), "QELM Error");
  }
  // The EQ menu's own load command.
  rig.dialogs.queue({ScriptedDialogs::AnswerKind::Cancel, {}});
  rig.model.findByCaption("QELM Menu/DSP-EQ Processor /Load Audio File").front()->react();
  EXPECT_TRUE(rig.status.history().join("\n").contains("DSP-EQ : Load File."));
}

// The render thread measures and hunts; the controls change only on the main thread, and what the
// steps measured (lowered faders, the run indicators, progress, the time) still reaches them.
TEST(Renders, TheRenderThreadLeavesTheControlsToTheMainThread) {
  RenderRig rig;
  QTemporaryDir music;
  ASSERT_TRUE(loadOverflowingSong(rig, music.filePath("song.wav")));
  ProgressBar& progress = rig.model.require<ProgressBar>(names::kProgressbar2);
  Label& seconds = *rig.transport.eq->timePanels[2];
  // These maxima are plain ints, unlike the atomics of the meter tests, which fits only because
  // the controls change on the main thread, as the counters below verify.
  int furthest = 0;
  int latestSecond = 0;
  QObject::connect(&progress, &Control::changed, [&] { furthest = std::max(furthest, progress.position()); });
  QObject::connect(&seconds, &Control::changed, [&] { latestSecond = std::max(latestSecond, seconds.text().toInt()); });
  const int before = Control::changesOffMainThread(), readsBefore = Control::readsOffMainThread();
  rig.model.findByCaption("DSP-EQ Player/Auto Record EQ").front()->react();
  ASSERT_TRUE(rig.waitRenders());
  EXPECT_EQ(Control::changesOffMainThread(), before);
  EXPECT_EQ(Control::readsOffMainThread(), readsBefore) << "the render thread reads no control";
  // The hunting step lowered the gain on the render thread; the faders and texts show it.
  const int left = rig.eq.inputGainLeft.position();
  EXPECT_LT(left, -5 * 833);
  EXPECT_EQ(rig.eq.inputGainLeftDb.text(), EqProcessor::faderText(left));
  // The gain the chain uses and the fader on screen are separate values; they must agree once the
  // updates from the render thread have arrived.
  EXPECT_EQ(rig.transport.eqChain.inputGainLeft.volume(), left + 16383);
  for (const char* name : {"VLled6", "VRled6"}) {
    const Led& led = *rig.model.findAs<Led>(name);
    EXPECT_EQ(led.colour(), colours::red()) << name << " shows the overflows of the hunting pass";
  }
  EXPECT_GE(furthest, 80);
  // However few refreshes a busy main thread gets to, the last one of a pass shows where its last
  // step was (past 6 s of the 8 s file).
  EXPECT_GE(latestSecond, 6);
}
