// sonvarra master AUDIO --reference REF [--out DIR] [--preset NAME]

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <future>
#include <optional>

#include "analysis/analysis_beside.h"
#include "app/commands.h"
#include "app/progress_line.h"
#include "app/session.h"
#include "app/stop_on_signal.h"
#include "core/numbers.h"
#include "formats/r128_report.h"
#include "tools/input_notices.h"
#include "tools/limited_render.h"

namespace qelm {
namespace {

// Masters one audio file against a reference and reports the result. runMaster checks words and
// paths, starts a Session, turns an audio reference into an analyzer file while a second thread
// measures its loudness, then hands a request to masteringStart and waits in an event loop for the
// sequencer's runEnded. Meanwhile Progress, called by a timer and by status changes, reads the
// run's state from the same Session and draws it. Once the Session has started, each return goes
// through finish, which empties the working folders and closes it.
class Progress {
 public:
  // The clock starts at construction, before the Reference is analysed, so the seconds in a log
  // include that work.
  Progress(Session& s) : session_(s), terminal_(ProgressLine::stderrIsTerminal()) { clock_.start(); }
  void show() {
    constexpr int kLast = MasteringRun::kPasses;  // the finishing
    // name is a copy, so adding to it leaves the run's own text alone. With the activity added,
    // each new step of the finishing counts as a new name and gets its own line in a log.
    auto [pass, name] = session_.masteringRun.where();
    if (pass == kLast && !session_.finishing.activity.isEmpty()) name += ": " + session_.finishing.activity;
    // The end of a run puts the stages back to idle; the progress does not go back with them.
    if (pass < lastPass_) return;
    // An equal pass gets this far, so that movement within a pass is still drawn.
    lastPass_ = pass;
    // Thousandths of the current pass. It stays 0 while no transport is rendering, and the clamp
    // keeps a stray position from stretching the bar.
    int within = 0;
    for (ChainTransport* t :
         {session_.transport.eq.get(), session_.transport.compressor.get(), session_.transport.loudness.get()})
      if (t->rendering()) within = std::clamp(t->seekPosition.load(), 0, 1000);
    // The last pass has its own measure, which replaces whatever a transport gave.
    if (pass == kLast) within = session_.finishing.progressPermille();
    if (terminal_) {
      // Passes before the current one count in full. If kLast were 5, pass 3 at 500 would give (2
      // + 0.5) / 5 = 0.5, which is 15 of 30 marks. Pass 0 has its own case because the formula
      // would go negative.
      const double done = pass == 0 ? 0 : (pass - 1 + within / 1000.0) / kLast;
      const int filled = int(done * 30);
      // The carriage return draws over the previous bar, and padding to 42 wipes the rest of a
      // longer name. Names above 42 are not cut.
      err() << "\rmaster: [" << QString(filled, '#') << QString(30 - filled, '-') << "] " << pass << "/" << kLast << " "
            << name.leftJustified(42);
      err().flush();
    } else if (name != last_) {
      // Away from a terminal a line is written only when the name changes, so the frequent calls
      // do not fill a log.
      err() << "master: [" << fmt("%2.2f", clock_.elapsed() / 1000.0) << " s] " << pass << "/" << kLast << " " << name
            << "\n";
      err().flush();
    }
    last_ = name;
  }
  // The bar has no line end of its own; without this one the next message would run on behind it.
  void done() {
    if (terminal_) {
      err() << "\n";
      err().flush();
    }
  }

 private:
  Session& session_;
  bool terminal_;
  QString last_;
  // Highest pass shown so far; it never falls, so one object serves one run.
  int lastPass_ = 0;
  QElapsedTimer clock_;
};

// A text keeps "n/a" when the report holds no usable value, so the summary line can be printed
// either way.
struct Loudness {
  QString integrated = "n/a", truePeak = "n/a";
};

// Integrated loudness and true peak of a file, by the program folder's loudness scanner.
Loudness measure(Session& s, const QString& file) {
  const QString report = s.lufs.RunCaptured("r128gain", {"--progress=off", file});
  // The report is cleaned before it is parsed, with the bare file name, not the path.
  const R128Values v = parseR128Report(cleanR128Report(report, QFileInfo(file).fileName()));
  Loudness l;
  // The integrated value is printed from its checked number, while the peak stays text: its "*"
  // marks are removed, and a blank one leaves "n/a".
  const R128Numbers n = r128Numbers(v);
  if (n.integratedValid) l.integrated = fmt("%2.1f", n.integrated) + " LUFS";
  QString peak = v.truePeak;
  peak.remove('*');
  if (!peak.trimmed().isEmpty()) l.truePeak = peak.trimmed() + " dBTP";
  return l;
}

int runMaster(CommandLine& cl) {
  // "--" ends the options, so that an audio file's name may start with "-".
  QStringList args = cl.args;
  // Must come before the options are taken: words after "--" are out of args by then and cannot be
  // mistaken for options. In "--reference r.qlz -- -a.wav" the last word is set aside here and put
  // back once the unknown options are checked.
  const QStringList operands = takeOperandsAfterEnd(args);
  // One flag serves three calls, so it is looked at after each of them before the next.
  bool missing = false;
  const QString reference = takeOption(args, "--reference", &missing);
  if (missing) {
    err() << "master: --reference needs an analyzer file or an audio file\n";
    return 2;
  }
  const bool noReference = reference.isEmpty();
  const QString outDir = takeOption(args, "--out", &missing);
  if (missing) {
    err() << "master: --out needs a folder\n";
    return 2;
  }
  const bool precise = takeFlag(args, "--precise");
  const QString presetName = takeOption(args, "--preset", &missing);
  if (missing) {
    err() << "master: --preset needs one of " << MasteringPresets::shortNames().join(", ") << "\n";
    return 2;
  }
  // Only words with two dashes are refused here; one such as "-x" stays and counts as an operand.
  for (const QString& a : args)
    if (a.startsWith("--")) {
      err() << "master: unknown option " << a << " (sonvarra master --help)\n";
      return 2;
    }
  args << operands;
  // One operand without a reference gets its own message; any other wrong count gets the usage
  // line. Past both tests there is exactly one operand and a reference that is not empty.
  if (args.size() == 1 && noReference) {
    err() << "master: the Reference is missing: give --reference REF, an analyzer file (.qlz) or an audio file\n";
    return 2;
  }
  if (args.size() != 1) {
    err() << "usage: sonvarra master AUDIO --reference REF [--out DIR] [--preset NAME] [--precise] [--home DIR]\n";
    return 2;
  }
  // The name is looked up before the session exists, so a wrong one costs no start-up. The filled
  // preset is run after the start.
  MasteringPreset preset{};
  if (!presetName.isEmpty() && !MasteringPresets::presetNamed(presetName, &preset)) {
    err() << "master: unknown preset \"" << presetName << "\"; the presets are "
          << MasteringPresets::shortNames().join(", ") << "\n";
    return 2;
  }
  const QFileInfo audio(args.front()), ref(reference);
  if (!audio.isFile()) {
    err() << "master: " << args.front() << ": " << inputFileProblem(args.front()) << "\n";
    return 1;
  }
  if (!ref.isFile()) {
    err() << "master: " << reference << ": " << inputFileProblem(reference) << "\n";
    return 1;
  }
  const QString outFolder = outDir.isEmpty() ? QString() : QDir(outDir).absolutePath();
  // Before the start-up's clean-up, which would delete such inputs and, later, such outputs.
  QVector<std::pair<QString, QString>> places{{"the Source", args.front()}, {"the Reference", reference}};
  if (!outFolder.isEmpty()) places.append({"the output folder", outFolder});
  if (refusedInWorkingFolders(cl, "master", places)) {
    err() << "master: nothing was mastered\n";
    return 1;
  }
  // Comes after the refusal, so a refused run leaves no new folder behind.
  if (!outFolder.isEmpty() && !QDir().mkpath(outFolder)) {
    err() << "master: cannot create the output folder " << outDir << "\n";
    return 1;
  }

  ScriptedDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  session.start(cl.home, cl.executable);
  const ProgramFolder folder = session.folder();

  // SIGINT and SIGTERM stop the run as the "Stop" button does.
  Progress progress(session);
  QTimer ticker;
  // Optional so that finish can take the handler down before this function ends. It stands after
  // session and ticker because the handler uses both.
  std::optional<StopOnSignal> stopper;
  stopper.emplace([&](int sig) {
    // The ticker stops first so that no bar is drawn over the message. userStop only asks for the
    // end; the wait below is left when runEnded arrives.
    ticker.stop();
    err() << "\nmaster: stopped by signal " << sig << "\n";
    session.userStop();
  });

  // The order matters: the handler goes first, so that a late signal does not reach a session
  // being closed, and the folders are emptied while session.clock can still be used. rc comes back
  // unchanged, which allows "return finish(1)".
  auto finish = [&](int rc) {
    stopper.reset();
    ResetWorkFolder(folder.temp(), session.clock);
    ResetWorkFolder(folder.convert(), session.clock);
    session.close();
    out().flush();
    err().flush();
    return rc;
  };
  auto messages = [&] {
    for (const QString& m : session.messenger.messages()) err() << "master: " << m << "\n";
  };

  // Run before the request is made, so that the run starts with the preset's settings.
  if (!presetName.isEmpty()) session.presets.run(preset);
  // For this run only: the stored choice is not changed.
  if (precise) session.analyser.preciseAnalysis().setChecked(true, Notify::Silent);

  // The Reference's own loudness, when it is given as audio (an analyzer file holds none): measured
  // on the other core while the Reference is analysed.
  const bool referenceIsAudio = ref.suffix().compare("qlz", Qt::CaseInsensitive) != 0;
  // A future from std::async waits for its thread when destroyed, so an early return after a
  // failed analysis still lasts until the measurement is over. The lambda holds its own copy of
  // the path.
  std::future<LimitedRenderResult> referenceMeasure;
  if (referenceIsAudio)
    referenceMeasure =
        std::async(std::launch::async, [file = ref.absoluteFilePath()] { return measureLoudness(file); });

  // The Reference: an analyzer file as it is, an audio file through its analyzer file (made when missing).
  QString refQlz = ref.absoluteFilePath();
  if (referenceIsAudio) {
    // refQlz still names the audio file here. Both branches replace it, so after this block it
    // names an analyzer file in each case.
    const AnalysisBeside beside = analysisBeside(refQlz);
    if (beside.reusable()) {
      refQlz = beside.path;
    } else {
      if (!beside.reason.isEmpty()) err() << "master: " << beside.reason << "; the Reference is analysed again\n";
      err() << "master: analysing the reference " << ref.fileName() << " ...\n";
      err().flush();
      // completeBaseName drops only the last suffix: "song.v2.wav" gives "song.v2.qlz". The
      // returned path is the one to use, and an empty one means failure.
      refQlz = session.masteringStart.analyse(ref.absoluteFilePath(),
                                              // The deliverables are named after this file.
                                              QDir(folder.temp()).filePath(ref.completeBaseName() + ".qlz"));
      if (refQlz.isEmpty()) {
        messages();
        err() << "master: the reference " << reference << " could not be analysed\n";
        return finish(1);
      }
    }
  }

  // get waits for the thread and may be called only on a future that was given a task, hence the
  // same test as at its start.
  const LimitedRenderResult referenceLoudness = referenceIsAudio ? referenceMeasure.get() : LimitedRenderResult{};

  MasteringRequest request;
  request.audio = audio.absoluteFilePath();
  request.reference = refQlz;
  request.outputFolder = outFolder;
  // REF as it was given, which for an audio reference is not the analyzer file set above, so that
  // no deliverable may replace it.
  request.protectedInputs = {ref.absoluteFilePath()};
  // When the measurement failed, the request keeps its defaults and the run goes on without the
  // reference's loudness.
  if (referenceLoudness.ok) {
    request.summaryNotes = {"Reference Loudness : " + loudnessText(referenceLoudness)};
    request.referenceLufs = referenceLoudness.integratedLufs;
  }
  QObject::connect(&ticker, &QTimer::timeout, [&] { progress.show(); });
  ticker.start(50);
  // A pass that begins with work on this thread (a scan, a copy) shows when its first status
  // comes, not at the first tick after that work.
  const QMetaObject::Connection onStatus =
      QObject::connect(&session.status.line(), &Control::changed, [&] { progress.show(); });
  err() << "master: " << audio.fileName() << " against " << QFileInfo(refQlz).fileName() << "\n";
  err().flush();
  session.status.report("QELM Status : Master Audio File.");
  session.masteringStart.StartMastering(request);
  const QString mismatch = session.slots.methodMismatch();
  if (!mismatch.isEmpty()) err() << "master: " << mismatch << "\n";
  // The run may have ended inside StartMastering. Its runEnded would then be past, and waiting for
  // it would never end.
  if (session.masteringRun.outcome() == RunOutcome::Running) {
    QEventLoop loop;
    const QMetaObject::Connection ended = QObject::connect(&session.sequencer, &MasteringSequencer::runEnded, [&] {
      ticker.stop();
      loop.quit();
    });
    // Asked again now that the signal is connected: a quit sent before exec has no effect on the
    // loop.
    if (session.masteringRun.outcome() == RunOutcome::Running) loop.exec();
    // The lambda refers to loop, which ends with this block, so the connection must not outlive
    // it.
    QObject::disconnect(ended);
  }
  ticker.stop();
  // Cut before done, since a later status change would draw the bar again below its closing line
  // end.
  QObject::disconnect(onStatus);
  progress.done();

  // Looked at before the outcome, so that a signal decides the exit code: SIGINT (2) gives 130 and
  // SIGTERM (15) gives 143. The number is copied because finish destroys the stopper.
  if (const int sig = stopper->caught()) {
    err() << "master: stopped; no further files were made\n";
    return finish(128 + sig);
  }
  // The messages come first, then one line for how the run ended; an outcome that is neither
  // Failed nor Stopped is reported as a run that did not start.
  if (session.masteringRun.outcome() != RunOutcome::Completed) {
    messages();
    if (session.masteringRun.outcome() == RunOutcome::Failed)
      err() << "master: " << session.masteringRun.failure() << "\n";
    else if (session.masteringRun.outcome() == RunOutcome::Stopped)
      err() << "master: the run was stopped\n";
    else
      err() << "master: the run did not start\n";
    return finish(1);
  }
  // What the readers said (a damaged "END!", a WAV cut short) holds for a finished run too.
  messages();
  out() << "master of " << audio.absoluteFilePath() << " against " << QFileInfo(refQlz).fileName() << "\n";
  out() << "analysis: " << analysisMethodName(session.slots.source.method) << "\n";
  for (const QString& n : inputNotices(audio.absoluteFilePath())) out() << "notice: " << n << "\n";
  if (session.masteringRun.plan().mono)
    out() << "notice: the Source is mono; the master's two channels are identical\n";
  if (session.masteringRun.plan().silent)
    out() << "notice: the Source is silent (peak below -80 dBFS): it is mastered without gain\n";
  if (referenceLoudness.ok) out() << "reference loudness: " << loudnessText(referenceLoudness) << "\n";
  // A target that is NaN or infinite gives no line at all.
  if (std::isfinite(session.masteringRun.plan().loudnessTarget))
    out() << "loudness target: " << fmt("%2.1f", session.masteringRun.plan().loudnessTarget) << " LUFS, "
          << session.masteringRun.plan().loudnessTargetOrigin << "\n";
  if (!std::isnan(session.finishing.masterLufs))
    out() << "master loudness: " << loudnessText(session.finishing.masterLufs, session.finishing.masterTruePeakDb)
          << "\n";
  int made = 0;
  for (const Deliverable& d : session.masteringRun.deliverables()) {
    // The document is left out because it has its own line below and no loudness.
    if (!d.made || d.what == MasterFinishing::kDocument) continue;
    QString measured = measuredText(d);
    // NaN means that the run brought no measurement for this file, so it is scanned now. That
    // needs the open session and has to happen before finish.
    if (std::isnan(d.lufs)) {
      const Loudness l = measure(session, d.file);
      measured = "integrated " + l.integrated + ", true peak " + l.truePeak;
    }
    out() << d.what << ": " << QDir::toNativeSeparators(d.file) << "  " << measured << "\n";
    ++made;
  }
  // Not an error: with no audio outputs chosen the command can still exit with 0.
  if (made == 0) out() << "no audio deliverables asked for\n";
  out() << "document: "
        << (session.masteringRun.documentFile().isEmpty()
                ? QString("none")
                : QDir::toNativeSeparators(session.masteringRun.documentFile()))
        << "\n";
  // The summary is already printed, so the files that were made stay listed although the exit code
  // is 1.
  if (!session.masteringRun.missingOutputs().isEmpty()) {
    for (const QString& m : session.masteringRun.missingOutputs()) err() << "master: missing " << m << "\n";
    return finish(1);
  }
  return finish(0);
}

// The preset names in this text are typed out, while the error messages take theirs from
// MasteringPresets::shortNames, so a new preset has to be added here by hand.
const bool registered = registerCommand(
    {"master", "master AUDIO --reference REF [--out DIR] [--preset NAME] [--precise]",
     "Masters one audio file automatically against a Reference, as \"Auto Master Audio File\" does in the window:\n"
     "the analysis of AUDIO (an analyzer file beside it is reused when its line 2 names AUDIO or itself, it is not\n"
     "older than AUDIO and no other audio file shares its name; else AUDIO is analysed again, into that file when it\n"
     "is AUDIO's own old analysis or there is none, else into the working folder), the suggestions, the\n"
     "EQ, compressor and loudness stages, and the deliverables the mastering options ask for (MP3, 16-, 24- and\n"
     "32-bit WAV, streaming-loudness files, the mastering document), written into the folder of AUDIO or DIR.\n"
     "REF is an analyzer file (.qlz) or an audio file, which is analysed first (its analyzer file beside it is\n"
     "reused by the same rule). --preset runs a mastering preset first: A-Alb, A-Sgl, S-Alb, S-Sgl, M-Alb, M-Sgl,\n"
     "L-Alb, L-Sgl (or the caption of its button). The audio file itself is never changed. \"--\" ends the\n"
     "options, so that AUDIO may start with \"-\"; an option's value may not be empty.\n"
     "Before anything is rendered the run refuses: a Source, Reference or output folder inside the program\n"
     "folder's Temp or Convert (they are emptied), a deliverable that would replace a file the run reads, an\n"
     "output folder that takes no file, and names longer than a file name may be. A silent Source (peak below\n"
     "-80 dBFS) is mastered without gain.\n"
     "--precise analyses with the precise method (windowed FFT, analyzer files of version 3.1) for this run; an\n"
     "analyzer file already beside an audio file is reused whatever its method. A Source and Reference of\n"
     "different methods are warned about on stderr.\n"
     "Every delivered file's true peak is at most -1 dBTP (a true-peak limiter is the last stage; the MP3 is\n"
     "checked after encoding); the 24- and 32-bit WAVs hold the master's own samples.\n"
     "Progress goes to stderr; the summary gives the analysis method, the Reference's loudness (for a Reference\n"
     "given as audio), the master's, each deliverable with its integrated loudness and true peak in dBTP, and\n"
     "the document. Exit 0 when every deliverable was made, 1 with the missing ones named otherwise; SIGINT or\n"
     "SIGTERM stops the run as the Stop button does, empties Temp and Convert and exits non-zero.\n",
     false, runMaster});

}  // namespace
}  // namespace qelm
