#pragma once
// Loudness targets of the streaming services: per service a selection box, a Default box, a
// Manual box with its field, the default target and suffix, and the service's label.

#include <QString>
#include <QVector>

#include "core/control_model.h"

namespace qelm {

struct StreamingService {
  QString key;            // "user", "spotify" ... (command line)
  QString statusName;     // "User QELM", "Spotify" ... in the button's status texts
  QString masteringName;  // "QELM User", "Spotify", "youtube" ... in the mastering run's status text
  QString buttonCaption;  // "QELM LUFS", "QELM Spotify" ...
  QString label;          // "LUFS", "Spotify" ...
  double defaultTarget;
  QString defaultSuffix;
};

const QVector<StreamingService>& streamingServices();
const StreamingService* findStreamingService(const QString& key);

// Loudness targets the system writes files for, in LUFS: below -70 is silence, above 0 only clipping.
constexpr double kLowestTargetLufs = -70;
constexpr double kHighestTargetLufs = 0;
bool isLoudnessTarget(double lufs);

struct TargetChoice {
  double target = 0;
  QString suffix;
  bool changed = false;  // false: neither box ticked, the previous target stays
  bool valid = true;     // false: the manual field holds no number of -70..0 LUFS
};

// The target rule: Manual gives the field's number and "_" + field text + word; Default gives the
// service's own target and suffix and wins when both are ticked.
TargetChoice chooseTarget(const StreamingService& service, bool manual, const QString& field, bool useDefault,
                          const QString& word);

class StreamingTargets {
 public:
  explicit StreamingTargets(ControlModel& model);
  struct Row {
    CheckBox* select;
    CheckBox* useDefault;
    CheckBox* manual;
    Edit* field;
  };
  const Row& row(int service) const { return rows_[service]; }
  TargetChoice choose(int service, const QString& word) const;

 private:
  QVector<Row> rows_;
};

}  // namespace qelm
