#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "app/automation.h"
#include "app/mastering_fixture.h"
#include "app/session.h"
#include "core/atomic_file.h"

using namespace qelm;
using test::pumpUntil;

namespace {

// A program folder with its converters, a track to master and an analysed reference.
struct MasteringRig {
  QTemporaryDir dir;
  QString home, song, reference;
  ScriptedDialogs dialogs;
  std::unique_ptr<Session> session;

  explicit MasteringRig(double seconds = 3) {
    test::ensureApplication();
    home = dir.filePath("home");
    song = dir.filePath("music/song.wav");
    reference = dir.filePath("refs/Rock.wav");
    QDir().mkpath(dir.filePath("music"));
    QDir().mkpath(dir.filePath("refs"));
    setupError = test::makeProgramFolder(home);
    test::writeTrack(song, seconds, 1, 1.0);
    test::writeTrack(reference, 3, 2, 0.3);
    session = std::make_unique<Session>(&dialogs, 0);
    session->start(home, QString());
    referenceQlz = session->masteringStart.analyse(reference, dir.filePath("refs/Rock.qlz"));
  }
  ~MasteringRig() {
    if (session) session->close();
  }
  void answers(const QString& audio) {
    dialogs.queue({ScriptedDialogs::AnswerKind::Open, audio});
    dialogs.queue({ScriptedDialogs::AnswerKind::Open, referenceQlz});
  }
  void click(const char* name) { session->model.findAs<Button>(name)->click(); }
  bool idle() { return session->status.runningActivities().isEmpty(); }
  QString setupError, referenceQlz;
};

}  // namespace

// The five-idle-tick rule: a busy tick neither raises nor resets the count, and the step comes on
// the fifth idle tick. A stage that cannot start ends the run with a message instead of waiting,
// and takes back the analyzer file its start made.
TEST(MasteringSequencer, FiveIdleTicksAndAStageThatCannotStart) {
  test::ensureApplication();
  QTemporaryDir home;
  ScriptedDialogs dialogs;
  Session s(&dialogs, 0);
  s.start(home.path(), QString());
  MasteringSequencer& seq = s.sequencer;
  // The analyzer file the run's start wrote for its Source goes with the failed run.
  const QString made = home.filePath("song.qlz");
  ASSERT_TRUE(replaceFileContents(made, "made by the start"));
  RunPlan plan;
  plan.workingCopy = home.filePath("Temp/missing_Source.wav");
  seq.begin(plan, made);
  const QStringList expected = {"Next Step.", "Next Step..", "Next Step...", "Next Start."};
  seq.MasterTimerTimer();
  seq.MasterTimerTimer();
  EXPECT_EQ(seq.NextStepCount, 2);
  EXPECT_EQ(s.masterDisplay.activity.text(), expected[1]);
  s.status.run.setBusy(true);
  seq.MasterTimerTimer();
  seq.MasterTimerTimer();
  EXPECT_EQ(seq.NextStepCount, 2);
  EXPECT_EQ(s.masterDisplay.timerState.text(), "On Busy");
  s.status.run.setBusy(false);
  seq.MasterTimerTimer();
  seq.MasterTimerTimer();
  EXPECT_EQ(seq.NextStepCount, 4);
  EXPECT_EQ(s.masterDisplay.activity.text(), expected[3]);
  EXPECT_TRUE(s.document.text().isEmpty());
  seq.MasterTimerTimer();  // the fifth idle tick: the EQ stage starts and cannot
  EXPECT_EQ(seq.NextStepCount, 0);
  EXPECT_TRUE(s.document.text().contains("Mastering Document\r\n"));
  EXPECT_EQ(s.masteringRun.outcome(), RunOutcome::Failed);
  EXPECT_FALSE(QFileInfo::exists(made)) << "an analyzer file of a Source not mastered would be reused";
  EXPECT_FALSE(s.status.run.mastering());
  EXPECT_TRUE(s.processing.stages().allIdle());
  EXPECT_FALSE(seq.stepTimer.isActive());
  const QStringList messages = s.messenger.messages();
  EXPECT_TRUE(messages.contains("DSP-EQ Hunting : Load an Audio File into the player first."));
  ASSERT_FALSE(messages.filter("QELM Mastering - The DSP-EQ hunting pass could not start").isEmpty())
      << messages.join('\n').toStdString();
  s.close();
}

// A start asked with its files asks no dialog and still says in the history what the buttons say;
// a Reference it names that cannot be read ends the start, however good the one loaded before.
TEST(MasteringStart, ARequestWithItsFilesAsksNothing) {
  MasteringRig rig;
  ASSERT_TRUE(rig.setupError.isEmpty()) << rig.setupError.toStdString();
  Session& s = *rig.session;
  const QString out = rig.dir.filePath("out");
  ASSERT_TRUE(QDir().mkpath(out));
  MasteringRequest request;
  request.audio = rig.song;
  request.reference = rig.referenceQlz;
  request.outputFolder = out;
  s.masteringStart.StartMastering(request);
  EXPECT_TRUE(rig.dialogs.unanswered().isEmpty()) << rig.dialogs.unanswered().join('\n').toStdString();
  EXPECT_EQ(s.masteringRun.outcome(), RunOutcome::Running);
  EXPECT_EQ(s.masteringRun.plan().outputFolder, out);
  EXPECT_EQ(s.masteringRun.plan().sourceAudio, QFileInfo(rig.song).absoluteFilePath());
  const QString history = s.status.history().join('\n');
  for (const char* text :
       {"QELM Status : Mastering Audio ** Started **", "QELM Status : Master Audio File Selected Source."})
    EXPECT_TRUE(history.contains(text)) << text;
  s.sequencer.StopMastering();
  ASSERT_TRUE(pumpUntil([&] { return rig.idle(); }));

  const QString bad = rig.dir.filePath("refs/Bad.qlz");
  ASSERT_TRUE(replaceFileContents(bad, "not an analysis"));
  request.reference = bad;
  s.masteringStart.StartMastering(request);
  EXPECT_FALSE(s.status.run.mastering());
  EXPECT_TRUE(s.masteringStart.abortReason.startsWith("the Reference " + bad + " could not be loaded"))
      << s.masteringStart.abortReason.toStdString();
  EXPECT_TRUE(rig.dialogs.unanswered().isEmpty());
}

// The wizard shows its two messages, a second start is refused, a FLAC file gets the working copy
// song_Source.wav and the analyzer file song.qlz beside it, and that file is not analysed again.
TEST(MasteringStart, WizardFlacAndExistingAnalysis) {
  MasteringRig rig;
  ASSERT_TRUE(rig.setupError.isEmpty()) << rig.setupError.toStdString();
  ASSERT_FALSE(rig.referenceQlz.isEmpty());
  const QString flac = rig.dir.filePath("music/song.flac");
  QString out;
  ASSERT_EQ(test::runProgram(rig.home + "/Bin/Sox/QELMsox", {rig.song, flac}, &out), 0) << out.toStdString();
  const QByteArray flacHash = test::fileHash(flac);
  Session& s = *rig.session;

  rig.answers(flac);
  rig.click("Button178");
  QStringList messages = s.messenger.messages();
  const int first = int(messages.indexOf(MasteringStart::kWizardMessage1));
  ASSERT_GE(first, 0) << messages.join('\n').toStdString();
  EXPECT_EQ(messages.indexOf(MasteringStart::kWizardMessage2), first + 1);
  EXPECT_EQ(s.masteringRun.plan().workingCopy, QDir(s.folder().temp()).filePath("song_Source.wav"));
  EXPECT_TRUE(QFileInfo::exists(s.masteringRun.plan().workingCopy));
  const QString qlz = rig.dir.filePath("music/song.qlz");
  ASSERT_TRUE(QFileInfo::exists(qlz));
  EXPECT_EQ(s.masteringRun.outcome(), RunOutcome::Running);
  EXPECT_EQ(s.masteringRun.plan().outputFolder, rig.dir.filePath("music"));
  // The start names the file's format between the processing line and the conversion (newest first).
  const QStringList history = s.status.history();
  const auto line = [&](const QString& text) {
    for (int i = 0; i < history.size(); ++i)
      if (history[i].endsWith("\tStatus : " + text)) return i;
    return -1;
  };
  const int format = line("QELM Analyzer : Audio FLAC Audio File Found.");
  ASSERT_GE(format, 0) << history.mid(0, 30).join('\n').toStdString();
  EXPECT_GT(line("QELM Status : Master Audio Processing."), format);
  EXPECT_LT(line("QELM Status : Mastering is Starting."), format);

  const int before = int(s.messenger.messages().size());
  rig.click("Button160");
  EXPECT_EQ(s.messenger.messages().mid(before), QStringList({MasteringStart::kAlreadyRunningMessage}));
  s.sequencer.StopMastering();
  EXPECT_EQ(s.masteringRun.outcome(), RunOutcome::Stopped);
  ASSERT_TRUE(pumpUntil([&] { return rig.idle(); }));

  // The plain button: no wizard message, and the analyzer file beside the FLAC is reused.
  const QDateTime written = QFileInfo(qlz).lastModified();
  s.analyser.lastResult = Analyser::Result::None;
  const int count = int(s.messenger.messages().size());
  rig.answers(flac);
  rig.click("Button160");
  EXPECT_EQ(s.masteringRun.outcome(), RunOutcome::Running);
  EXPECT_EQ(s.analyser.lastResult, Analyser::Result::None);
  EXPECT_EQ(QFileInfo(qlz).lastModified(), written);
  EXPECT_TRUE(s.messenger.messages().mid(count).isEmpty())
      << s.messenger.messages().mid(count).join('\n').toStdString();
  s.sequencer.StopMastering();
  ASSERT_TRUE(pumpUntil([&] { return rig.idle(); }));
  EXPECT_EQ(test::fileHash(flac), flacHash);
}

// An audio file chosen in a working folder would have its deliverables written there, where the
// next start deletes them: the start refuses it, naming the folder, and leaves the file alone.
TEST(MasteringStart, RefusesAnOutputFolderInAWorkingFolder) {
  MasteringRig rig;
  ASSERT_TRUE(rig.setupError.isEmpty()) << rig.setupError.toStdString();
  ASSERT_FALSE(rig.referenceQlz.isEmpty());
  Session& s = *rig.session;
  for (const QString& work : {s.folder().tempRoot(), s.folder().convertRoot() + "/mine"}) {
    SCOPED_TRACE(work.toStdString());
    const QString chosen = work + "/song.wav";
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(QFile::copy(rig.song, chosen));
    const QByteArray hash = test::fileHash(chosen);
    const int before = int(s.messenger.messages().size());
    rig.answers(chosen);
    rig.click("Button160");
    EXPECT_NE(s.masteringRun.outcome(), RunOutcome::Running);
    EXPECT_TRUE(s.masteringStart.abortReason.contains("lies in the program's working folder"))
        << s.masteringStart.abortReason.toStdString();
    const QStringList said = s.messenger.messages().mid(before);
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.back().contains(chosen)) << said.join('\n').toStdString();
    EXPECT_EQ(test::fileHash(chosen), hash);
    ASSERT_TRUE(pumpUntil([&] { return rig.idle(); }));
  }
}

// The recalculation a start makes (loading the Source) says "Ok" on the mastering suggestion
// label; one made while no start is under way leaves the label alone.
TEST(MasteringStart, ItsRecalculationSaysOk) {
  MasteringRig rig;
  ASSERT_TRUE(rig.setupError.isEmpty()) << rig.setupError.toStdString();
  ASSERT_FALSE(rig.referenceQlz.isEmpty());
  Session& s = *rig.session;
  Label& suggestions = *s.model.findAs<Label>("Masteringsuggestionsstatusx");
  rig.answers(rig.song);
  rig.click("Button160");
  EXPECT_EQ(s.masteringRun.outcome(), RunOutcome::Running);
  EXPECT_EQ(suggestions.text(), "Ok");
  s.sequencer.StopMastering();
  ASSERT_TRUE(pumpUntil([&] { return rig.idle(); }));
  suggestions.setText("Idle");
  s.recalculation.RecalculateSuggestions();
  EXPECT_EQ(suggestions.text(), "Idle");
}

// Stop while the EQ hunting pass runs ends the sequence: no recording pass, no finishing, no files.
TEST(MasteringSequencer, StopDuringHuntingEndsTheSequence) {
  MasteringRig rig(40);
  ASSERT_TRUE(rig.setupError.isEmpty()) << rig.setupError.toStdString();
  Session& s = *rig.session;
  const QByteArray hash = test::fileHash(rig.song);
  rig.answers(rig.song);
  rig.click("Button160");
  ASSERT_EQ(s.masteringRun.outcome(), RunOutcome::Running);
  ASSERT_TRUE(pumpUntil(
      [&] { return s.processing.pass(Processor::Eq) == RenderPass::Hunting && s.transport.renderRunning(); }));
  for (Control* c : s.model.findByCaption("Stop"))
    if (c->page().isEmpty()) dynamic_cast<Button*>(c)->click();
  ASSERT_TRUE(pumpUntil([&] { return rig.idle(); }));
  // Give a wrongly queued pass every chance to start.
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(s.masteringRun.outcome(), RunOutcome::Stopped);
  EXPECT_TRUE(rig.idle()) << s.status.runningActivities().join(", ").toStdString();
  EXPECT_TRUE(s.processing.stages().allIdle());
  EXPECT_EQ(s.renders.eqState().sequence, AutoSequence::Off);
  EXPECT_TRUE(s.status.history().filter("DSP-EQ Process : ** Recording **").isEmpty());
  EXPECT_TRUE(test::filesUnder(rig.home + "/Temp").filter("_EQ.wav").isEmpty());
  EXPECT_EQ(test::filesIn(rig.dir.filePath("music")), QStringList({"song.qlz", "song.wav"}));
  EXPECT_EQ(test::fileHash(rig.song), hash);
}

// The window flow through a script: every output off leaves only the document; then every output
// on delivers the MP3 and the 16-, 24- and 32-bit WAV files too. Temp and Convert end empty and the
// source is untouched.
TEST(MasteringAutomation, AutoMasterAudioFile) {
  MasteringRig rig;
  ASSERT_TRUE(rig.setupError.isEmpty()) << rig.setupError.toStdString();
  Session& s = *rig.session;
  const QByteArray hash = test::fileHash(rig.song);
  const int offMainThread = Control::changesOffMainThread(), readsOffMain = Control::readsOffMainThread();
  QString out, err;
  QTextStream o(&out), e(&err);
  Automation a(s, rig.dialogs, o, e);
  a.idleTimeoutSeconds = 300;
  const QString answers = "answer open " + rig.song + "\nanswer open " + rig.referenceQlz + "\n";
  int rc = a.run("set MasterToMP3 0\nset MastertoWAV16 0\nset MastertoWAV24 0\nset MastertoWAV32 0\n" + answers +
                 "click \"Auto Master Audio File\"\nwait idle\nprint masteringxmp3\n");
  o.flush();
  e.flush();
  ASSERT_EQ(rc, 0) << err.toStdString();
  const QString music = rig.dir.filePath("music");
  EXPECT_EQ(test::filesIn(music), QStringList({"song.qlz", "song.wav", "song_Rock.doc"}));
  EXPECT_EQ(s.masteringRun.outcome(), RunOutcome::Completed) << s.masteringRun.failure().toStdString();
  EXPECT_EQ(s.loudnessProcessor.meters.chartStep(), 1) << "the loudness chart starts again after a run";

  rc = a.run("set MasterToMP3 1\nset MastertoWAV16 1\nset MastertoWAV24 1\nset MastertoWAV32 1\n" + answers +
             "click \"Auto Master Audio File\"\nwait idle\n");
  o.flush();
  e.flush();
  ASSERT_EQ(rc, 0) << err.toStdString();
  EXPECT_EQ(s.masteringRun.outcome(), RunOutcome::Completed) << s.masteringRun.failure().toStdString();
  EXPECT_TRUE(s.masteringRun.missingOutputs().isEmpty()) << s.masteringRun.missingOutputs().join('\n').toStdString();
  EXPECT_EQ(test::filesIn(music),
            QStringList({"song.qlz", "song.wav", "song_Rock.doc", "song_Rock_Master.mp3", "song_Rock_Master_16b.wav",
                         "song_Rock_Master_24b.wav", "song_Rock_Master_32b.wav"}));
  EXPECT_TRUE(test::wavProblem(music + "/song_Rock_Master_16b.wav", 16).isEmpty());
  EXPECT_TRUE(test::wavProblem(music + "/song_Rock_Master_24b.wav", 24).isEmpty());
  EXPECT_TRUE(test::wavProblem(music + "/song_Rock_Master_32b.wav", 32).isEmpty());
  EXPECT_TRUE(test::filesUnder(rig.home + "/Temp").isEmpty());
  EXPECT_TRUE(test::filesUnder(rig.home + "/Convert").isEmpty());
  EXPECT_EQ(test::fileHash(rig.song), hash);
  EXPECT_FALSE(s.status.history().filter("QELM Status : Mastering Single Track is Done.").isEmpty());
  // The Audio Master page says what was made and where.
  EXPECT_EQ(s.masterDisplay.outputFolder.text(), QDir::toNativeSeparators(music));
  EXPECT_EQ(s.masterDisplay.endFile.text(), "song_Rock_Master_16b.wav");
  EXPECT_EQ(s.masterDisplay.endFileMp3.text(), "song_Rock_Master.mp3");
  // Renders and analyses measured on their threads; only the main thread changed the controls.
  EXPECT_EQ(Control::changesOffMainThread(), offMainThread);
  EXPECT_EQ(Control::readsOffMainThread(), readsOffMain);
}

// A conversion that fails and a document that cannot be written do not pass for a normal end: the
// run names them in the status history, in a message and in the document's list of missing files.
TEST(MasteringSequencer, MissingDeliverablesAreReported) {
  MasteringRig rig;
  ASSERT_TRUE(rig.setupError.isEmpty()) << rig.setupError.toStdString();
  Session& s = *rig.session;
  rig.answers(rig.song);
  rig.click("Button160");
  ASSERT_EQ(s.masteringRun.outcome(), RunOutcome::Running);
  // Folders where the 16-bit WAV (written straight into the output folder) and the document (made
  // in the working folder) should be written: neither can be made.
  const QString temp = s.folder().temp() + "/";
  ASSERT_TRUE(QDir().mkpath(rig.dir.filePath("music") + "/song_Rock_Master_16b.wav"));
  ASSERT_TRUE(QDir().mkpath(temp + "song_Rock.doc"));
  ASSERT_TRUE(pumpUntil([&] { return s.masteringRun.outcome() != RunOutcome::Running && rig.idle(); }));
  EXPECT_EQ(s.masteringRun.outcome(), RunOutcome::Completed);
  const QStringList missing = s.masteringRun.missingOutputs();
  ASSERT_EQ(missing.size(), 2) << missing.join('\n').toStdString();
  EXPECT_TRUE(missing[0].startsWith("16-bit WAV song_Rock_Master_16b.wav (")) << missing[0].toStdString();
  EXPECT_TRUE(missing[1].startsWith("Mastering document song_Rock.doc (")) << missing[1].toStdString();
  EXPECT_EQ(s.status.history().filter("QELM Status : Master Timer - Missing Deliverable : ").size(), 2);
  EXPECT_FALSE(s.messenger.messages().filter("QELM Mastering - These files could not be made:").isEmpty());
  EXPECT_TRUE(s.document.text().contains("Not Written : \t16-bit WAV song_Rock_Master_16b.wav"));
  // The other deliverables are there.
  EXPECT_EQ(test::filesIn(rig.dir.filePath("music")),
            QStringList({"song.qlz", "song.wav", "song_Rock_Master.mp3", "song_Rock_Master_24b.wav",
                         "song_Rock_Master_32b.wav"}));
}
