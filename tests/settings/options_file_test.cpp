#include "app/session.h"
#include "core/numbers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace qelm;

namespace {

QStringList readLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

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
  CheckBox& box(const char* n) { return *session.model.findAs<CheckBox>(n); }
  QString path() const { return session.folder().optionsFile(); }
  QTemporaryDir home;
  ScriptedDialogs dialogs;
  Session session{&dialogs, 0};
};

TEST_F(OptionsFixture, ANewHomeGetsTheDefaults) {
  const QStringList lines = readLines(path());
  ASSERT_EQ(lines.size(), 202);
  EXPECT_EQ(lines[0], "QELM 3.0 OPTIONS FILE");
  EXPECT_EQ(lines[4], "None.");
  EXPECT_EQ(lines[19], "TRUE");    // AutoLowerGain
  EXPECT_EQ(lines[45], "32");      // ComboBox21
  EXPECT_EQ(lines[46], "0");       // ComboBox1
  EXPECT_EQ(lines[172], "QELM3");
  EXPECT_EQ(lines[179], " 0.00000000000000E+0000");
  EXPECT_EQ(lines[201], "END!");
  EXPECT_TRUE(session.messenger.messages().isEmpty()) << session.messenger.messages().join('|').toStdString();
}

TEST_F(OptionsFixture, SaveLoadSaveKeepsTheLinesButLineFourCopiesLineThree) {
  // Saved first: the file holds what is in force, the manual compressor values the suggestion shows.
  session.options.SaveOptions();
  QStringList lines = readLines(path());
  lines[1] = "two";
  lines[2] = "three";
  lines[3] = "four";
  lines[10] = "FALSE";   // AutoDeviation
  lines[44] = "5";       // ComboBox20
  lines[148] = "FALSE";  // DSPCautoRatio: the manual ratios are in force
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
  lines[4] = home.filePath("no such folder");
  writeLines(path(), lines);
  session.options.LoadOptions();
  EXPECT_FALSE(box("AutoLowerGain").isChecked());
  EXPECT_EQ(session.model.findAs<Edit>("LoudnessAmoutofPeaks")->text(), "1");
  EXPECT_EQ(session.options.audioFolder, "None.");
  EXPECT_EQ(session.options.dialogFolder(), session.folder().sources());
  lines[50] = "250";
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
  lines[157] = "TRUE";  // DSPloudnessNormalizePlay, default FALSE: after the cut
  writeLines(path(), lines.mid(0, 150));
  box("DSPloudnessNormalizePlay").setChecked(true, Notify::Silent);
  session.options.LoadOptions();
  const QStringList messages = session.messenger.messages();
  ASSERT_GE(messages.size(), 2);
  EXPECT_TRUE(messages[0].startsWith("Could not Load the * " + session.folder().root + " * file"));
  EXPECT_TRUE(session.status.history().join('\n').contains("QELM Options : Load Defaults and Terminating QELM."));
  const QStringList rewritten = readLines(path());
  ASSERT_EQ(rewritten.size(), 202);
  EXPECT_EQ(rewritten[10], "FALSE");  // what was read
  EXPECT_EQ(rewritten[157], "FALSE");  // the default
  EXPECT_EQ(rewritten[201], "END!");
}

TEST_F(OptionsFixture, AMissingFileIsWrittenWithTheDefaults) {
  box("AutoDeviation").setChecked(false, Notify::Silent);
  QFile::remove(path());
  session.options.LoadOptions();
  EXPECT_TRUE(box("AutoDeviation").isChecked());
  EXPECT_EQ(readLines(path()).size(), 202);
  EXPECT_TRUE(session.messenger.messages().join('|').contains("does not exist! Loading Defaults."));
}

TEST_F(OptionsFixture, DefaultsButtonRestoresAndSays) {
  box("Truemono").setChecked(true, Notify::Silent);
  session.model.findAs<ComboBox>("ComboBox23")->setIndex(9, Notify::Silent);
  session.model.resolve("Back to Defaults", nullptr)->react();
  EXPECT_FALSE(box("Truemono").isChecked());
  EXPECT_EQ(session.model.findAs<ComboBox>("ComboBox23")->index(), 4);
  EXPECT_TRUE(session.messenger.messages().last().startsWith("Default QELM Mastering Setup"));
}

TEST(Real23, TheFileFormOfReals) {
  EXPECT_EQ(formatReal23(2), " 2.00000000000000E+0000");
  EXPECT_EQ(formatReal23(-0.5), "-5.00000000000000E-0001");
  EXPECT_EQ(formatReal23(20000), " 2.00000000000000E+0004");
  EXPECT_EQ(formatReal23(2).size(), 23);
}

}  // namespace

// The limiter preset and loudness target an options file names are the ones in force after start-up
// and after "Load Options": the same as choosing them in the window.
TEST(OptionsInForce, TheStoredLimiterPresetAndTargetRun) {
  test::ensureApplication();
  struct State {
    double t;
    int w;
    int rms, peak, margin;
    bool operator==(const State&) const = default;
  };
  const auto state = [](Session& s) {
    const LoudnessProcessor& l = s.loudnessProcessor;
    return State{s.loudnessPresets.T(), s.loudnessPresets.W(), l.rmsLimiterThreshold.position(),
                 l.peakLimiterThreshold.position(), l.limiterMargin.position()};
  };
  State chosen{};
  {
    QTemporaryDir home;
    ScriptedDialogs dialogs;
    Session s(&dialogs, 0);
    s.start(home.path(), QString());
    s.loudnessPresets.targetList.setIndex(32);
    s.loudnessPresets.limiterList.setIndex(8);
    chosen = state(s);
    s.close();
  }
  QTemporaryDir home;
  {
    ScriptedDialogs dialogs;
    Session s(&dialogs, 0);
    s.start(home.path(), QString());
    QStringList lines = readLines(s.folder().optionsFile());
    lines[44] = "8";   // ComboBox20, the limiter preset
    lines[45] = "32";  // ComboBox21, the loudness target
    writeLines(s.folder().optionsFile(), lines);
    s.options.LoadOptions();
    EXPECT_TRUE(state(s) == chosen) << "after Load Options";
    s.close();
  }
  ScriptedDialogs dialogs;
  Session s(&dialogs, 0);
  s.start(home.path(), QString());
  EXPECT_EQ(s.loudnessPresets.limiterList.index(), 8);
  EXPECT_TRUE(state(s) == chosen) << "after start-up";
  s.close();
}
