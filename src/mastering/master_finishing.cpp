#include "mastering/master_finishing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "tools/reporting_copy.h"

namespace qelm {

namespace {

QString baseName(const QString& path) { return QFileInfo(MasterNames::withoutExtension(path)).fileName(); }

// "_Source" goes from the file name only: a folder of that name stays as it is.
QString withoutSourceMark(const QString& path) {
  const QFileInfo info(path);
  QString name = info.fileName();
  name.remove(QRegularExpression("_Source", QRegularExpression::CaseInsensitiveOption));
  return QDir(info.path()).filePath(name);
}

}  // namespace

QString MasterNames::withoutExtension(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const int dot = name.lastIndexOf('.');
  return dot < 0 ? path : path.left(path.size() - (name.size() - dot));
}

QString MasterNames::masterWav(const QString& workingCopy, const QString& referenceFile, bool withReference) {
  QString path = withoutExtension(workingCopy);
  if (withReference) path += "_" + baseName(referenceFile);
  return withoutSourceMark(path + "_Master.wav");
}

QString MasterNames::document(const QString& workingCopy, const QString& referenceFile, bool withReference) {
  QString path = withReference ? withoutExtension(workingCopy) + "_" + baseName(referenceFile) + ".wav" : workingCopy;
  return withoutSourceMark(withoutExtension(path) + ".doc");
}

QString MasterNames::workingCopy(const QString& tempFolder, const QString& audioFile) {
  return QDir(tempFolder).filePath(QFileInfo(audioFile).completeBaseName() + "_Source.wav");
}

QString MasterNames::bitDepthWav(const QString& masterWav, int bits) {
  return withoutExtension(masterWav) + QString("_%1b.wav").arg(bits);
}

QStringList MasterNames::planned(const QString& audioFile, const QString& referenceFile, const QString& outputFolder,
                                 const MasteringOptions& options) {
  const QString copy = workingCopy(outputFolder, audioFile);
  const bool withReference = options.refSave.isChecked();
  const QString master = masterWav(copy, referenceFile, withReference);
  QStringList out;
  if (options.toMp3.isChecked()) out << withoutExtension(master) + ".mp3";
  for (const auto& [box, bits] : {std::pair{&options.toWav16, 16}, {&options.toWav24, 24}, {&options.toWav32, 32}})
    if (box->isChecked()) out << bitDepthWav(master, bits);
  if (options.docSave.isChecked()) out << document(copy, referenceFile, withReference);
  return out;
}

MasterFinishing::MasterFinishing(Status& status, Messenger& messenger, const Clock& clock, Converter& converter,
                                 LufsScanner& lufs, PeakRmsScan& peakRms, MasteringDocument& document,
                                 MasteringProcessors& processors, const MasteringOptions& options,
                                 MasterDisplay& display)
    : status_(status),
      messenger_(messenger),
      clock_(clock),
      converter_(converter),
      lufs_(lufs),
      peakRms_(peakRms),
      document_(document),
      processors_(processors),
      options_(options),
      display_(display) {}

QStringList MasterFinishing::missing() const {
  QStringList out;
  for (const Deliverable& d : deliverables)
    if (!d.made) out << d.what + " " + QFileInfo(d.file).fileName() + " (" + d.why + ")";
  return out;
}

Deliverable MasterFinishing::deliver(const QString& what, const QString& file, const QString& folder,
                                     const QString& source) {
  Deliverable d{what, QDir(folder).filePath(QFileInfo(file).fileName()), false, QString()};
  if (!QFileInfo(file).isFile()) {
    d.why = converter_.lastError().isEmpty() ? QString("the converter wrote no file") : converter_.lastError();
  } else if (!source.isEmpty() && samePath(d.file, source)) {
    // The chosen audio file is never replaced by a deliverable of the same name.
    d.why = "it would replace the audio file being mastered";
  } else if (!CopyFileReporting(file, d.file, status_)) {
    d.why = "it could not be copied into " + folder;
  } else {
    d.made = true;
  }
  return d;
}

bool MasterFinishing::encodeMp3(bool at320) {
  const bool made = converter_.EncodeMp3(masterWav, withoutExtension(masterWav) + ".mp3", false,
                                         at320 ? Mp3RateOrigin::At320 : Mp3RateOrigin::MasteringBoxes, ".wav");
  return made && QFileInfo(withoutExtension(masterWav) + ".mp3").isFile();
}

QString MasterFinishing::withoutExtension(const QString& path) { return MasterNames::withoutExtension(path); }

void MasterFinishing::convertedWav(const QString& what, int bits, const QString& from, const Run& run) {
  const QString target = MasterNames::bitDepthWav(masterWav, bits);
  if (!from.isEmpty()) converter_.ConvertToWav(from, target, false, bits, "." + QFileInfo(from).suffix());
  deliverables << deliver(what, target, run.outputFolder, run.sourceAudio);
}

void MasterFinishing::streamingLoudness(const Run& run) {
  const QString lufsCopy = withoutExtension(masterWav) + "_LUFS.wav";
  if (!converter_.ConvertToWav(masterWav, lufsCopy, false, 16, ".wav")) {
    deliverables << Deliverable{"Streaming loudness files", QDir(run.outputFolder).filePath("*_LUFS*"), false,
                                "the 16-bit copy of the master could not be made"};
    return;
  }
  if (options_.lufsStreamingHunt.isChecked() || lufs_.lufsOn.isChecked()) lufs_.ScanFileLufs(lufsCopy);
  if (options_.rmsPeakScan.isChecked()) peakRms_.ScanPeakRms(lufsCopy);
  lufs_.inMastering = true;
  lufs_.outputFolder = run.outputFolder;
  lufs_.chosenFile = lufsCopy;
  const LufsScanner::ServiceFiles files = lufs_.writeSelectedServiceTargets();
  lufs_.inMastering = false;
  for (const QString& w : files.written) deliverables << Deliverable{"Streaming loudness file", w, true, QString()};
  for (const QString& f : files.failed)
    deliverables << Deliverable{"Streaming loudness file", QDir(run.outputFolder).filePath(f), false,
                                "it could not be made"};
  QFile::remove(lufsCopy);
}

void MasterFinishing::writeDeliverables(const Run& run) {
  deliverables.clear();
  const QString recordedName = QFileInfo(run.recorded).fileName();
  // 3. and 4.
  display_.endFile.setText(recordedName);
  if (!run.recorded.isEmpty() && QFileInfo::exists(run.recorded)) {
    if (options_.lufsStreamingHunt.isChecked() || lufs_.lufsOn.isChecked()) lufs_.ScanFileLufs(run.recorded);
    if (options_.rmsPeakScan.isChecked()) peakRms_.ScanPeakRms(run.recorded);
  }
  // 5.
  status_.report("QELM Status : Master Timer - Finish Master.");
  display_.process.setText("Writing files.");
  display_.output.setText("Wave");
  display_.endFileMp3.setText(recordedName);
  // 6. The master WAV stays in the working folder.
  masterWav = MasterNames::masterWav(run.workingCopy, run.referenceFile, options_.refSave.isChecked());
  display_.endFile.setText(QFileInfo(masterWav).fileName());
  QFile::remove(masterWav);
  const bool master = QFileInfo::exists(run.recorded) && CopyFileSilently(run.recorded, masterWav);
  if (!master) {
    deliverables << Deliverable{"Master WAV", masterWav, false,
                                run.recorded.isEmpty() ? QString("the loudness stage recorded no file")
                                                       : "the recording " + run.recorded + " could not be copied"};
  }
  // 7.
  if (master && !stopped() && options_.toMp3.isChecked()) {
    display_.counter.setText("QELM MP3 Master.");
    display_.output.setText("MP3");
    encodeMp3(false);
    deliverables << deliver("MP3", withoutExtension(masterWav) + ".mp3", run.outputFolder, run.sourceAudio);
  }
  // 8.
  status_.report("QELM Status : Master Timer - QELM Saving Mastering Audio Start.");
  // 9.
  if (master && !stopped() && options_.toWav16.isChecked()) {
    display_.output.setText("Wav");
    display_.counter.setText("QELM WAV Master.");
    convertedWav("16-bit WAV", 16, masterWav, run);
  }
  // 10. and 11. The 24- and 32-bit files come from a 320 kbit/s MP3 of the master.
  if (master && !stopped() && options_.toWav24.isChecked()) {
    display_.output.setText("Wave");
    display_.counter.setText("QELM Wave Master.");
    convertedWav("24-bit WAV", 24, encodeMp3(true) ? withoutExtension(masterWav) + ".mp3" : QString(), run);
  }
  if (master && !stopped() && options_.toWav32.isChecked()) {
    display_.counter.setText("QELM Wav32 Master.");
    display_.output.setText("Wave");
    convertedWav("32-bit WAV", 32, encodeMp3(true) ? withoutExtension(masterWav) + ".mp3" : QString(), run);
  }
  // 12.
  if (master && !stopped() && lufs_.lufsOn.isChecked()) streamingLoudness(run);
  if (stopped()) return;
  // 13.
  display_.output.setText("Ending.");
  display_.counter.setText("Ending Master.");
  converter_.gainTail.clear();
  status_.report("QELM Status : Master Timer - QELM Saving Mastering Audio End.");
  // 14.
  documentPath = MasterNames::document(run.workingCopy, run.referenceFile, options_.refSave.isChecked());
  status_.report("QELM Status : Master Timer - Master File.");
  status_.report("QELM Status : Master Timer - Master Outfile.");
  // 15.
  processors_.clearTimeDisplays();
  if (options_.faderReset.isChecked()) processors_.resetFaders();
  // 16.
  if (options_.docSave.isChecked()) {
    display_.output.setText("Doc");
    display_.process.setText("Writing Mastering Document.");
    status_.report("QELM Status : Master Timer - Creating Mastering Document.");
    const QStringList lacking = missing();
    if (!lacking.isEmpty()) document_.appendMissingDeliverables(lacking);
    if (document_.WriteMasteringDocument(documentPath)) {
      deliverables << deliver(kDocument, documentPath, run.outputFolder, run.sourceAudio);
    } else {
      deliverables << Deliverable{kDocument, QDir(run.outputFolder).filePath(QFileInfo(documentPath).fileName()), false,
                                  document_.error()};
    }
  }
  for (const QString& m : missing()) status_.report("QELM Status : Master Timer - Missing Deliverable : " + m);
}

}  // namespace qelm
