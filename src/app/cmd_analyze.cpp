// sonvarra analyze AUDIO... [--out DIR]
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "app/commands.h"
#include "app/progress_line.h"
#include "app/session.h"
#include "core/numbers.h"
#include "core/output_paths.h"
#include "core/short_date.h"

namespace qelm {
namespace {

// The points of a Row start at index 1; index 0 is skipped, and the row must reach index kPoints.
double meanOf(const Row& row) {
  double sum = 0;
  for (int i = 1; i <= kPoints; ++i) sum += row[std::size_t(i)];
  return sum / kPoints;
}

// No analyzer file may replace an input, hold the analyses of two inputs, or lie in the program's
// working folders; any such output refuses the whole command before anything is analysed.
bool refuseOutputs(const QStringList& args, const std::function<QString(const QString&)>& targetFor,
                   const ProgramFolder& folder) {
  // targets and args run in parallel: the same index names an argument and the file it would be
  // written to.
  QStringList inputs, targets;
  for (const QString& a : args) {
    inputs << QFileInfo(a).absoluteFilePath();
    targets << targetFor(inputs.back());
  }
  QStringList refusals;
  // With --out, two inputs of the same name from different folders end up on one target. Each such
  // target gives one refusal that names all the arguments sharing it.
  for (const QString& repeated : repeatedOutputs(targets)) {
    QStringList sharing;
    for (int i = 0; i < targets.size(); ++i)
      if (samePath(targets[i], repeated)) sharing << args[i];
    refusals << sharing.join(", ") + " would all be written to " + QDir::toNativeSeparators(repeated) +
                    "; give them different names or analyse them into different --out folders";
  }
  for (int i = 0; i < targets.size(); ++i) {
    const QString why = outputRefusal(targets[i], inputs, folder);
    if (!why.isEmpty()) refusals << args[i] + ": its analyzer file " + why;
  }
  // Every refusal is printed, not just the first, so the user can put them all right in one go.
  for (const QString& r : refusals) err() << "analyze: " << r << "\n";
  if (!refusals.isEmpty()) err() << "analyze: nothing was analysed\n";
  return refusals.isEmpty();
}

// Checks everything that can refuse the command as a whole first, then analyses the files one at a
// time. From there a failing file is only counted and the loop goes on. Returns 2 for wrong usage,
// and 1 when the command was refused or at least one file failed.
int runAnalyze(CommandLine& cl) {
  // "--" ends the options, so that a file name may start with "-".
  QStringList args = cl.args;
  // Has to come before the options are read, or a file named --out after the "--" would be taken
  // for the option.
  const QStringList files = takeOperandsAfterEnd(args);
  bool missing = false;
  const QString outDir = takeOption(args, "--out", &missing);
  if (missing) {
    err() << "analyze: --out needs a folder\n";
    return 2;
  }
  const bool precise = takeFlag(args, "--precise");
  // Only a double dash is refused here, so a file name such as -take.wav passes even without the
  // "--".
  for (const QString& a : args)
    if (a.startsWith("--")) {
      err() << "analyze: unknown option " << a << " (sonvarra analyze --help)\n";
      return 2;
    }
  // Added after the check for unknown options, which would otherwise refuse operands that start
  // with "--".
  args << files;
  if (args.isEmpty()) {
    err() << "usage: sonvarra analyze AUDIO... [--out DIR] [--precise] [--home DIR]\n";
    return 2;
  }
  // mkpath also succeeds when the folder is already there.
  if (!outDir.isEmpty() && !QDir().mkpath(outDir)) {
    err() << "analyze: cannot create the output folder " << outDir << "\n";
    return 1;
  }

  QVector<std::pair<QString, QString>> inputs;
  for (const QString& f : args) inputs.append({"the input", QFileInfo(f).absoluteFilePath()});
  // Comes before the session starts, because the start-up cleans the working folders and would
  // delete an input lying in them.
  if (refusedInWorkingFolders(cl, "analyze", inputs)) return 1;
  ScriptedDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  session.start(cl.home, cl.executable);
  // Without --out the analyzer file goes where analyzerFileFor puts it; with it, only the file
  // name is kept and set into outDir. refuseOutputs and the loop below both use this function, so
  // the path checked is the path written.
  auto targetFor = [&outDir](const QString& path) {
    return outDir.isEmpty() ? analyzerFileFor(path)
                            : QDir(outDir).absoluteFilePath(QFileInfo(analyzerFileFor(path)).fileName());
  };
  // The session has to be started for its folder to be known, and from here on each way out closes
  // it.
  if (!refuseOutputs(args, targetFor, session.folder())) {
    session.close();
    return 1;
  }
  Analyser& analyser = session.analyser;
  analyser.batchAnalysis = true;  // the command writes the analyzer file itself, without a dialog
  // For this run only: the stored choice is not changed.
  if (precise) analyser.preciseAnalysis().setChecked(true, Notify::Silent);

  int failures = 0;
  const bool terminal = ProgressLine::stderrIsTerminal();
  for (const QString& arg : args) {
    const QFileInfo in(arg);
    const QString path = in.absoluteFilePath();
    QString why;
    if (!in.isFile()) {
      err() << "analyze: " << arg << ": " << inputFileProblem(arg) << "\n";
      ++failures;
      continue;
    }
    // Anything but 16-bit stereo 44100 Hz WAV is analysed from a working copy in Temp, as the
    // window's import does (the converter empties Convert after each conversion).
    QString workingCopy;
    if (!isAnalysableWav(path, &why)) {
      workingCopy = QDir(session.folder().temp()).filePath(in.completeBaseName() + ".wav");
      if (!analyser.useWorkingCopy(path, workingCopy, false)) {
        // A failed conversion may leave part of a file behind, which would otherwise stay in Temp.
        QFile::remove(workingCopy);
        err() << "analyze: " << arg << ": cannot be converted to a 16-bit stereo 44100 Hz WAV (" << why << ")\n";
        ++failures;
        continue;
      }
    } else {
      analyser.currentAudioFile = path;
    }
    ProgressLine line(err(), "analyze: " + in.fileName(), terminal);
    // The callback holds a reference to this round's line. The next file that is analysed replaces
    // it, and it is cleared after the loop, before the session closes.
    analyser.progress = [&](int percent, const QString&) { line.show(percent); };
    analyser.AnalyseAudioFile();
    // Removed before the result is looked at, so a failed analysis leaves no copy behind either.
    if (!workingCopy.isEmpty()) QFile::remove(workingCopy);
    line.finish();
    if (analyser.lastResult != Analyser::Result::Done) {
      err() << "analyze: " << arg << ": " << analyser.lastError << "\n";
      ++failures;
      continue;
    }
    const QString target = targetFor(path);
    // The writer is given only the target path, so the name and date that go into the file are set
    // on the record beforehand. The name is the analyzer file's own, without its folder.
    AnalysisRecord& record = session.slots.buffer;
    record.fileName = QFileInfo(target).fileName();
    record.date = analysisDate(record.date);
    // Messages pile up over the whole run. Comparing the count tells whether this write added one;
    // without that, an earlier file's message could be given as the reason.
    const int before = int(session.messenger.messages().size());
    if (!session.analyzerFile.WriteAnalyzerFile(target)) {
      const QStringList messages = session.messenger.messages();
      err() << "analyze: " << arg << ": "
            << (messages.size() > before ? messages.back() : QString("the analyzer file was not written")) << "\n";
      ++failures;
      continue;
    }
    // Each analysed file is at 44100 Hz, either as it came or after conversion, so frames divided
    // by 44100 are seconds: 441000 frames print as 10.0 s.
    out() << in.fileName() << ": " << analyser.blocksAnalysed << " blocks, "
          << fmt("%2.1f", double(analyser.framesRead) / 44100.0) << " s, mean level left "
          << fmt("%2.1f", meanOf(record.spectrum.left)) << " right " << fmt("%2.1f", meanOf(record.spectrum.right))
          << " -> " << QDir::toNativeSeparators(target) << "\n";
    // Flushed per file, so that a program reading the output sees each result as soon as it
    // stands.
    out().flush();
  }
  analyser.progress = nullptr;
  session.close();
  if (failures > 0) err() << "analyze: " << failures << " of " << args.size() << " file(s) not analysed\n";
  return failures > 0 ? 1 : 0;
}

// Initialising this constant registers the command, so nothing has to call it by name.
const bool registered = registerCommand(
    {"analyze", "analyze [--out DIR] [--precise] [--] AUDIO...",
     "Analyses each audio file into an analyzer file (.qlz): the spectrum of 1000 points and the level\n"
     "envelope of 1000 time slices. The analyzer file is written next to the audio file, or into DIR with\n"
     "--out (made when missing), under the audio file's name with the extension \".qlz\", and records that\n"
     "name and today's date. \"--\" ends the options, so that a file name may start with \"-\".\n"
     "Progress goes to stderr, one summary line per file to stdout. Files that cannot be analysed are named\n"
     "on stderr and the exit status is 1; the other files are still analysed.\n"
     "Input: audio files of at least 8001 frames. Anything but 16-bit stereo 44100 Hz WAV (MP3, FLAC, OGG,\n"
     "other rates, depths or channel counts) is converted into the program folder's Temp folder first;\n"
     "the working copy is removed afterwards. The audio file's tags (artist, album, title, genre, date)\n"
     "go into the analysis.\n"
     "--precise measures the spectrum with the precise method (Hann-windowed FFT, power averaged over the\n"
     "file) and writes analyzer files of version 3.1; without it the program's stored choice (\"Precise\n"
     "Analysis (windowed FFT)\", off by default) holds. Compare only analyses of the same method.\n",
     false, runAnalyze});

}  // namespace
}  // namespace qelm
