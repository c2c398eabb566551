#include "analysis/analysis_beside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "analysis/analyser.h"
#include "formats/analyzer_file_format.h"
#include "core/printable_text.h"

namespace qelm {

namespace {

// Lines 1 and 2 of a file, without line ends; false when it has fewer or line 1 is no version.
bool readHead(const QString& path, QString* name, QString* version) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray first = f.readLine(kMaxAnalyzerLine).trimmed();
  *version = analyzerVersionOf(QString::fromLatin1(first));
  if (version->isEmpty()) return false;
  if (f.atEnd()) return false;
  *name = QString::fromLatin1(f.readLine(kMaxAnalyzerLine)).trimmed();
  return true;
}

// Another audio file of the same base name in the same folder (song.wav beside song.flac).
QString sibling(const QFileInfo& audio) {
  const QString base = audio.completeBaseName();
  for (const QString& name : audio.dir().entryList(QDir::Files)) {
    if (name.compare(audio.fileName(), Qt::CaseInsensitive) == 0) continue;
    for (const AudioKind& kind : kAudioKinds)
      if (name.compare(base + kind.extension, Qt::CaseInsensitive) == 0) return name;
  }
  return QString();
}

}  // namespace

AnalysisBeside analysisBeside(const QString& audioPath, std::optional<AnalysisMethod> wanted) {
  AnalysisBeside b;
  b.path = analyzerFileFor(audioPath);
  const QFileInfo qlz(b.path), audio(audioPath);
  if (!qlz.exists()) return b;
  using V = AnalysisBeside::Verdict;
  QString named, version;
  if (!qlz.isFile() || !readHead(b.path, &named, &version)) {
    b.verdict = V::Unreadable;
    b.reason = qlz.fileName() + " is no readable analyzer file";
    return b;
  }
  const bool namesAudio = named.compare(audio.fileName(), Qt::CaseInsensitive) == 0;
  const bool namesItself = named.compare(qlz.fileName(), Qt::CaseInsensitive) == 0;
  if (!namesAudio && !namesItself) {
    b.verdict = V::NamesAnother;
    b.reason = qlz.fileName() + " is the analysis of " + (named.isEmpty() ? QString("an unnamed file") : printableText(named));
    return b;
  }
  if (!namesAudio) {
    const QString other = sibling(audio);
    if (!other.isEmpty()) {
      b.verdict = V::Shared;
      b.reason = qlz.fileName() + " may be the analysis of " + other;
      return b;
    }
  }
  // Equal times pass. Because this comes before the method check, an old analysis by the other
  // method is Stale, which mayOverwrite() allows, not OtherMethod, which it refuses.
  if (qlz.lastModified() < audio.lastModified()) {
    b.verdict = V::Stale;
    b.reason = qlz.fileName() + " is older than " + audio.fileName();
    return b;
  }
  // Any accepted version other than 3.1 counts as Correlation.
  const AnalysisMethod method = version == "3.1" ? AnalysisMethod::Precise : AnalysisMethod::Correlation;
  if (wanted && *wanted != method) {
    b.verdict = V::OtherMethod;
    b.reason = qlz.fileName() + " is a " + analysisMethodName(method) + " analysis, the Reference a " +
               analysisMethodName(*wanted) + " one";
    return b;
  }
  b.verdict = V::Current;
  return b;
}

QString workingAnalysisPath(const QString& workingFolder, const QString& audioPath) {
  const QFileInfo fi(audioPath);
  QString name = fi.completeBaseName();
  // song.wav gives song_wav.qlz; a name without an extension gives song.qlz.
  if (!fi.suffix().isEmpty()) name += "_" + fi.suffix();
  return QDir(workingFolder).filePath(name + ".qlz");
}

}  // namespace qelm
