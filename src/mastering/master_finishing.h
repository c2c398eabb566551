#pragma once
// The file work at the end of a mastering run: the master WAV in the working folder, the MP3 and
// the 16-, 24- and 32-bit WAV deliverables, the streaming-loudness files, the mastering document,
// and their copies into the output folder. Every deliverable is checked; a missing one is named.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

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
  // the options as they stand. The streaming-loudness files, named after the services, are not
  // among them.
  static QStringList planned(const QString& audioFile, const QString& referenceFile, const QString& outputFolder,
                             const MasteringOptions& options);
};

struct Deliverable {
  QString what;  // "MP3", "16-bit WAV", ...
  QString file;  // its path in the output folder
  bool made = false;
  QString why;  // why it is missing
};

class MasterFinishing {
 public:
  static constexpr const char* kDocument = "Mastering document";
  MasterFinishing(Status& status, Messenger& messenger, const Clock& clock, Converter& converter, LufsScanner& lufs,
                  PeakRmsScan& peakRms, MasteringDocument& document, MasteringProcessors& processors,
                  const MasteringOptions& options, MasterDisplay& display);

  struct Run {
    QString recorded;       // the loudness stage's last recording
    QString workingCopy;    // <temp>/<base>_Source.wav
    QString referenceFile;  // the loaded Reference's file name
    QString outputFolder;
    QString sourceAudio;  // the file the user chose; no deliverable replaces it
  };
  // Steps 3 to 16 of the finishing.
  void writeDeliverables(const Run& run);

  // A user stop between two files ends the finishing: no further file is made.
  std::function<bool()> stopRequested;

  QVector<Deliverable> deliverables;
  QStringList missing() const;  // "MP3 (why)" ...
  QString masterWav;            // in the working folder
  QString documentPath;         // in the working folder

 private:
  // Copies a finished file into the output folder under its own name (temporary name, then rename).
  Deliverable deliver(const QString& what, const QString& file, const QString& folder, const QString& source);
  static QString withoutExtension(const QString& path);
  // Encodes the master to "<master>.mp3"; true when the MP3 exists.
  bool encodeMp3(bool at320);
  void convertedWav(const QString& what, int bits, const QString& from, const Run& run);
  void streamingLoudness(const Run& run);
  bool stopped() const { return stopRequested && stopRequested(); }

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
};

}  // namespace qelm
