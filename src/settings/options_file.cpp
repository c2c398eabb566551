/*
 * Turns controls and settings into the numbered lines of the options file and back, driven both
 * ways by the table that optionLines returns. Saving collects one text per table entry through
 * valueOf and replaces the file's contents; loading hands the lines to apply and gathers the
 * numbers of those that fail. A failed line or an absent end mark leads to damagedFile, which
 * fills in defaults, saves and asks for a restart, so a bad file ends up rewritten. Values without
 * a control of their own travel through members or through the bindings, which may be left unset.
 */
#include "settings/options_file.h"

#include "core/atomic_file.h"
#include "core/numbers.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace qelm {

namespace {

// The '#' sets apart the lines that have no control of their own, and the model is not searched
// for them.
bool isSpecial(const OptionLine& o) { return o.name[0] == '#'; }

// The prefix "#crossover" is ten characters long, so "#crossover12" gives 12.
int crossoverIndex(const OptionLine& o) { return QString(o.name).mid(10).toInt(); }  // "#crossoverN"

}  // namespace

OptionsFile::OptionsFile(ControlModel& model, Status& status, Messenger& messenger, const Clock& clock,
                         std::function<ProgramFolder()> folder)
    : model_(model),
      status_(status),
      messenger_(messenger),
      clock_(clock),
      folder_(std::move(folder)),
      audioFolderText_(model.label({"UserAudioDirText", "User Audio Directory", "Options/QELM Program Options",
                                    "User Audio Directory"},
                                   "No User Audio File Directory Set! (QELM Default Path is Choosen Instead)")) {}

// The folder is checked again at each call, so one that was removed after it was set gives way to
// the Sources folder.
QString OptionsFile::dialogFolder() const {
  if (audioFolder != "None." && QFileInfo(audioFolder).isDir()) return audioFolder;
  return folder_().sources();
}

// An empty path, which an abandoned dialog hands over, takes the second branch and clears a folder
// set earlier.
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

QString OptionsFile::valueOf(const OptionLine& o) const {
  const QString key = o.name;
  if (isSpecial(o)) {
    if (key == "#header") return "QELM 3.0 OPTIONS FILE";
    if (key == "#reserved2") return reserved2_;
    if (key == "#reserved3" || key == "#reserved4") return reserved3_;
    if (key == "#audioFolder") return audioFolder;
    if (key == "#skin") return skin_;
    // A connected binding wins over the member, which is where apply puts the text read from the
    // file.
    if (key == "#loudnessMode") return bindings.loudnessMode ? bindings.loudnessMode() : loudnessMode;
    if (key == "#marker") return "QELM3";
    if (key == "#reserved174") return "0";
    if (key == "#compressorName") return bindings.compressorName ? bindings.compressorName() : QString();
    if (key == "#compressorBands") return QString::number(bindings.compressorBands ? bindings.compressorBands() : 0);
    if (key == "#tabPosition") return tabPosition;
    if (key == "#tabStyle") return tabStyle;
    if (key.startsWith("#crossover"))
      return formatReal23(bindings.crossover ? bindings.crossover(crossoverIndex(o)) : 0.0);
    if (key == "#device") return QString::number(bindings.device ? bindings.device() : storedDevice);
    if (key == "#end") return "END!";
    return {};
  }
  const Control* c = model_.find(key);
  // A control the model does not know still needs its line, since loading finds values by line
  // number. The table's default fills it, or an empty text when there is none.
  if (!c) return o.value ? o.value : QString();
  if (const auto* box = dynamic_cast<const CheckBox*>(c)) return box->isChecked() ? "TRUE" : "FALSE";
  if (const auto* combo = dynamic_cast<const ComboBox*>(c)) return QString::number(combo->index());
  if (const auto* bar = dynamic_cast<const TrackBar*>(c)) return QString::number(bar->position());
  const auto* edit = dynamic_cast<const Edit*>(c);
  const QString text = edit ? edit->text() : QString();
  bool ok = false;
  const double v = parseNumber(text, &ok);
  // Check boxes, lists and track bars have returned above. For the rest, 2.6 in an integer field
  // is written as 3, because apply refuses a fraction on such a line, and text that is no number
  // becomes 0 for both numeric kinds.
  switch (o.kind) {
    case OptionKind::Integer: return QString::number(ok ? std::llround(v) : 0);
    case OptionKind::Real: return formatReal23(ok ? v : 0.0);
    default: return text;
  }
}

QStringList OptionsFile::currentLines() const {
  QStringList out;
  // Loading takes an entry's text from the line numbered o.line, so the table has to stay in line
  // order, without gaps or duplicates, for this output to read back.
  for (const OptionLine& o : optionLines()) out << valueOf(o);
  return out;
}

// False stands for a number that was due and did not parse, or a fraction on an integer line. An
// entry whose control is not in the model counts as applied, so it does not make the file a
// damaged one.
bool OptionsFile::apply(const OptionLine& o, const QString& text) {
  const QString key = o.name;
  bool ok = true;
  if (isSpecial(o)) {
    if (key == "#reserved2") reserved2_ = text;
    else if (key == "#reserved3") reserved3_ = text;
    else if (key == "#audioFolder") {
      if (QFileInfo(text).isDir()) {
        audioFolder = text;
        audioFolderText_.setText(text);
      } else {
        audioFolder = "None.";
      }
    } else if (key == "#skin") skin_ = text;
    else if (key == "#loudnessMode") loudnessMode = text;
    else if (key == "#reserved174") text.trimmed().toInt(&ok);
    else if (key == "#compressorName" || key == "#compressorBands") {
      // Read together once the band count is known (the name comes first).
      if (key == "#compressorName") compressorNameRead_ = text;
      else {
        // The band count completes the pair, so the layout is handed over here, ahead of the
        // crossover lines further down the file.
        const int bands = text.trimmed().toInt(&ok);
        if (ok && bindings.setCompressorLayout) bindings.setCompressorLayout(compressorNameRead_, bands);
      }
    } else if (key == "#tabPosition") {
      tabPosition = text;
      model_.mainTab().setTabPosition(text);
    } else if (key == "#tabStyle") {
      tabStyle = text;
      model_.mainTab().setTabStyle(text);
    } else if (key.startsWith("#crossover")) {
      const double v = parseNumber(text, &ok);
      if (ok && bindings.setCrossover) bindings.setCrossover(crossoverIndex(o), v);
    } else if (key == "#device") {
      const int d = text.trimmed().toInt(&ok);
      // Only the number is kept; reading this line does not itself switch the device.
      if (ok) storedDevice = d;
    }
    return ok;
  }
  Control* c = model_.find(key);
  if (!c) return true;
  if (auto* box = dynamic_cast<CheckBox*>(c)) {
    // Only the exact text TRUE ticks the box; anything else, "true" included, clears it and is not
    // reported as unreadable.
    box->setChecked(text == "TRUE", Notify::React);
    return true;
  }
  if (o.kind == OptionKind::Boolean) return true;
  if (o.kind == OptionKind::Text) {
    QString value = text;
    // The table treats this line as text, yet it must hold a count from 1 to 100: "250" becomes
    // 100, and "0.4" rounds to 0 and is raised to 1.
    if (key == "LoudnessAmoutofPeaks") {
      const double peaks = parseNumber(text, &ok);
      if (!ok) return false;
      value = QString::number(std::clamp<long long>(std::llround(peaks), 1, 100));
    }
    if (auto* edit = dynamic_cast<Edit*>(c)) edit->setText(value, Notify::React);
    return true;
  }
  const double v = parseNumber(text, &ok);
  if (!ok || (o.kind == OptionKind::Integer && v != std::trunc(v))) return false;
  // Lists change without their reaction, which can do far more than take the value: the one in
  // CompressorLayout applies a whole layout. Track bars and edits do react.
  if (auto* combo = dynamic_cast<ComboBox*>(c)) combo->setIndex(int(v), Notify::Silent);
  else if (auto* bar = dynamic_cast<TrackBar*>(c)) bar->setPosition(int(v), Notify::React);
  else if (auto* edit = dynamic_cast<Edit*>(c))
    edit->setText(o.kind == OptionKind::Real ? QString::number(v, 'g', QLocale::FloatingPointShortest)
                                             : QString::number(qint64(v)),
                  Notify::React);
  return true;
}

void OptionsFile::applyDefault(const OptionLine& o) {
  // An entry with a null default has nothing to go back to and keeps its present value.
  if (!o.value) return;
  const QString key = o.name;
  if (key == "#audioFolder") {
    audioFolder = "None.";
    return;
  }
  if (key == "#skin") skin_.clear();
  if (key == "#tabPosition") tabPosition.clear();
  if (key == "#tabStyle") tabStyle.clear();
  // The remaining '#' entries, such as the device and the crossovers, keep their values here.
  if (isSpecial(o)) return;
  Control* c = model_.find(key);
  // A control that was not found is null, each cast of it gives null too, and the entry is
  // skipped.
  if (auto* box = dynamic_cast<CheckBox*>(c)) box->setChecked(QString(o.value) == "TRUE", Notify::React);
  else if (auto* combo = dynamic_cast<ComboBox*>(c)) combo->setIndex(QString(o.value).toInt(), Notify::Silent);
  else if (auto* edit = dynamic_cast<Edit*>(c)) edit->setText(o.value, Notify::React);
  else if (auto* bar = dynamic_cast<TrackBar*>(c)) bar->setPosition(QString(o.value).toInt(), Notify::React);
}

void OptionsFile::RestoreDefaults() {
  for (const OptionLine& o : optionLines()) applyDefault(o);
  // Runs after the controls have their defaults. Nothing reaches the disk until a save follows.
  if (bindings.restoreProcessors) bindings.restoreProcessors();
}

bool OptionsFile::SaveOptions() {
  status_.processingOn();
  const QString path = folder_().optionsFile();
  if (!QFileInfo::exists(path)) {
    // With no file on disk the current settings give way to the defaults, and those are what
    // writeFile then stores.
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
  if (replaceFileContents(path, (currentLines().join("\r\n") + "\r\n").toUtf8(), &why)) return true;
  status_.reportFailure("QELM Options File : " + path + " could not be written: " + why +
                        ". The options file that was there is kept.");
  return false;
}

void OptionsFile::LoadOptions() {
  status_.processingOn();
  status_.report("QELM Options : Load Options.");
  const QString path = folder_().optionsFile();
  QFile file(path);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
    damagedFile(path, {});
    status_.processingOff();
    return;
  }
  QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  file.close();
  for (QString& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  // A file of 202 lines that each end in a line break splits into 203 pieces, the last one empty.
  // Dropping it makes lines.size() the true line count.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();

  QVector<int> unread;  // lines missing or holding no number where one is due
  for (const OptionLine& o : optionLines()) {
    // A short file does not stop the loop: with 150 lines, entries 151 to 202 are gathered as
    // unread.
    if (o.line > lines.size()) {
      unread << o.line;
      continue;
    }
    const QString text = lines[o.line - 1];
    // A wrong mark is told to the user, but the line is not added to unread, so by itself it does
    // not lead to damagedFile.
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
    if (o.line == 202) continue;
    if (!apply(o, text)) {
      status_.report(QString("QELM Options : Line %1 of %2 is not a number where one is due.").arg(o.line).arg(path));
      unread << o.line;
    }
  }
  const bool ended = lines.size() >= 202 && lines[201] == "END!";
  if (ended && unread.isEmpty()) {
    status_.setText("QELM Options : Options Loaded.");
  } else {
    if (!ended) status_.setText("QELM Options : Options Not Loaded.");
    damagedFile(folder_().root, unread);
  }
  status_.processingOff();
}

void OptionsFile::damagedFile(const QString& path, const QVector<int>& unread) {
  messenger_.message("Could not Load the * " + path +
                     " * file, the QELM options are not loaded correct. QELM will stop and replace the original file. "
                     "Then you can restart QELM.");
  messenger_.message("When this problem re-occurs, maybe it is better to reinstall QELM.");
  status_.report("QELM Options : The QELM Options file is corrupted, the QELM options are not loaded correct.");
  status_.report("QELM Options : Load Defaults and Terminating QELM.");
  // Looked up before SaveOptions below, which can create the file.
  const bool missing = !QFileInfo::exists(folder_().optionsFile());
  if (missing) {
    RestoreDefaults();
  } else {
    // What was read stays; the lines that could not be read take their defaults.
    for (const OptionLine& o : optionLines())
      if (unread.contains(o.line)) applyDefault(o);
  }
  clock_.wait(100);
  // The defaults must be in place by now, as SaveOptions writes what the controls hold. The
  // restart comes last so that the new run can read the rewritten file.
  SaveOptions();
  if (bindings.restart) bindings.restart();
}

}  // namespace qelm
