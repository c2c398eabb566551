// sonvarra loudness FILE [--target LUFS|user|spotify|youtube|apple|tidal|soundcloud] [--write] [--out DIR]
#include <QDir>
#include <QFileInfo>

#include "app/commands.h"
#include "app/session.h"
#include "core/numbers.h"
#include "tools/limited_render.h"

namespace qelm {
namespace {

// Measures one file's loudness, prints it with the gain to a target and, with --write, makes the
// normalised files. The target is settled first, as a number or as a streaming service, so that a
// bad one ends with 2 before a Session is started. The session's LufsScanner then carries the
// state: its fields are filled, ScanLufs measures, the target is applied to that measurement, and
// WriteLoudnessFiles works from both. Failures after the start set rc instead of returning, so
// that each path reaches the flush and session.close at the end.
int runLoudness(CommandLine& cl) {
  QString file, target = "user", outDir;
  bool write = false, optionsDone = false;
  const QStringList& args = cl.args;
  for (int i = 0; i < args.size(); ++i) {
    const QString& s = args[i];
    if (!optionsDone && s == "--")
      optionsDone = true;
    else if (!optionsDone && (s == "--target" || s == "--out")) {
      // s stays bound to the option's own text, so the message names the option even if i has
      // moved on.
      if (!takeValueAfter(args, i, s == "--target" ? &target : &outDir)) {
        err() << "loudness: " << s << " needs a value\n";
        return 2;
      }
    } else if (!optionsDone && s == "--write")
      write = true;
    else if (!optionsDone && s.startsWith('-') && s.size() > 1 && !(s.size() > 1 && s[1].isDigit())) {
      // A digit after the dash keeps a word out of this branch: "-14.wav" is taken as FILE without
      // a "--" before it.
      err() << "loudness: unknown option " << s << "\n";
      return 2;
    } else if (file.isEmpty())
      file = s;
    else {
      err() << "loudness: only one FILE may be given (also \"" << s << "\")\n";
      return 2;
    }
  }
  if (file.isEmpty()) {
    err() << "loudness: FILE is missing\n";
    return 2;
  }
  bool numeric = false;
  const double fixed = parseNumber(target, &numeric);
  // A number wins over a name. From here on service is null exactly when the target is numeric.
  const StreamingService* service = numeric ? nullptr : findStreamingService(target);
  if (!numeric && !service) {
    err() << "loudness: --target must be a number of LUFS or one of user, spotify, youtube, apple, tidal, soundcloud\n";
    return 2;
  }
  // The second test also shuts out 0 and above: -0.5 passes it, 0 does not.
  if (numeric && (!isLoudnessTarget(fixed) || fixed >= 0)) {
    err() << "loudness: --target " << target << " is outside the loudness targets of -70 to below 0 LUFS\n";
    return 2;
  }
  const QFileInfo info(file);
  if (!info.isFile()) {
    err() << "loudness: " << file << ": " << inputFileProblem(file) << "\n";
    return 1;
  }
  const QString folder = outDir.isEmpty() ? info.absolutePath() : QDir(outDir).absolutePath();
  // Without --write the folder is only a name and is not created.
  if (write && !QDir().mkpath(folder)) {
    err() << "loudness: cannot create the output folder " << folder << "\n";
    return 1;
  }

  if (refusedInWorkingFolders(cl, "loudness", {{"the input", info.absoluteFilePath()}})) return 1;
  ScriptedDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  session.start(cl.home, cl.executable);
  LufsScanner& lufs = session.lufs;
  err() << "loudness: scanning " << info.absoluteFilePath() << " ...\n";
  err().flush();
  // ScanLufs has no parameters and reads these fields, so they are filled before it. scanDialog is
  // raised for this one call.
  lufs.scanDialog = true;
  lufs.chosenFile = info.absoluteFilePath();
  lufs.outputFolder = folder;
  const bool measured = lufs.ScanLufs();
  lufs.scanDialog = false;
  int rc = 0;
  if (!measured) {
    const QStringList messages = session.messenger.messages();
    for (const QString& m : messages) err() << "loudness: " << m << "\n";
    // A scan can fail without leaving a message; the text the scanner read is then quoted as the
    // reason.
    if (messages.isEmpty())
      err() << "loudness: " << file << ": the measured loudness is not a number (\"" << lufs.integratedText
            << "\"); no loudness files are written\n";
    rc = 1;
  } else {
    bool ok = true;
    if (numeric) {
      // The suffix keeps the number as it was typed: "-14" gives "_-14LUFS" and "-14.0" gives
      // "_-14.0LUFS".
      lufs.fileSuffix = "_" + target.trimmed() + "LUFS";
      lufs.setGain(fixed);
    } else {
      // The distance from the first entry is the service's index, 2 for the third one. This holds
      // only while findStreamingService returns a pointer into the streamingServices() array
      // itself.
      ok = lufs.applyServiceTarget(int(service - &streamingServices()[0]), "LUFS");
    }
    // remove changes the string it is called on; the copy leaves the scanner's own texts with
    // their marks.
    auto strip = [](QString s) { return s.remove('*'); };
    // Printed before ok is looked at, so the measurement is reported even when the service's
    // target could not be applied.
    out() << "file: " << info.absoluteFilePath() << "\n"
          << "integrated loudness: " << lufs.integratedText << " LUFS\n"
          << "relative gain: " << strip(lufs.relativeGainText) << " LU\n"
          << "true peak: " << strip(lufs.truePeakText) << " dBTP\n"
          << "loudness range: " << strip(lufs.rangeText) << " LU\n";
    if (!ok) {
      for (const QString& m : session.messenger.messages()) err() << "loudness: " << m << "\n";
      rc = 1;
    } else {
      out() << "target: " << QString::number(lufs.target) << " LUFS\n"
            << "gain to target: " << lufs.gainLabel.text() << "\n";
      if (write) {
        lufs.force = true;
        const QStringList written = lufs.WriteLoudnessFiles();
        lufs.force = false;
        for (const LufsScanner::WrittenFile& f : lufs.lastFiles) {
          out() << "written: " << f.path << " (" << loudnessText(f.lufs, f.truePeakDb) << ")\n";
          if (!f.shortfall.isEmpty()) out() << "  " << f.shortfall << "\n";
        }
        // Each checked output should have given one file. With three checked and two paths
        // returned the command exits with 1, though the finished files are already listed above.
        int expected = 0;
        for (CheckBox* o : lufs.outputs) expected += o->isChecked() ? 1 : 0;
        if (written.size() != expected) {
          for (const QString& m : session.messenger.messages()) err() << "loudness: " << m << "\n";
          rc = 1;
        }
      }
    }
  }
  out().flush();
  session.close();
  return rc;
}

// The service names are typed out here and in the --target error, so a new service has to be added
// to both by hand.
const bool registered = registerCommand(
    {"loudness", "loudness FILE [--target LUFS|user|spotify|youtube|apple|tidal|soundcloud] [--write] [--out DIR]",
     "Measures the EBU R128 loudness of an audio file with the program folder's scanner and prints the integrated\n"
     "loudness, the relative gain (to -23 LUFS), the true peak, the loudness range and the gain to the target.\n"
     "--target is a number of LUFS (-14, -23 ...) or a service; a service follows its Default/Manual setting\n"
     "(default: user, -14 LUFS). --write writes the loudness-normalised 32-, 24- and 16-bit WAV and MP3 files\n"
     "(NAME_-14LUFS_32b.wav, NAME_Spotify.mp3 ...) into --out DIR, or next to FILE, and prints each file's\n"
     "loudness and true peak. Every file reaches the target within 0.5 LU with its true peak at or below\n"
     "-1 dBTP: where gain alone would lift the peaks higher, a true-peak limiter takes them; where that\n"
     "would need more than 6 dB of limiting, the files are written at that limit and the output says how\n"
     "far they fall short of the target.\n"
     "Exits 1 when the file cannot be measured (for example a silent file) or a file cannot be written.\n",
     false, runLoudness});

}  // namespace
}  // namespace qelm
