#pragma once
// Loudness measurement by the external EBU R128 scanner and the loudness-normalised files for
// fixed targets and streaming services, written through the converter with one gain.

#include <functional>

#include "core/clock.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "tools/converter.h"
#include "tools/streaming_targets.h"

namespace qelm {

// Where the loudness files are named while they are written: the mastering display's output and
// MP3 file labels, a later part; `none()` shows nothing.
class LoudnessFilesDisplay {
 public:
  virtual void showService(const QString& label) = 0;  // masteringxmp3
  virtual void showWritten(const QString& name) = 0;   // MasterEndFilexmp3
  static LoudnessFilesDisplay& none();

 protected:
  ~LoudnessFilesDisplay() = default;
};

class LufsScanner {
 public:
  static constexpr int kFixedTargets[] = {-14, -12, -10, -16, -9, -8, -18, -20, -24};

  LufsScanner(ControlModel& model, Status& status, Messenger& messenger, const Clock& clock, Converter& converter,
              LoudnessFilesDisplay& display, std::function<ProgramFolder()> folder);

  // The audio open dialog of the loudness commands.
  QString chooseAudioFile();
  // Runs the scanner without a shell in Bin/Bs/ and returns what it printed (output and errors).
  QString RunCaptured(const QString& program, const QStringList& args);
  // Asks for a file (unless the scan dialog flag is set), scans a 16-bit copy and fills the loudness
  // fields. True when a file was scanned and its loudness is a number.
  bool ScanLufs();
  bool ScanFileLufs(const QString& path);
  // Writes the ticked outputs of the chosen file at the gain of `L1suggrmsMlufsC`; returns them.
  QStringList WriteLoudnessFiles();

  // The fixed-target buttons; `file` empty asks for one.
  void fixedTarget(int target, const QString& file = QString());
  // A service button (index into streamingServices()); `file` empty asks for one.
  void serviceTarget(int service, const QString& file = QString());
  // The streaming step of a mastering run: one set of files per ticked service, into the output folder.
  struct WrittenFile {
    QString path;
    double lufs = 0, truePeakDb = 0;
    QString shortfall;  // the shortfall text, empty when the target was reached
  };
  struct ServiceFiles {
    QStringList written, failed;  // failed: the names of files that could not be made
    QVector<WrittenFile> measured;
  };
  ServiceFiles writeSelectedServiceTargets();
  // The names (no folder) of the files writeSelectedServiceTargets makes of a master WAV of this
  // name in a mastering run, as the ticked services and outputs stand now.
  QStringList plannedServiceFiles(const QString& masterWavName) const;

  // The gain from measured to target loudness: abs(measured) - abs(target).
  static double loudnessGain(double measured, double target) { return std::abs(measured) - std::abs(target); }
  // Target, gain and the gain labels. The files WriteLoudnessFiles makes reach the target through
  // the true-peak limiter where gain alone would pass the ceiling; it then shows the gain it used
  // and, when the target needs more limiting than allowed, the shortfall.
  void setGain(double target);
  // Measures a file with the scanner without touching the fields above: integrated loudness and
  // true peak. False when the scanner gives no numbers.
  bool measureFile(const QString& path, double* integrated, double* truePeak);
  // The target rule of a service with the word of its manual suffix; false when the manual field
  // holds no number (said in a message).
  bool applyServiceTarget(int service, const QString& word);

  // Loudness fields.
  QString integratedText, relativeGainText, truePeakText, rangeText;
  double measured = 0;
  bool measuredValid = false;
  double target = -14;
  double gain = 0;
  double shortfall = 0;  // LU by which the latest files fall short of the target
  double truePeak = 0;   // of the last scan, dBTP
  bool truePeakValid = false;
  QString fileSuffix;
  bool force = false;
  bool inMastering = false;
  bool scanDialog = false;
  QString chosenFile, chosenFolder;
  QString sourceFile;    // the file scanned, before its 16-bit scan copy became the chosen file
  QString outputFolder;  // the mastering run's (or the command's) output folder
  QStringList lastWritten, lastFailed;
  // The files of the latest WriteLoudnessFiles as measured when they were made.
  QVector<WrittenFile> lastFiles;

  bool running() const { return running_ > 0; }
  StreamingTargets targets;
  CheckBox& lufsOn;
  CheckBox* outputs[4];  // 32-bit, 24-bit, 16-bit, MP3
  Label& gainLabel;      // L1suggrmsMlufsC

 private:
  void showValues();

  Status& status_;
  Messenger& messenger_;
  const Clock& clock_;
  Converter& converter_;
  LoudnessFilesDisplay& display_;
  std::function<ProgramFolder()> folder_;
  Memo &raw_, &cleaned_;
  Label &aa_, &bb_, &cc_, &dd_, &aaa_, &bbb_, &ccc_, &ddd_, &last_, &suggLufs_, &suggGain_, &suggPeak_, &suggRange_;
  Label &reference_, &scanGain_;
  int running_ = 0;

 public:
  Edit& amountOfPeaks;  // LoudnessAmoutofPeaks: peaks the internal loudness scan averages (1..100)
};

}  // namespace qelm
