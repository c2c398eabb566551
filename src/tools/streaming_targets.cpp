/*
 * Holds the table of streaming services and decides which loudness target and file suffix apply to
 * one of them. StreamingTargets declares a row of controls per service in the model, and choose()
 * reads their current state and passes it to chooseTarget, which needs no controls itself. The
 * service table, the control table and rows_ are matched by index alone, so their order must stay
 * the same.
 */
#include "tools/streaming_targets.h"

#include "core/numbers.h"
#include "core/page_paths.h"

namespace qelm {

const QVector<StreamingService>& streamingServices() {
  // Built once on the first call and kept until the program ends, so the pointers
  // findStreamingService returns stay valid.
  static const QVector<StreamingService> list = {
      {"user", "User QELM", "QELM User", "QELM LUFS", "LUFS", -14, "_-14LUFS"},
      {"spotify", "Spotify", "Spotify", "QELM Spotify", "Spotify", -14, "_Spotify"},
      {"youtube", "YouTube", "youtube", "QELM YouTube", "YouTube", -14, "_YouTube"},
      {"apple", "Apple", "Apple", "QELM Apple Itunes", "Apple", -16, "_Apple"},
      {"tidal", "Tidal", "Tidal", "QELM Tidal", "Tidal", -18, "_Tidal"},
      {"soundcloud", "SoundCloud", "SoundCloud", "QELM SoundCloud", "SoundCloud", -9, "_SoundCloud"},
  };
  return list;
}

const StreamingService* findStreamingService(const QString& key) {
  for (const StreamingService& s : streamingServices())
    if (s.key.compare(key, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

// Both limits count as valid targets; NaN fails the comparisons.
bool isLoudnessTarget(double lufs) { return lufs >= kLowestTargetLufs && lufs <= kHighestTargetLufs; }

TargetChoice chooseTarget(const StreamingService& service, bool manual, const QString& field, bool useDefault,
                          const QString& word) {
  TargetChoice c;
  // A field of "-12" with the word "LUFS" gives target -12 and suffix "_-12LUFS". The suffix and
  // the changed flag are set even when the number is rejected, so valid has to be checked before
  // use.
  if (manual) {
    bool ok = false;
    c.target = parseNumber(field, &ok);
    c.valid = ok && isLoudnessTarget(c.target);
    c.suffix = "_" + field + word;
    c.changed = true;
  }
  // Runs second so that the default wins when both boxes are ticked, even over an unusable manual
  // number: Apple then gets -16 and "_Apple". With neither ticked, the choice is returned as
  // constructed.
  if (useDefault) {
    c.target = service.defaultTarget;
    c.suffix = service.defaultSuffix;
    c.valid = true;
    c.changed = true;
  }
  return c;
}

StreamingTargets::StreamingTargets(ControlModel& model) {
  struct Decl {
    const char *select, *selectCaption, *def, *defCaption, *man, *field, *text;
    bool selected;
  };
  // The field texts repeat the default targets of the service table as starting values, so a
  // changed default has to be changed in both, captions included.
  static const Decl decls[] = {
      {"QELMLUFS", "QELM Master for User Default", "QELMlufsLU", "Default -14 dB", "QELMlufsLUman", "QELMlufsTarget",
       "-14", true},
      {"QELMSPOTIFY", "QELM Master for Spotify", "QELMspotifyLU", "Default -14 dB", "QELMspotifyLUman",
       "QELMspotifyTarget", "-14", false},
      {"QELMYOUTUBE", "QELM Master for YouTube Music", "QELMyoutubeLU", "Default -14 dB", "QELMyoutubeLUman",
       "QELMyoutubeTarget", "-14", false},
      {"QELMAPPLE", "QELM Master for Apple Itunes", "QELMappleLU", "Default -16 dB", "QELMappleLUman",
       "QELMappleTarget", "-16", false},
      {"QELMTIDAL", "QELM Master forTidal", "QELMtidalLU", "Default -18 dB", "QELMtidalLUman", "QELMtidalTarget", "-18",
       false},
      {"QELMSOUNDCLOUD", "QELM Master for SoundCloud", "QELMsoundcloudLU", "Default -9 dB", "QELMsoundcloudLUman",
       "QELMsoundcloudTarget", "-9", false},
  };
  const QString page = pages::kStreamingOptions;
  // The bound is written out: a new service needs an entry in both tables and a higher count here.
  for (int i = 0; i < 6; ++i) {
    const Decl& d = decls[i];
    const QString group = streamingServices()[i].label == "LUFS" ? "User Default" : streamingServices()[i].label;
    Row r;
    r.select = &model.checkBox({d.select, d.selectCaption, page, group}, d.selected);
    // Default starts ticked and manual unticked, so the target field has no effect until the user
    // changes both.
    r.useDefault = &model.checkBox({d.def, d.defCaption, page, group}, true);
    r.manual = &model.checkBox({d.man, "Manual", page, group}, false);
    r.field = &model.edit({d.field, "Target", page, group}, d.text);
    // The row keeps pointers to the model's controls, so the model must outlive this object.
    rows_.append(r);
  }
}

TargetChoice StreamingTargets::choose(int service, const QString& word) const {
  // The index is used as given and must be 0 to 5.
  const Row& r = rows_[service];
  return chooseTarget(streamingServices()[service], r.manual->isChecked(), r.field->text(), r.useDefault->isChecked(),
                      word);
}

}  // namespace qelm
