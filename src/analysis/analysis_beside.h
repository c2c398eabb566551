#pragma once
// Whether the analyzer file beside an audio file is an analysis of that audio as it is now. Judged by
// what the files already hold: line 2's file name and the two files' modification times.

#include <QString>
#include <optional>

#include "formats/analysis_record.h"

namespace qelm {

struct AudioKind {
  const char* extension;
  const char* name;
};
inline constexpr AudioKind kAudioKinds[] = {
    {".wav", "WAV"}, {".mp3", "MP3"},       {".mp2", "MP2"}, {".flac", "FLAC"}, {".ogg", "OGG Vorbis"},
    {".wv", "WAVpack"}, {".aac", "AAC"}, {".m4a", "M4A"}, {".ape", "APE"},   {".wma", "WMA"}};

struct AnalysisBeside {
  enum class Verdict {
    Missing,       // no analyzer file beside the audio
    Current,       // an analysis of this audio, not older than it
    Stale,         // an analysis of this audio, older than it
    NamesAnother,  // line 2 names another file
    Shared,        // another audio file of the same name beside it may be the one analysed
    OtherMethod,   // an analysis of this audio by the other method than the one wanted
    Unreadable,    // no analyzer file, or one that cannot be read
  };
  Verdict verdict = Verdict::Missing;
  QString path;    // the analyzer file beside the audio (whether or not it exists)
  QString reason;  // why it is not used; empty when Missing or Current

  bool reusable() const { return verdict == Verdict::Current; }
  // Only a missing file or this audio's own old analysis may be written over.
  bool mayOverwrite() const { return verdict == Verdict::Missing || verdict == Verdict::Stale; }
};

// `wanted`: the method the analysis must have (the Reference's, so a master never mixes methods).
AnalysisBeside analysisBeside(const QString& audioPath, std::optional<AnalysisMethod> wanted = {});

// Where an analysis of audioPath goes when the file beside it may not be written: the working
// folder, under a name that keeps the audio file's extension (song.wav and song.flac differ there).
QString workingAnalysisPath(const QString& workingFolder, const QString& audioPath);

}  // namespace qelm
