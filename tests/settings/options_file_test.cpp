/*
 * Exercises the options file through a real Session in a temporary home: writing defaults,
 * loading, saving, limiting values and recovering from a short or absent file. The tests edit the
 * file as a list of 202 lines, trigger a load and then look at the controls, the messages and the
 * rewritten file. The last test goes further and compares the state derived from a loaded setting
 * with the state that selecting the same value in the window gives. Both sides are reduced to a
 * map of texts by inForce, so a difference can be reported by name.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "formats/analyzer_file_format.h"
#include "app/session.h"
#include "app/session_files.h"
#include "core/numbers.h"
#include "formats/options_table.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

// The break after the last line yields one empty element, which is removed so that a whole file
// counts 202 lines. Element i is line i + 1 of the file. A file that can't be opened gives an
// empty list, which the size checks then catch.
QStringList readLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Puts back the final line break that readLines strips, so reading and writing a file unchanged
// keeps its lines. A failed ASSERT leaves just this function; the calling test goes on.
void writeLines(const QString& path, const QStringList& lines) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write((lines.join("\r\n") + "\r\n").toUtf8());
}

struct OptionsFixture : ::testing::Test {
  OptionsFixture() {
    test::ensureApplication();
    session.start(home.path(), QString());
  }
  // The result of the lookup is dereferenced unchecked, so the name must be that of a declared
  // check box.
  CheckBox& box(const char* n) { return *session.model.findAs<CheckBox>(n); }
  QString path() const { return session.folder().optionsFile(); }
  // Members are built in this order and destroyed in reverse: the session goes first, while the
  // dialogs it points to and its home folder still exist.
  QTemporaryDir home;
  ScriptedDialogs dialogs;
  Session session{&dialogs, 0};
};

TEST_F(OptionsFixture, ANewHomeGetsTheDefaults) {
  const QStringList lines = readLines(path());
  ASSERT_EQ(lines.size(), 202);
  EXPECT_EQ(lines[0], "QELM 3.0 OPTIONS FILE");
  EXPECT_EQ(lines[4], "None.");
  EXPECT_EQ(lines[19], "TRUE");  // AutoLowerGain
  EXPECT_EQ(lines[45], "32");    // ComboBox21
  EXPECT_EQ(lines[46], "0");     // ComboBox1
  EXPECT_EQ(lines[172], "QELM3");
  EXPECT_EQ(lines[179], " 0.00000000000000E+0000");
  EXPECT_EQ(lines[201], "END!");
  EXPECT_TRUE(session.messenger.messages().isEmpty()) << session.messenger.messages().join('|').toStdString();
}

TEST_F(OptionsFixture, SaveLoadSaveKeepsTheLinesButLineFourCopiesLineThree) {
  // Saved first: the file holds what is in force, the manual compressor values the suggestion shows.
  session.options.SaveOptions();
  QStringList lines = readLines(path());
  // Three different texts make the copying visible: "four" is replaced by "three" on the second
  // save, while the other two come back unchanged.
  lines[1] = "two";
  lines[2] = "three";
  lines[3] = "four";
  lines[10] = "FALSE";   // AutoDeviation
  lines[44] = "5";       // ComboBox20
  lines[148] = "FALSE";  // DSPCautoRatio: the manual ratios are in force
  // Stored in the 23-character form, shown in the edit as "3.5", and expected back in the stored
  // form. The line before it must be FALSE, or the manual ratio would not be in force.
  lines[149] = " 3.50000000000000E+0000";
  writeLines(path(), lines);
  session.options.LoadOptions();
  EXPECT_FALSE(box("AutoDeviation").isChecked());
  EXPECT_EQ(session.model.findAs<ComboBox>("ComboBox20")->index(), 5);
  EXPECT_EQ(session.model.findAs<Edit>("DSPCautoRatio1")->text(), "3.5");
  session.options.SaveOptions();
  const QStringList again = readLines(path());
  ASSERT_EQ(again.size(), 202);
  for (int i = 0; i < 202; ++i) {
    if (i == 3) continue;
    EXPECT_EQ(again[i], lines[i]) << "line " << i + 1;
  }
  EXPECT_EQ(again[3], "three");
}

TEST_F(OptionsFixture, LineValuesAreReadByTheirRules) {
  QStringList lines = readLines(path());
  lines[19] = "true";  // only "TRUE" ticks AutoLowerGain
  lines[50] = "0";     // number of peaks limited to 1..100
  // A folder that doesn't exist is dropped: audioFolder falls back to "None." and dialogs start in
  // the session's sources folder.
  lines[4] = home.filePath("no such folder");
  writeLines(path(), lines);
  session.options.LoadOptions();
  EXPECT_FALSE(box("AutoLowerGain").isChecked());
  EXPECT_EQ(session.model.findAs<Edit>("LoudnessAmoutofPeaks")->text(), "1");
  EXPECT_EQ(session.options.audioFolder, "None.");
  EXPECT_EQ(session.options.dialogFolder(), session.folder().sources());
  lines[50] = "250";
  // The folder must exist before the load, since that is what separates this case from the one
  // above.
  QDir().mkpath(home.filePath("Music/Rock"));
  lines[4] = home.filePath("Music/Rock");
  writeLines(path(), lines);
  session.options.LoadOptions();
  EXPECT_EQ(session.model.findAs<Edit>("LoudnessAmoutofPeaks")->text(), "100");
  EXPECT_EQ(session.options.dialogFolder(), home.filePath("Music/Rock"));
  // Open dialogs start there.
  dialogs.queue({ScriptedDialogs::AnswerKind::Cancel, {}});
  EXPECT_EQ(session.model.findAs<Label>("UserAudioDirText")->text(), home.filePath("Music/Rock"));
}

TEST_F(OptionsFixture, AFileCutShortIsReplacedByWhatWasReadAndTheDefaults) {
  QStringList lines = readLines(path());
  lines[10] = "FALSE";  // AutoDeviation, default TRUE: read before the cut
  // This line never reaches the file, because mid(0, 150) keeps indices 0 to 149. It shows that
  // text after the cut has no influence.
  lines[157] = "TRUE";  // DSPloudnessNormalizePlay, default FALSE: after the cut
  writeLines(path(), lines.mid(0, 150));
  // Ticked by hand so that FALSE in the rewritten file proves the default was applied, not that
  // the control merely kept its earlier state.
  box("DSPloudnessNormalizePlay").setChecked(true, Notify::Silent);
  session.options.LoadOptions();
  const QStringList messages = session.messenger.messages();
  ASSERT_GE(messages.size(), 2);
  EXPECT_TRUE(messages[0].startsWith("Could not Load the * " + session.folder().root + " * file"));
  EXPECT_TRUE(session.status.history().join('\n').contains("QELM Options : Load Defaults and Terminating QELM."));
  const QStringList rewritten = readLines(path());
  ASSERT_EQ(rewritten.size(), 202);
  EXPECT_EQ(rewritten[10], "FALSE");   // what was read
  EXPECT_EQ(rewritten[157], "FALSE");  // the default
  EXPECT_EQ(rewritten[201], "END!");
}

TEST_F(OptionsFixture, AMissingFileIsWrittenWithTheDefaults) {
  // Moved off its default without a reaction, so finding it ticked again shows that the load
  // restored it.
  box("AutoDeviation").setChecked(false, Notify::Silent);
  QFile::remove(path());
  session.options.LoadOptions();
  EXPECT_TRUE(box("AutoDeviation").isChecked());
  EXPECT_EQ(readLines(path()).size(), 202);
  EXPECT_TRUE(session.messenger.messages().join('|').contains("does not exist! Loading Defaults."));
}

TEST_F(OptionsFixture, DefaultsButtonRestoresAndSays) {
  box("Truemono").setChecked(true, Notify::Silent);
  // Index 9 differs from the default of 4; Notify::Silent changes the control without setting off
  // its reaction, leaving the button as the one thing that acts here.
  session.model.findAs<ComboBox>("ComboBox23")->setIndex(9, Notify::Silent);
  session.model.resolve("Back to Defaults", nullptr)->react();
  EXPECT_FALSE(box("Truemono").isChecked());
  EXPECT_EQ(session.model.findAs<ComboBox>("ComboBox23")->index(), 4);
  EXPECT_TRUE(session.messenger.messages().last().startsWith("Default QELM Mastering Setup"));
}

// The width is fixed at 23: a sign or space, one digit, the point, 14 decimals, "E", the
// exponent's sign and four exponent digits. So -0.5 is written as -5 with exponent -0001.
TEST(Real23, TheFileFormOfReals) {
  EXPECT_EQ(formatReal23(2), " 2.00000000000000E+0000");
  EXPECT_EQ(formatReal23(-0.5), "-5.00000000000000E-0001");
  EXPECT_EQ(formatReal23(20000), " 2.00000000000000E+0004");
  EXPECT_EQ(formatReal23(2).size(), 23);
}

// What the settings that derive state put in force, by name, as text: the loudness presets and
// limiter stages, the on-target time option, the threshold-control speed, the repeat limit, both
// layouts and both copies of their lists, and what the suggestions make of them.
QMap<QString, QString> inForce(Session& s) {
  QMap<QString, QString> v;
  // 17 significant digits tell any two different doubles apart, so equal texts mean equal values
  // and no tolerance is applied.
  const auto number = [](double x) { return QString::number(x, 'g', 17); };
  const auto list = [&](const auto& values) {
    QStringList out;
    for (const auto& x : values) out << number(double(x));
    return out.join(' ');
  };
  const LoudnessPresets& presets = s.loudnessPresets;
  v["target"] = number(presets.T()) + " " + presets.mode() + " / " + presets.systemLabel.text();
  v["peak weighting"] = number(presets.W());
  const LoudnessProcessor& l = s.loudnessProcessor;
  v["limiter thresholds"] =
      list(std::array{l.rmsLimiterThreshold.position(), l.peakLimiterThreshold.position(), l.limiterMargin.position()});
  v["limiter wheels"] = list(std::array{l.attackWheel[0]->position(), l.ratioWheel[0]->position(),
                                        l.attackWheel[1]->position(), l.ratioWheel[1]->position()});
  v["limiter stages"] = list(std::array{l.enabled[0]->isChecked(), l.enabled[1]->isChecked(), l.enabled[2]->isChecked(),
                                        l.enabled[3]->isChecked()});
  // Names of ticked options are appended, so two ticked at once would show up as a longer text.
  // The required seconds are left out of the map on purpose, because a load and a click set
  // different ones; expectLoadedOnTargetTime checks them.
  for (const char* box : {"AGCt1sec", "AGCt5sec", "AGCt10sec", "AGCt30sec", "AGCt60sec"})
    if (s.model.findAs<RadioButton>(box)->isChecked()) v["on-target option"] += box;
  v["threshold control"] = number(s.compressorBands.shared.controlFactor.load());
  v["repeat limit"] = number(s.huntRepeat.limit()) + " / " + s.model.findAs<Edit>("HuntRepeatSetup")->text();
  const CompressorLayout& c = s.compressorLayout;
  v["compressor layout"] = c.name + " / " + number(c.bands) + " / " + list(c.xo);
  v["compressor bands set up"] = number(s.compressorBands.shared.activeBands.load());
  v["band layout"] = s.layout.name + " / " + number(s.layout.bandCount) + " / " + number(s.layout.eqLeft.items.size());
  for (const char* name : {"ComboBox19", "ComboBox2", "ComboBox1", "ComboBox16"})
    v[name] = number(s.model.findAs<ComboBox>(name)->index());
  for (const char* name : {"EQpresethide1", "EQpresethide11", "EQpresethide2"})
    v[name] = number(s.model.findAs<CheckBox>(name)->isChecked());
  const CompressorSuggestion& cs = s.compressorSuggestion;
  v["selector factors"] = list(std::array{cs.thresholdFactor, cs.ratioFactor, cs.curveFactor, cs.thresholdControl}) +
                          " / " + list(cs.bandFactor);
  QStringList table;  // the rows of the bands in use: a layout with fewer leaves the others as they were
  for (int b = 1; b <= c.bands; ++b) table << list(cs.table[std::size_t(b)]);
  v["compressor band table"] = table.join(" | ");
  v["DSP-EQ gains"] = list(s.eqGains.left) + " | " + list(s.eqGains.right);
  return v;
}

// Walks the keys of want. A key absent from got reads as an empty text and is reported unless the
// wanted text is empty too.
QStringList differences(const QMap<QString, QString>& got, const QMap<QString, QString>& want) {
  QStringList out;
  for (auto it = want.begin(); it != want.end(); ++it)
    if (got.value(it.key()) != it.value()) out << it.key() + ": " + got.value(it.key()) + " instead of " + it.value();
  return out;
}

// A load sets the required on-target seconds of the ticked option (a click sets others), and the
// AGC display says so.
void expectLoadedOnTargetTime(Session& s) {
  const std::pair<const char*, int> loaded[] = {
      {"AGCt1sec", 1}, {"AGCt5sec", 5}, {"AGCt10sec", 10}, {"AGCt30sec", 30}, {"AGCt60sec", 60}};
  for (const auto& [box, seconds] : loaded) {
    // The seconds expected are those of the ticked option; options that are not ticked are passed
    // over.
    if (!s.model.findAs<RadioButton>(box)->isChecked()) continue;
    EXPECT_EQ(s.compressorBands.shared.requiredSeconds.load(), seconds) << box;
    EXPECT_EQ(s.model.findAs<Label>("AGCsecondsRequired")->text(), QString::number(seconds) + " Sec") << box;
  }
}

using Lines = QVector<std::pair<const char*, const char*>>;

// Changes the named lines and leaves the rest of an existing file alone. A wrong line count or an
// unknown name returns before anything is written.
void writeOptionLines(const QString& path, const Lines& values) {
  QStringList lines = readLines(path);
  ASSERT_EQ(lines.size(), 202);
  for (const auto& [name, text] : values) {
    const auto& all = optionLines();
    const auto o = std::find_if(all.begin(), all.end(), [&](const OptionLine& l) { return QString(l.name) == name; });
    ASSERT_NE(o, all.end()) << name;
    // The table numbers lines from 1 and the list from 0.
    lines[o->line - 1] = text;
  }
  writeLines(path, lines);
}

// A Source and a Reference that ask for EQ and compression, so the suggestions show what the
// selector lists put in force.
struct SuggestionPair {
  // The reference gets a wave over its spectrum with another size and period in each channel, so
  // left and right ask for different corrections. EXPECT is used for opening the files because
  // ASSERT returns from its function, which a constructor does not allow.
  SuggestionPair() {
    AnalysisRecord source = test::record(-30, -31, "source.qlz"), reference = test::record(-24, -25, "reference.qlz");
    for (int k = 1; k <= kPoints; ++k) {
      reference.spectrum.left[k] += float(9 * std::sin(k * 0.9));
      reference.spectrum.right[k] += float(7 * std::sin(k * 0.7));
    }
    for (const auto& [record, name] : {std::pair{&source, "source.qlz"}, std::pair{&reference, "reference.qlz"}}) {
      QFile f(dir.filePath(name));
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(analyzerFileBytes(*record));
    }
  }
  void loadInto(Session& s) const {
    s.slotCommands.LoadSourceFile(dir.filePath("source.qlz"));
    s.slotCommands.LoadReferenceFile(dir.filePath("reference.qlz"));
    ASSERT_TRUE(s.slots.sourceLoaded() && s.slots.referenceLoaded());
  }
  // The folder and its two files are deleted with this object, so it must outlive each call of
  // loadInto.
  QTemporaryDir dir;
};

}  // namespace

// Every stored setting whose reaction derives state is the one in force after start-up and after
// "Load Options": the same as selecting its value in the window, at the same moment, after a start-up
// with the defaults (only the on-target time differs: a load sets other seconds than a click).
// Where a file's two copies of one list differ, the first list's value is in force and shown by both.
TEST(OptionsInForce, EveryStoredSettingIsTheOneInForce) {
  test::ensureApplication();
  // An empty byHand means the stored lines must change nothing against the defaults, as for the
  // second band layout selector alone. Values in byHand are applied in the order listed. The file
  // has a line for each on-target option, so AGCt5sec is written FALSE beside the chosen one,
  // while a click on the chosen one is enough.
  struct StoredSetting {
    const char* what;
    Lines lines;   // what the options file holds
    Lines byHand;  // what is set in the window instead, as a click or a choice would
  };
  const StoredSetting settings[] = {
      {"limiter preset 8, loudness target 32",
       {{"ComboBox20", "8"}, {"ComboBox21", "32"}},
       {{"ComboBox21", "32"}, {"ComboBox20", "8"}}},
      {"an RMS loudness target", {{"ComboBox21", "40"}}, {{"ComboBox21", "40"}}},
      {"on target for 1 second", {{"AGCt1sec", "TRUE"}, {"AGCt5sec", "FALSE"}}, {{"AGCt1sec", "true"}}},
      {"on target for 10 seconds", {{"AGCt5sec", "FALSE"}, {"AGCt10sec", "TRUE"}}, {{"AGCt10sec", "true"}}},
      {"on target for 30 seconds", {{"AGCt5sec", "FALSE"}, {"AGCt30sec", "TRUE"}}, {{"AGCt30sec", "true"}}},
      {"on target for 1 minute", {{"AGCt5sec", "FALSE"}, {"AGCt60sec", "TRUE"}}, {{"AGCt60sec", "true"}}},
      {"a slow threshold control", {{"AGCThcontroldivider", "0"}}, {{"AGCThcontroldivider", "0"}}},
      {"a threshold factor", {{"AGCcompressionFactor", "8"}}, {{"AGCcompressionFactor", "8"}}},
      {"a ratio factor", {{"AGCcompressionRatio", "1"}}, {{"AGCcompressionRatio", "1"}}},
      {"a curve factor", {{"AGCcompressionCurve1", "9"}}, {{"AGCcompressionCurve1", "9"}}},
      {"a compression setup", {{"AGCcompressionSetup", "3"}}, {{"AGCcompressionSetup", "3"}}},
      {"an EQ strength", {{"ComboBox23", "9"}}, {{"ComboBox23", "9"}}},
      {"a band layout, the second selector another", {{"ComboBox1", "3"}, {"ComboBox16", "5"}}, {{"ComboBox1", "3"}}},
      {"the second band layout selector alone", {{"ComboBox16", "5"}}, {}},
      {"a compressor layout, the other list another", {{"ComboBox19", "1"}, {"ComboBox2", "4"}}, {{"ComboBox19", "1"}}},
      {"the other compressor layout list alone", {{"ComboBox2", "2"}}, {}},
      {"a compressor layout name, band count and crossover of no layout",
       {{"#compressorName", "QELM 3 Band Compressor"}, {"#compressorBands", "3"}, {"#crossover2", " 1.234E+0003"}},
       {}},
      {"a repeat limit below the lowest", {{"HuntRepeatSetup", "1"}}, {{"HuntRepeatSetup", "1"}}},
      {"manual Q-factors",
       {{"EQpresethide1", "FALSE"}, {"EQpresethide2", "FALSE"}},
       {{"EQpresethide1", "false"}, {"EQpresethide2", "false"}}},
  };
  // Built once and loaded into each session, so compared suggestions start from the same two
  // files.
  const SuggestionPair pair;
  // A session started on `home`, with the defaults when it holds no options file.
  struct Run {
    explicit Run(const QString& home) { s.start(home, QString()); }
    // The session is closed before its members are destroyed. The home folder must outlive the
    // Run, which is why each QTemporaryDir is declared ahead of it.
    ~Run() { s.close(); }
    ScriptedDialogs dialogs;
    Session s{&dialogs, 0};
  };
  for (const StoredSetting& setting : settings) {
    SCOPED_TRACE(setting.what);
    // Gives the wanted state from a separate session in a new home, so it starts from the defaults
    // and not from the edited file. slotsFirst loads the Source and Reference before or after the
    // choices, to match the moment at which the session under test gets its settings.
    const auto chosen = [&](bool slotsFirst) {
      QTemporaryDir home;
      Run run(home.path());
      if (slotsFirst) pair.loadInto(run.s);
      for (const auto& [name, value] : setting.byHand) {
        QString why;
        Control* c = run.s.model.resolve(name, &why);
        // resolve explains a failed lookup in why; a value the control refuses fails here too, so
        // a mistyped entry can't pass as "no change".
        EXPECT_TRUE(c && c->setValueText(value)) << name << why.toStdString();
      }
      if (!slotsFirst) pair.loadInto(run.s);
      return inForce(run.s);
    };
    const auto expectInForce = [&](Session& s, const QMap<QString, QString>& want, const char* when) {
      // Comparing with an empty list makes a failure print the differing entries with both values.
      // No message may appear either, so the stored values must load without complaint.
      EXPECT_EQ(differences(inForce(s), want), QStringList()) << when;
      expectLoadedOnTargetTime(s);
      EXPECT_TRUE(s.messenger.messages().isEmpty()) << s.messenger.messages().join('|').toStdString();
    };
    {
      QTemporaryDir home;
      Run run(home.path());
      pair.loadInto(run.s);
      // The file is edited while the session runs, so the new lines take effect through the button
      // and not through the start.
      writeOptionLines(run.s.folder().optionsFile(), setting.lines);
      run.s.model.findAs<Button>("Button41")->react();  // "Load Options"
      expectInForce(run.s, chosen(true), "after Load Options");
    }
    // Two sessions use this home in turn. The first start writes the default file, its lines are
    // then edited, and the closing brace ends that session. The test relies on closing to leave
    // the edited lines in place for the second start.
    QTemporaryDir home;
    {
      Run first(home.path());
      writeOptionLines(first.s.folder().optionsFile(), setting.lines);
    }
    Run run(home.path());
    // Here the settings are in force before the Source and Reference arrive, hence chosen(false)
    // below; after "Load Options" it was the other way round.
    pair.loadInto(run.s);
    expectInForce(run.s, chosen(false), "after start-up");
  }
}
