#pragma once
// The file work at the end of a mastering run: the master WAV in the working folder, the MP3 and
// the 16-, 24- and 32-bit WAV deliverables, the streaming-loudness files, the mastering document,
// and their copies into the output folder. Every deliverable is checked; a missing one is named.

#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <functional>
#include <limits>

#include "core/clock.h"
#include "core/control_model.h"
#include "core/status.h"
#include "mastering/master_display.h"
#include "mastering/mastering_document.h"
#include "mastering/mastering_options.h"
#include "mastering/mastering_processors.h"
#include "suggest/peak_rms_scan.h"
#include "tools/converter.h"
#include "tools/lufs_scanner.h"

namespace qelm {

// The names of a run's files.
struct MasterNames {
  // The master WAV beside the working copy: "<base>_Master.wav" or "<base>_<reference>_Master.wav",
  // every "_Source" removed from the file name.
  static QString masterWav(const QString& workingCopy, const QString& referenceFile, bool withReference);
  // The document beside the working copy: "<base>.doc" or "<base>_<reference>.doc".
  static QString document(const QString& workingCopy, const QString& referenceFile, bool withReference);
  // The path without its extension (".wav").
  static QString withoutExtension(const QString& path);
  // The working copy of an audio file: "<temp>/<base>_Source.wav".
  static QString workingCopy(const QString& tempFolder, const QString& audioFile);
  // "<master>_16b.wav" and its kin.
  static QString bitDepthWav(const QString& masterWav, int bits);
  // The deliverables a run of `audioFile` against `referenceFile` writes into `outputFolder` with
  // the options as they stand, the streaming-loudness files of the ticked services included (none
  // without a scanner).
  static QStringList planned(const QString& audioFile, const QString& referenceFile, const QString& outputFolder,
                             const MasteringOptions& options, const LufsScanner* lufs);
};

struct Deliverable {
  Deliverable() = default;
  Deliverable(QString what, QString file, bool made, QString why,
              double lufs = std::numeric_limits<double>::quiet_NaN(),
              double truePeakDb = std::numeric_limits<double>::quiet_NaN(), QString note = {})
      : what(std::move(what)),
        file(std::move(file)),
        made(made),
        why(std::move(why)),
        lufs(lufs),
        truePeakDb(truePeakDb),
        note(std::move(note)) {}
  QString what;  // "MP3", "16-bit WAV", ...
  QString file;  // its path in the output folder
  bool made = false;
  QString why;  // why it is missing
  // As measured when it was made (audio files only); NaN when not measured.
  double lufs = std::numeric_limits<double>::quiet_NaN();
  double truePeakDb = std::numeric_limits<double>::quiet_NaN();
  QString note;  // a shortfall of its loudness target, empty when none
};

// "-14.0 LUFS, true peak -1.2 dBTP" (and a shortfall), or "not measured".
QString measuredText(const Deliverable& d);

// Whether the user has stopped the run the finishing belongs to.
class RunStopQuery {
 public:
  virtual bool stopRequested() const = 0;

 protected:
  ~RunStopQuery() = default;
};

class MasterFinishing {
 public:
  static constexpr const char* kDocument = "Mastering document";
  // `stop` need not stand yet: it is asked once a run finishes.
  MasterFinishing(Status& status, Messenger& messenger, const Clock& clock, Converter& converter, LufsScanner& lufs,
                  PeakRmsScan& peakRms, MasteringDocument& document, MasteringProcessors& processors,
                  const MasteringOptions& options, MasterDisplay& display, const RunStopQuery& stop);

  struct Run {
    QString recorded;       // the loudness stage's last recording
    QString workingCopy;    // <temp>/<base>_Source.wav
    QString referenceFile;  // the loaded Reference's file name
    QString outputFolder;
    QString sourceAudio;  // the file the user chose; no deliverable replaces it
    bool mono = false;    // the Source is mono: the master's channels are made identical
    QStringList summary;  // "label : value" lines for the document, before the master's loudness
    double targetLufs = std::numeric_limits<double>::quiet_NaN();  // NaN: the recording's own loudness
    // The Source peaks below -80 dBFS: the master is the working copy as it is, without gain, so
    // that no stage's gain lifts its noise floor (or the converters' dither) into a loud master.
    bool silent = false;
  };
  // Steps 3 to 16 of the finishing.
  void writeDeliverables(const Run& run);

  // A user stop between two files ends the finishing: no further file is made.

  QVector<Deliverable> deliverables;
  QStringList missing() const;  // "MP3 (why)" ...
  // What the finishing is doing now ("MP3", "document" ...), empty outside it, and how far the
  // current file's pass has come (0..1000).
  QString activity;
  int progressPermille() const { return permille_.load(); }
  QString masterWav;     // in the working folder
  QString documentPath;  // in the working folder
  // The master WAV as measured when it was made.
  double masterLufs = std::numeric_limits<double>::quiet_NaN();
  double masterTruePeakDb = std::numeric_limits<double>::quiet_NaN();

 private:
  // Copies a finished file into the output folder under its own name (temporary name, then rename).
  Deliverable deliver(const QString& what, const QString& file, const QString& folder, const QString& source);
  static QString withoutExtension(const QString& path);
  // The master WAV and, in the same pass, the 16-, 24- and 32-bit deliverables asked for, all
  // through the true-peak limiter; beside it the limited copy the MP3 is encoded from.
  // The master pass; `beside` runs on this thread while the pass runs on the other core.
  bool renderMaster(const Run& run, const std::function<void()>& beside);
  // The MP3 from its limited copy, checked for its true peak after encoding.
  void encodeMp3(const Run& run);
  // A deliverable's place in the output folder, with why it may not be written there (empty: it may).
  Deliverable planned(const QString& what, const QString& name, const Run& run) const;
  // Runs `work` off the main thread, showing its progress, while the window goes on.
  template <class Work>
  auto offThread(Work&& work);
  void streamingLoudness(const Run& run);
  bool stopped() const { return stop_.stopRequested(); }
  QString mp3Feed() const;  // the limited copy of the master an MP3 is encoded from
  std::atomic<int> permille_{0};
  double masterGainDb_ = 0;  // before the master's limiter: reaches the run's loudness target
  QString masterShortfall_;  // the shortfall text when the target is out of reach
  Deliverable bitDepth_[3];  // the 16-, 24- and 32-bit deliverables as the master pass left them

  Status& status_;
  Messenger& messenger_;
  const Clock& clock_;
  Converter& converter_;
  LufsScanner& lufs_;
  PeakRmsScan& peakRms_;
  MasteringDocument& document_;
  MasteringProcessors& processors_;
  const MasteringOptions& options_;
  MasterDisplay& display_;
  const RunStopQuery& stop_;
};

}  // namespace qelm
