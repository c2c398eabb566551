/*
 * Turns the last recording of a mastering run into its finished files and keeps a record of how
 * each one fared. The finishing first scans the recording, then renders the limited master
 * together with the bit-depth WAVs, encodes the MP3 beside that pass, and goes on to the streaming
 * files and the document. The steps share the master's path, its gain and its shortfall text as
 * members, so their order matters: the path is set before any render and the gain before the MP3
 * is made. An entry with an empty reason has not been refused or failed, and the reasons given
 * feed both the document and the status reports. File names come from one set of naming functions,
 * which also serves to predict a run's output.
 */
#include "mastering/master_finishing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <future>
#include <optional>

#include "core/background_work.h"
#include "core/numbers.h"
#include "tools/checked_mp3.h"
#include "tools/limited_render.h"
#include "tools/reporting_copy.h"

namespace qelm {

namespace {

QString baseName(const QString& path) { return QFileInfo(MasterNames::withoutExtension(path)).fileName(); }

// "_Source" goes from the file name only: a folder of that name stays as it is.
QString withoutSourceMark(const QString& path) {
  const QFileInfo info(path);
  QString name = info.fileName();
  // Removes each occurrence in any letter case, also one that came in with the reference's name:
  // "song_Source_ref_SOURCE_Master.wav" becomes "song_ref_Master.wav".
  name.remove(QRegularExpression("_Source", QRegularExpression::CaseInsensitiveOption));
  return QDir(info.path()).filePath(name);
}

}  // namespace

QString MasterNames::withoutExtension(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  // The dot is sought in the file name alone, so a folder such as "v1.2" is not cut when the file
  // has no extension. For "a/mix.wav" the dot is at 3 of 7 characters, so 9 - (7 - 3) = 5
  // characters remain: "a/mix".
  const int dot = name.lastIndexOf('.');
  return dot < 0 ? path : path.left(path.size() - (name.size() - dot));
}

QString MasterNames::masterWav(const QString& workingCopy, const QString& referenceFile, bool withReference) {
  // The mark is still in the name while it is put together and goes last: "t/song_Source.wav" with
  // "ref.wav" gives "t/song_Source_ref_Master.wav", then "t/song_ref_Master.wav".
  QString path = withoutExtension(workingCopy);
  if (withReference) path += "_" + baseName(referenceFile);
  return withoutSourceMark(path + "_Master.wav");
}

QString MasterNames::document(const QString& workingCopy, const QString& referenceFile, bool withReference) {
  // The ".wav" added here is what the next line strips again. Without it a reference called
  // "mix.v2.wav" would lose its ".v2", because that would be taken for the extension.
  QString path = withReference ? withoutExtension(workingCopy) + "_" + baseName(referenceFile) + ".wav" : workingCopy;
  return withoutSourceMark(withoutExtension(path) + ".doc");
}

QString MasterNames::workingCopy(const QString& tempFolder, const QString& audioFile) {
  // completeBaseName cuts at the last dot only, so "mix.v2.flac" becomes "mix.v2_Source.wav".
  return QDir(tempFolder).filePath(QFileInfo(audioFile).completeBaseName() + "_Source.wav");
}

QString MasterNames::bitDepthWav(const QString& masterWav, int bits) {
  return withoutExtension(masterWav) + QString("_%1b.wav").arg(bits);
}

QStringList MasterNames::planned(const QString& audioFile, const QString& referenceFile, const QString& outputFolder,
                                 const MasteringOptions& options, const LufsScanner* lufs) {
  // The working copy is imagined in the output folder. Only the folder differs from the real one,
  // so the derived file names agree with those of the run. The master WAV itself is not listed, as
  // it stays in the working folder.
  const QString copy = workingCopy(outputFolder, audioFile);
  const bool withReference = options.refSave.isChecked();
  const QString master = masterWav(copy, referenceFile, withReference);
  QStringList out;
  if (options.toMp3.isChecked()) out << withoutExtension(master) + ".mp3";
  for (const auto& [box, bits] : {std::pair{&options.toWav16, 16}, {&options.toWav24, 24}, {&options.toWav32, 32}})
    if (box->isChecked()) out << bitDepthWav(master, bits);
  if (options.docSave.isChecked()) out << document(copy, referenceFile, withReference);
  if (lufs && lufs->lufsOn.isChecked())
    for (const QString& name : lufs->plannedServiceFiles(QFileInfo(master).fileName()))
      out << QDir(outputFolder).filePath(name);
  return out;
}

// Only references are kept and none of them is used here, so the objects passed in must outlive
// this one.
MasterFinishing::MasterFinishing(Status& status, Messenger& messenger, const Clock& clock, Converter& converter,
                                 LufsScanner& lufs, PeakRmsScan& peakRms, MasteringDocument& document,
                                 MasteringProcessors& processors, const MasteringOptions& options,
                                 MasterDisplay& display, const RunStopQuery& stop)
    : status_(status),
      messenger_(messenger),
      clock_(clock),
      converter_(converter),
      lufs_(lufs),
      peakRms_(peakRms),
      document_(document),
      processors_(processors),
      options_(options),
      display_(display),
      stop_(stop) {}

QString measuredText(const Deliverable& d) {
  // One unmeasured value is enough to drop the whole text, the note included.
  if (std::isnan(d.lufs) || std::isnan(d.truePeakDb)) return "not measured";
  QString text = loudnessText(d.lufs, d.truePeakDb);
  if (!d.note.isEmpty()) text += "; " + d.note;
  return text;
}

QStringList MasterFinishing::missing() const {
  QStringList out;
  for (const Deliverable& d : deliverables)
    if (!d.made) out << d.what + " " + QFileInfo(d.file).fileName() + " (" + d.why + ")";
  return out;
}

Deliverable MasterFinishing::deliver(const QString& what, const QString& file, const QString& folder,
                                     const QString& source) {
  // The destination is filled in before the checks, so a failed entry still names the file that is
  // lacking. The checks then run in order, and the first that fails gives the reason.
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

QString MasterFinishing::withoutExtension(const QString& path) { return MasterNames::withoutExtension(path); }

// Built from masterWav, so that member must be set before this is called.
QString MasterFinishing::mp3Feed() const { return withoutExtension(masterWav) + "_MP3feed.wav"; }

// The return type is deduced from the body, so this definition has to stand above the functions
// that call it.
template <class Work>
auto MasterFinishing::offThread(Work&& work) {
  permille_ = 0;
  // The work counts in thousandths and the display takes hundredths: 537 shows as 53. The counter
  // is reset before the work starts, so the last pass's end value is not shown for the new one.
  auto result = whileEventsRun(std::forward<Work>(work), [this] { status_.showProgress(permille_ / 10); });
  status_.showProgress(0);
  return result;
}

Deliverable MasterFinishing::planned(const QString& what, const QString& name, const Run& run) const {
  // A reason set here means that the path must not be written. Callers test it before they render
  // or copy; made stays false until they have succeeded.
  Deliverable d{what, QDir(run.outputFolder).filePath(name), false, QString()};
  // The chosen audio file is never replaced by a deliverable of the same name.
  if (!run.sourceAudio.isEmpty() && samePath(d.file, run.sourceAudio))
    d.why = "it would replace the audio file being mastered";
  return d;
}

// The files are gathered first, then the gain is sought, the MP3's feed rendered, the master pass
// started, `beside` run and the pass awaited. The gain must be settled before the feed and the
// master, so that both carry the same one.
bool MasterFinishing::renderMaster(const Run& run, const std::function<void()>& beside) {
  // The 16-, 24- and 32-bit deliverables are the master's own samples, written in its pass.
  const std::pair<CheckBox*, int> depths[] = {
      {&options_.toWav16, 16}, {&options_.toWav24, 24}, {&options_.toWav32, 32}};
  const QString input = run.silent ? run.workingCopy : run.recorded;
  LimitedRenderJob master{input, 0, kDeliveryCeilingDb, 16, {{masterWav, 16}}, run.mono};
  for (int i = 0; i < 3; ++i) {
    // A fresh entry has an empty `what`, which marks a depth that was not asked for. The loops
    // below and in writeDeliverables rely on that mark, and it also clears what an earlier run
    // left.
    bitDepth_[i] = Deliverable{};
    if (!depths[i].first->isChecked()) continue;
    const int bits = depths[i].second;
    bitDepth_[i] =
        planned(QString("%1-bit WAV").arg(bits), QFileInfo(MasterNames::bitDepthWav(masterWav, bits)).fileName(), run);
    // A refused depth is left out of the job, so the chosen audio file is not overwritten. The
    // list must be complete before the loudness search, because a pass of that search can itself
    // be the master pass.
    if (bitDepth_[i].why.isEmpty()) master.files.append({bitDepth_[i].file, bits, true});
  }
  // A loudness target: the gain that reaches it under the ceiling, found by measuring passes of the
  // master itself; where the last of them is the answer, it was the master pass.
  masterGainDb_ = 0;
  masterShortfall_.clear();
  std::optional<LimitedRenderResult> searched;
  // Without a finite target, or with a silent source, the search is skipped and the gain stays 0.
  if (std::isfinite(run.targetLufs) && !run.silent) {
    const LoudnessTargetResult t = offThread([&] {
      return findLoudnessGain(master, run.targetLufs, 0.2, {nullptr, &permille_});
    });
    // The search's render is kept as the master when it already is one, which saves a further
    // pass. If the search fails without such a render, the master is still made below, at gain 0.
    if (t.rendered) searched = t.render;
    if (t.render.ok) {
      masterGainDb_ = t.gainDb;
      if (t.shortfall > 0) {
        masterShortfall_ = shortfallText(run.targetLufs, t.render.integratedLufs, kDeliveryCeilingDb);
        status_.report("QELM Status : Master Timer - " + masterShortfall_);
      }
    } else {
      status_.report("QELM Status : Master Timer - the loudness target could not be sought: " + t.render.error);
    }
  }
  master.gainDb = masterGainDb_;
  // The MP3's feed first, so its encode (one core) runs beside the master pass (the other core).
  if (options_.toMp3.isChecked()) {
    // Lossy encoding can raise peaks, so the feed is limited lower than the master by
    // kMp3MarginDb. It takes the same gain as the master.
    const LimitedRenderJob feed{input,    masterGainDb_, kDeliveryCeilingDb - kMp3MarginDb, 16, {{mp3Feed(), 16}},
                                run.mono, false};
    // A failed render is removed, so that no half-written feed is left for the encoder.
    if (!offThread([&] { return renderLimited(feed, {nullptr, &permille_}); }).ok) QFile::remove(mp3Feed());
  }
  // The master pass needs a counter of its own, because the MP3 work run by `beside` resets and
  // uses permille_ at the same time. It is declared before the future, whose destructor waits for
  // the pass, so it outlives the thread that writes to it.
  std::atomic<int> passPermille{0};
  std::future<LimitedRenderResult> pass;
  // The async policy starts the pass at once. A deferred one would not run beside the MP3, and the
  // wait loop below would not end, since wait_for does not report a deferred task as ready. The
  // job is captured by reference and must not be changed until the pass is done.
  if (!searched) pass = std::async(std::launch::async, [&] { return renderLimited(master, {nullptr, &passPermille}); });
  // Called before the outcome of the master is known, so an MP3 entry can come ahead of the
  // master's failure in the list.
  if (beside) beside();
  const LimitedRenderResult m = searched ? *searched : offThread([&] {
    while (pass.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) permille_ = passPermille.load();
    return pass.get();
  });
  if (!m.ok) {
    deliverables << Deliverable{"Master WAV", masterWav, false, m.error};
    // The depths share the master's pass and so fail with it. One that was refused earlier keeps
    // its own reason.
    for (Deliverable& d : bitDepth_)
      if (!d.what.isEmpty() && d.why.isEmpty()) d.why = m.error;
    return false;
  }
  masterLufs = m.integratedLufs;
  masterTruePeakDb = m.truePeakDb;
  for (Deliverable& d : bitDepth_) {
    if (d.what.isEmpty() || !d.why.isEmpty()) continue;
    // Each file of the pass can fail alone: a file without an error yields an empty text here and
    // goes on as made, while one that could not be written is left with its reason.
    d.why = m.fileErrors.value(d.file);
    if (!d.why.isEmpty()) continue;
    d.made = true;
    // The depths come from the same pass as the master, so its measurements are taken over without
    // scanning the files again.
    d.lufs = m.integratedLufs;
    d.truePeakDb = m.truePeakDb;
    d.note = masterShortfall_;
  }
  return true;
}

void MasterFinishing::encodeMp3(const Run& run) {
  const QString mp3 = withoutExtension(masterWav) + ".mp3";
  Deliverable d = planned("MP3", QFileInfo(mp3).fileName(), run);
  // Refused before any encoding, so no time is spent on a file that may not be delivered.
  if (!d.why.isEmpty()) {
    deliverables << d;
    return;
  }
  // The callback renders the feed anew under whatever ceiling it is given, over the same path and
  // with the master's gain, so a further encode differs in its ceiling and not in its loudness
  // target.
  const CheckedMp3 made = encodeUnderCeiling(converter_, mp3Feed(), mp3, [&](double ceilingDb) {
    const LimitedRenderJob job{run.recorded, masterGainDb_, ceilingDb, 16, {{mp3Feed(), 16}}, run.mono, false};
    return offThread([&] { return renderLimited(job, {nullptr, &permille_}); });
  });
  const LimitedRenderResult& measured = made.measured;
  d.why = made.why;
  if (d.why.isEmpty()) {
    QString why;
    if (!CopyFileReporting(mp3, d.file, status_, &why)) {
      d.why = "it could not be copied into " + run.outputFolder + ": " + why;
    } else {
      d.made = true;
      // Without a valid measurement the values stay NaN, and the document says "not measured" for
      // an MP3 that was still delivered.
      if (measured.ok) {
        d.lufs = measured.integratedLufs;
        d.truePeakDb = measured.truePeakDb;
      }
    }
  }
  deliverables << d;
}

void MasterFinishing::streamingLoudness(const Run& run) {
  const QString lufsCopy = withoutExtension(masterWav) + "_LUFS.wav";
  if (!converter_.ConvertToWav(masterWav, lufsCopy, false, 16, ".wav")) {
    deliverables << Deliverable{"Streaming loudness files", QDir(run.outputFolder).filePath("*_LUFS*"), false,
                                "the 16-bit copy of the master could not be made"};
    return;
  }
  // The same scans as those of the recording, now on the limited master, under the same options.
  if (options_.lufsStreamingHunt.isChecked() || lufs_.lufsOn.isChecked()) lufs_.ScanFileLufs(lufsCopy);
  if (options_.rmsPeakScan.isChecked()) peakRms_.ScanPeakRms(lufsCopy);
  // The scanner takes its orders from these members, so they must be set before the service files
  // are written. The flag is lowered right afterwards, so that it covers this one call.
  lufs_.inMastering = true;
  lufs_.outputFolder = run.outputFolder;
  lufs_.chosenFile = lufsCopy;
  const LufsScanner::ServiceFiles files = lufs_.writeSelectedServiceTargets();
  lufs_.inMastering = false;
  for (const LufsScanner::WrittenFile& w : files.measured)
    deliverables << Deliverable{"Streaming loudness file", w.path, true, QString(), w.lufs, w.truePeakDb, w.shortfall};
  for (const QString& f : files.failed)
    deliverables << Deliverable{"Streaming loudness file", QDir(run.outputFolder).filePath(f), false,
                                "it could not be made"};
  // Removed only now, because the scanner was given this copy as its chosen file.
  QFile::remove(lufsCopy);
}

void MasterFinishing::writeDeliverables(const Run& run) {
  deliverables.clear();
  // renderMaster may not run at all, for instance when the recording is missing, and the loop over
  // the depths would then list the entries of an earlier run.
  for (Deliverable& d : bitDepth_) d = Deliverable{};
  // NaN stands for "no master measured", and the summary leaves out its loudness line then.
  masterLufs = masterTruePeakDb = std::numeric_limits<double>::quiet_NaN();
  const QString recordedName = QFileInfo(run.recorded).fileName();
  // 3. and 4.
  activity = "loudness scans";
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
  activity = "master WAV";
  // 6. The master WAV stays in the working folder; it passes the true-peak limiter, and the 16-, 24-
  // and 32-bit deliverables are its own samples, written in the same pass.
  masterWav = MasterNames::masterWav(run.workingCopy, run.referenceFile, options_.refSave.isChecked());
  display_.endFile.setText(QFileInfo(masterWav).fileName());
  // A master left by an earlier run under the same name must not pass for the result of this one.
  QFile::remove(masterWav);
  // Stays false when the recording is missing, the user has stopped or the render fails; the
  // streaming files are then skipped.
  bool master = false;
  if (run.recorded.isEmpty() || !QFileInfo::exists(run.recorded)) {
    deliverables << Deliverable{"Master WAV", masterWav, false,
                                run.recorded.isEmpty() ? QString("the loudness stage recorded no file")
                                                       : "the recording " + run.recorded + " is missing"};
  } else if (!stopped()) {
    status_.report("QELM Status : Master Timer - Limiting the master to " + fmt("%2.1f", kDeliveryCeilingDb) +
                   " dBTP.");
    // 7. The MP3 is encoded while the master pass runs.
    master = renderMaster(run, [&] {
      // The stop is asked again here, as the user may have stopped while the gain was sought or
      // the feed rendered.
      if (stopped() || !options_.toMp3.isChecked()) return;
      activity = "MP3";
      display_.counter.setText("QELM MP3 Master.");
      display_.output.setText("MP3");
      encodeMp3(run);
    });
  }
  // The feed may be rendered again while the MP3 is made, so it goes only after renderMaster has
  // returned. Removing a file that does not exist does nothing.
  QFile::remove(mp3Feed());
  // 8.
  status_.report("QELM Status : Master Timer - QELM Saving Mastering Audio Start.");
  // 9. to 11.
  const char* counters[] = {"QELM WAV Master.", "QELM Wave Master.", "QELM Wav32 Master."};
  const char* outputs[] = {"Wav", "Wave", "Wave"};
  for (int i = 0; i < 3; ++i) {
    // Entries appear only for depths that renderMaster took up. A stop leaves the remaining ones
    // out of the list, even when their files were already written in the master pass.
    if (bitDepth_[i].what.isEmpty() || stopped()) continue;
    display_.output.setText(outputs[i]);
    display_.counter.setText(counters[i]);
    if (!master && bitDepth_[i].why.isEmpty()) bitDepth_[i].why = "the master WAV could not be made";
    deliverables << bitDepth_[i];
  }
  // 12.
  activity = "streaming-loudness files";
  if (master && !stopped() && lufs_.lufsOn.isChecked()) streamingLoudness(run);
  // A stop ends the finishing before the document, so neither the document nor the report of
  // missing files is made.
  if (stopped()) {
    activity.clear();
    return;
  }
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
  activity = "document";
  if (options_.docSave.isChecked()) {
    display_.output.setText("Doc");
    display_.process.setText("Writing Mastering Document.");
    status_.report("QELM Status : Master Timer - Creating Mastering Document.");
    // Gathered before the document is written, so the document lists the audio files but not
    // itself.
    QStringList delivered;
    for (const Deliverable& d : deliverables)
      if (d.made) delivered << d.what + " " + QFileInfo(d.file).fileName() + " : " + measuredText(d);
    QStringList summary = run.summary;
    if (!std::isnan(masterLufs)) summary << "Master Loudness : " + loudnessText(masterLufs, masterTruePeakDb);
    if (!masterShortfall_.isEmpty()) summary << "Loudness Shortfall : " + masterShortfall_;
    if (!summary.isEmpty()) document_.appendSummary(summary);
    if (!delivered.isEmpty()) document_.appendDeliveredFiles(delivered);
    const QStringList lacking = missing();
    if (!lacking.isEmpty()) document_.appendMissingDeliverables(lacking);
    // Written into the working folder first and then copied by deliver, which also refuses to
    // replace the chosen audio file.
    if (document_.WriteMasteringDocument(documentPath)) {
      deliverables << deliver(kDocument, documentPath, run.outputFolder, run.sourceAudio);
    } else {
      deliverables << Deliverable{kDocument, QDir(run.outputFolder).filePath(QFileInfo(documentPath).fileName()), false,
                                  document_.error()};
    }
  }
  // Asked again after the document step, so that a document that failed is reported along with the
  // audio files.
  for (const QString& m : missing()) status_.report("QELM Status : Master Timer - Missing Deliverable : " + m);
  activity.clear();
}

}  // namespace qelm
