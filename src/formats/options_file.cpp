/*
 * Moves the program's options between a text file and the live controls and settings, driven by
 * the table optionLines(). Saving asks valueOf for the text of each table entry and replaces the
 * file in one go; loading hands each line to apply, which checks it before using it. Entries whose
 * name starts with '#' live in this class or in KeptSettings, the others in the control of that
 * name. When lines are missing or refused, damagedFile puts defaults in their place, saves the
 * result and restarts the program. The callback `applied` runs after a load or a return to
 * defaults, for what the controls' own reactions leave undone.
 */
#include "formats/options_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "formats/value_limits.h"
#include "core/atomic_file.h"
#include "core/line_reader.h"
#include "core/numbers.h"
#include "core/page_paths.h"
#include "core/printable_text.h"

namespace qelm {

namespace {

// Reads the first character, so a table entry must not have an empty name.
bool isSpecial(const OptionLine& o) { return o.name[0] == '#'; }

// Drops the ten characters of "#crossover": "#crossover21" gives 21.
int crossoverIndex(const OptionLine& o) { return QString(o.name).mid(10).toInt(); }  // "#crossoverN"

// A number of a field without a range of its own: within what an int holds.
constexpr ValueRange kPlainNumberRange{-1e9, 1e9};
constexpr double kMaxDevice = 1000;
constexpr qint64 kMaxOptionsFileBytes = 1 << 20;
constexpr int kMaxOptionsLine = 16384;

}  // namespace

// The messenger gets a callback that captures this object, so it must outlive the object, and the
// destructor has to take the callback back.
OptionsFile::OptionsFile(ControlModel& model, Status& status, Messenger& messenger, const Clock& clock,
                         KeptSettings& kept, ProgramLifetime& program, std::function<ProgramFolder()> folder)
    : model_(model),
      status_(status),
      messenger_(messenger),
      clock_(clock),
      folder_(std::move(folder)),
      kept_(kept),
      program_(program),
      audioFolderText_(
          model.label({"UserAudioDirText", "User Audio Directory", pages::kProgramOptions, "User Audio Directory"},
                      "No User Audio File Directory Set! (QELM Default Path is Choosen Instead)")) {
  // The audio dialogs of mastering, the batch list, the converters and the loudness scans open in
  // the user's audio folder while one is set.
  messenger_.setAudioFolder([this] { return hasAudioFolder() ? audioFolder : QString(); });
}

// Without this the messenger would keep calling into a destroyed object.
OptionsFile::~OptionsFile() { messenger_.setAudioFolder({}); }

// Looks at the disk on every call, so a folder that has been removed stops counting although
// audioFolder still names it.
bool OptionsFile::hasAudioFolder() const { return audioFolder != "None." && QFileInfo(audioFolder).isDir(); }

QString OptionsFile::dialogFolder() const { return messenger_.audioFolderOr(folder_().sources()); }

// Changes only the field and the label; the file gets the folder at the next save. A refused
// folder also drops the one that was set before.
void OptionsFile::setAudioFolder(const QString& folder) {
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
    audioFolder = folder;
    audioFolderText_.setText(folder);
    messenger_.message(
        "Set to User Audio Directory.\n\r\n\rRemember to use Save Options when finished to Store this Audio Directory "
        "setting!");
  } else {
    messenger_.message(
        "Not a Legal User Audio Directory!\n\r\n\rNo User Audio File Directory Set! (QELM Default Path is Choosen "
        "Instead).");
    audioFolder = "None.";
    audioFolderText_.setText("No User Audio File Directory Set! (QELM Default Path is Choosen Instead)");
  }
}

// Gives the text for one line from the live state. The loudness mode, compressor layout,
// crossovers and device come from kept_, not from what was last read into this object.
QString OptionsFile::valueOf(const OptionLine& o) const {
  const QString key = o.name;
  if (isSpecial(o)) {
    if (key == "#header") return "QELM 3.0 OPTIONS FILE";
    if (key == "#reserved2") return reserved2_;
    // Both entries write the one value that apply takes from "#reserved3".
    if (key == "#reserved3" || key == "#reserved4") return reserved3_;
    if (key == "#audioFolder") return audioFolder;
    if (key == "#skin") return skin_;
    if (key == "#loudnessMode") return kept_.loudnessMode();
    if (key == "#marker") return "QELM3";
    if (key == "#reserved174") return "0";
    if (key == "#compressorName") return kept_.compressorName();
    if (key == "#compressorBands") return QString::number(kept_.compressorBands());
    if (key == "#tabPosition") return tabPosition;
    if (key == "#tabStyle") return tabStyle;
    if (key.startsWith("#crossover")) return formatReal23(kept_.crossover(crossoverIndex(o)));
    if (key == "#device") return QString::number(kept_.device());
    if (key == "#end") return "END!";
    return {};
  }
  const Control* c = model_.find(key);
  // A control that does not exist still yields a line, its default or a blank one, so the lines
  // after it keep their numbers.
  if (!c) return o.value ? o.value : QString();
  if (const auto* box = dynamic_cast<const CheckBox*>(c)) return box->isChecked() ? "TRUE" : "FALSE";
  if (const auto* combo = dynamic_cast<const ComboBox*>(c)) return QString::number(combo->index());
  if (const auto* bar = dynamic_cast<const TrackBar*>(c)) return QString::number(bar->position());
  const auto* edit = dynamic_cast<const Edit*>(c);
  const QString text = edit ? edit->text() : QString();
  // For an edit field the entry's kind decides the form. An Integer field showing 12.6 is written
  // as 13, and text that is no number is written as 0 for both number kinds.
  bool ok = false;
  const double v = parseNumber(text, &ok);
  switch (o.kind) {
    case OptionKind::Integer:
      return QString::number(ok ? std::llround(v) : 0);
    case OptionKind::Real:
      return formatReal23(ok ? v : 0.0);
    default:
      return text;
  }
}

// The nth table entry becomes line n here, while readFile looks lines up by o.line. The table must
// therefore stay in line order without gaps, and oneLine keeps a value from spilling onto a second
// line.
QStringList OptionsFile::currentLines() const {
  QStringList out;
  for (const OptionLine& o : optionLines()) out << oneLine(valueOf(o));
  return out;
}

// Returns an empty text when the line was used or may be ignored, else the reason it was refused,
// worded to follow "Line N of FILE". Special names without a branch, such as "#compressorName",
// are accepted and not used.
QString OptionsFile::apply(const OptionLine& o, const QString& text) {
  const QString key = o.name;
  bool ok = true;
  // Parses the line's text into *v and returns the reason if it does not fit. Since *v is
  // overwritten even then, callers use it only when the reason is empty.
  auto number = [&](const ValueRange& range, bool whole, double* v) -> QString {
    *v = parseNumber(text, &ok);
    if (!ok) return "is not a number where one is due";
    if (whole && *v != std::trunc(*v)) return "is not a whole number where one is due";
    if (!range.contains(*v))
      return QString("holds %1, outside %2..%3")
          .arg(printableText(text.trimmed()), QString::number(range.low), QString::number(range.high));
    return {};
  };
  double v = 0;
  if (isSpecial(o)) {
    QString why;
    if (key == "#reserved2")
      reserved2_ = text;
    else if (key == "#reserved3")
      reserved3_ = text;
    else if (key == "#audioFolder") {
      // A folder that no longer exists is not treated as damage: the setting falls back to "None."
      // and the load goes on.
      if (QFileInfo(text).isDir()) {
        audioFolder = text;
        audioFolderText_.setText(text);
      } else {
        audioFolder = "None.";
      }
    } else if (key == "#skin")
      skin_ = text;
    else if (key == "#loudnessMode")
      loudnessMode = text;
    else if (key == "#reserved174")
      why = number(kPlainNumberRange, true, &v);
    else if (key == "#compressorBands")
      why = number({1, 8}, true, &v);
    else if (key == "#tabPosition") {
      tabPosition = text;
      model_.mainTab().setTabPosition(text);
    } else if (key == "#tabStyle") {
      tabStyle = text;
      model_.mainTab().setTabStyle(text);
    } else if (key.startsWith("#crossover")) {
      // Only a checked frequency is passed on; whether the edge takes it is up to kept_.
      why = number(kFrequencyRange, false, &v);
      if (why.isEmpty()) kept_.setCrossover(crossoverIndex(o), v);
    } else if (key == "#device") {
      why = number({-1, kMaxDevice}, true, &v);
      // Only held in this field. A save writes kept_.device(), so a stored device that was never
      // put in force is not written back.
      if (why.isEmpty()) storedDevice = int(v);
    }
    return why;
  }
  Control* c = model_.find(key);
  // A line whose control does not exist is ignored, not refused, so it does not make the file
  // count as damaged.
  if (!c) return {};
  if (auto* box = dynamic_cast<CheckBox*>(c)) {
    // Anything but the exact text "TRUE" clears the box; no text is refused here.
    box->setChecked(text == "TRUE", Notify::React);
    return {};
  }
  if (o.kind == OptionKind::Boolean) return {};
  if (o.kind == OptionKind::Text) {
    QString value = text;
    // This text field holds a count, so it is brought into 1..100 and rounded instead of being
    // refused: "250" gives 100, "0.4" gives 1 and "7.6" gives 8. Text that is no number is still
    // refused.
    if (key == "LoudnessAmoutofPeaks") {
      const QString why = number(kPlainNumberRange, false, &v);
      if (!why.isEmpty()) return why;
      value = QString::number(std::llround(std::clamp(v, 1.0, 100.0)));
    }
    if (auto* edit = dynamic_cast<Edit*>(c)) edit->setText(value, Notify::React);
    return {};
  }
  // A list index names one of the list's items (or none, -1); a position lies on its bar.
  ValueRange range = kPlainNumberRange;
  auto* combo = dynamic_cast<ComboBox*>(c);
  auto* bar = dynamic_cast<TrackBar*>(c);
  // A list of five items accepts -1..4 and an empty one only -1. The list must therefore be filled
  // before the options are loaded.
  if (combo) range = {-1, double(combo->count() - 1)};
  if (bar) range = {double(bar->minimum()), double(bar->maximum())};
  const QString why = number(range, o.kind == OptionKind::Integer, &v);
  if (!why.isEmpty()) return why;
  // Lists are set without their reactions, unlike bars and edit fields. What a selection should
  // bring about is left to `applied`.
  if (combo)
    combo->setIndex(int(v), Notify::Silent);
  else if (bar)
    bar->setPosition(int(v), Notify::React);
  else if (auto* edit = dynamic_cast<Edit*>(c))
    edit->setText(o.kind == OptionKind::Real ? QString::number(v, 'g', QLocale::FloatingPointShortest)
                                             : QString::number(qint64(v)),
                  Notify::React);
  return {};
}

// Puts one entry back to the value in the table. An entry without a value there is left as it is,
// and so are the special ones not named here.
void OptionsFile::applyDefault(const OptionLine& o) {
  if (!o.value) return;
  const QString key = o.name;
  if (key == "#audioFolder") {
    audioFolder = "None.";
    return;
  }
  if (key == "#skin") skin_.clear();
  if (key == "#tabPosition") tabPosition.clear();
  if (key == "#tabStyle") tabStyle.clear();
  if (isSpecial(o)) return;
  // The control may be null: dynamic_cast then gives null in each branch and nothing is set.
  Control* c = model_.find(key);
  if (auto* box = dynamic_cast<CheckBox*>(c))
    box->setChecked(QString(o.value) == "TRUE", Notify::React);
  else if (auto* combo = dynamic_cast<ComboBox*>(c))
    combo->setIndex(QString(o.value).toInt(), Notify::Silent);
  else if (auto* edit = dynamic_cast<Edit*>(c))
    edit->setText(o.value, Notify::React);
  else if (auto* bar = dynamic_cast<TrackBar*>(c))
    bar->setPosition(QString(o.value).toInt(), Notify::React);
}

// The controls come first, then the settings held in kept_, and `applied` last, so that it sees
// all of them at their defaults.
void OptionsFile::RestoreDefaults() {
  for (const OptionLine& o : optionLines()) applyDefault(o);
  kept_.restoreDefaults();
  if (applied) applied();
}

bool OptionsFile::SaveOptions() {
  status_.processingOn();
  const QString path = folder_().optionsFile();
  // With no file on disk the controls go back to their defaults before the write, so the new file
  // holds those and not what was set on the pages. Call writeFile to write the current state
  // without this step.
  if (!QFileInfo::exists(path)) {
    RestoreDefaults();
    messenger_.message("QELM Options File : " + path + " does not exist! Loading Defaults.");
  }
  const bool written = writeFile();
  status_.processingOff();
  return written;
}

bool OptionsFile::writeFile() {
  const QString path = folder_().optionsFile();
  QString why;
  // The last line gets its line end too, and the text is UTF-8, which readFile decodes again.
  if (replaceFileContents(path, (currentLines().join("\r\n") + "\r\n").toUtf8(), &why)) return true;
  status_.reportFailure("QELM Options File : " + path + " could not be written: " + why +
                        ". The options file that was there is kept.");
  return false;
}

void OptionsFile::LoadOptions() {
  status_.processingOn();
  status_.report("QELM Options : Load Options.");
  {
    // The reactions of the restored controls run as during a load; what they leave undone is
    // done once, after the reading.
    const SettingsLoading loading(status_);
    readFile();
  }
  // Must stay outside the block above, whose end destroys `loading`.
  if (applied) applied();
  status_.processingOff();
}

void OptionsFile::readFile() {
  const QString path = folder_().optionsFile();
  QFile file(path);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
    damagedFile(path, {}, {});
    return;
  }
  // 202 short lines: a file far larger, or a line far longer, is no options file and is not read on.
  QStringList lines;
  QStringList problems;  // the lines present but refused, for the messages
  // A file that is too large is refused before any line is read; the reader's own limits catch an
  // overlong line.
  const QString tooLarge = sizeRefusal(file, kMaxOptionsFileBytes, "an options file");
  LineReader reader(file, kMaxOptionsFileBytes, kMaxOptionsLine);
  QByteArray line;
  while (tooLarge.isEmpty() && lines.size() < 202 && reader.next(&line)) lines << QString::fromUtf8(line);
  file.close();
  if (!tooLarge.isEmpty() || reader.failed()) {
    // Dropping the lines read so far makes every entry below count as unread, so a refused file
    // leads to defaults throughout and not to a mix.
    lines.clear();
    problems << QString("QELM Options : %1 is not read: %2.")
                    .arg(path, tooLarge.isEmpty() ? QString("line %1: %2").arg(reader.lineNumber()).arg(reader.why())
                                                  : tooLarge);
  }

  QVector<int> unread;  // lines missing or holding no fitting value
  for (const OptionLine& o : optionLines()) {
    // In a file of 150 lines the entries for 151 to 202 end up here and take their defaults later.
    if (o.line > lines.size()) {
      unread << o.line;
      continue;
    }
    const QString text = lines[o.line - 1];
    if (o.line == 173) {
      if (text == "QELM3") {
        status_.setText("QELM Options : Options Loaded.");
      } else {
        status_.setText("QELM Options : Options False.");
        messenger_.message("QELM V4 Options : Could not Load the * " + folder_().root +
                           " * file, the QELM options are not loaded correct.");
      }
      continue;
    }
    // The closing line is checked after the loop.
    if (o.line == 202) continue;
    // A refused line does not stop the load: the other lines are still applied, and this one takes
    // its default in damagedFile.
    const QString why = apply(o, text);
    if (!why.isEmpty()) {
      problems << QString("QELM Options : Line %1 of %2 %3.").arg(o.line).arg(path, why);
      status_.report(problems.last());
      unread << o.line;
    }
  }
  // The size is tested first because lines[201] must exist. Reading stops at 202 lines, so
  // anything after "END!" has no effect.
  const bool ended = lines.size() >= 202 && lines[201] == "END!";
  if (ended && unread.isEmpty()) {
    status_.setText("QELM Options : Options Loaded.");
  } else {
    if (!ended) status_.setText("QELM Options : Options Not Loaded.");
    damagedFile(folder_().root, unread, problems);
  }
}

// The order matters: defaults fill the gaps, the save writes a complete file, and only then does
// the restart follow, so that the next start finds that file. If only "END!" was wrong, unread is
// empty, no setting changes and the save just writes the closing line anew.
void OptionsFile::damagedFile(const QString& path, const QVector<int>& unread, const QStringList& problems) {
  messenger_.message("Could not Load the * " + path +
                     " * file, the QELM options are not loaded correct. QELM will stop and replace the original file. "
                     "Then you can restart QELM.");
  messenger_.message("When this problem re-occurs, maybe it is better to reinstall QELM.");
  for (const QString& p : problems) messenger_.message(p);
  status_.report("QELM Options : The QELM Options file is corrupted, the QELM options are not loaded correct.");
  status_.report("QELM Options : Load Defaults and Terminating QELM.");
  // Asks the disk again, because `path` may be the program folder and not the file. Without a file
  // nothing was read, so everything goes to its default.
  const bool missing = !QFileInfo::exists(folder_().optionsFile());
  if (missing) {
    RestoreDefaults();
  } else {
    // What was read stays; the lines that could not be read take their defaults.
    for (const OptionLine& o : optionLines())
      if (unread.contains(o.line)) applyDefault(o);
  }
  clock_.wait(100);
  SaveOptions();
  program_.restart();
}

}  // namespace qelm
