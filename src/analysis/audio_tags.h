#pragma once
// The descriptive tags of an audio file (artist, album, title, genre, date), for the metadata of
// its analysis.

#include <QString>

namespace qelm {

struct AudioTags {
  QString artist, album, title, genre, date;
};

// libsndfile reads the tags of the formats it opens (WAV, FLAC, OGG, MP3); ffprobe those of the
// rest. A file without tags, or one neither can read, gives empty texts. Line breaks inside a tag
// become spaces, so the tags can be stored in line-based files.
AudioTags readAudioTags(const QString& path);

}  // namespace qelm
