// Analyses of the two methods side by side in a session: the warning when Source and Reference
// differ, combinations that refuse to mix them, and the stored choice of method.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "formats/analyzer_file_format.h"
#include "app/session.h"
#include "app/session_files.h"
#include "app/session_rig.h"
#include "core/atomic_file.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

using test::record;
using test::writeQlz;

// Takes everything from record() and overrides only the method, so a precise file built with the
// same levels and name differs from a standard one in nothing but its method.
AnalysisRecord preciseRecord(float left, float right, const QString& name) {
  AnalysisRecord r = record(left, right, name);
  r.method = AnalysisMethod::Precise;
  return r;
}

// The fragment is searched for in both the status line and the equaliser text, for its absence as
// well as its presence. If the program's wording changes, change it here too, or the checks for
// absence can no longer fail.
const char* kWarning = "their high-frequency levels are not comparable";

}  // namespace

TEST(AnalysisMethods, SourceAndReferenceOfDifferentMethodsAreWarnedAbout) {
  test::SessionRig<test::RecordingDialogs> rig;
  writeQlz(rig.at("std.qlz"), record(-33, -33, "std.qlz"));
  writeQlz(rig.at("std2.qlz"), record(-30, -30, "std2.qlz"));
  writeQlz(rig.at("fft.qlz"), preciseRecord(-30, -30, "fft.qlz"));
  SlotCommands& slots = rig.session.slotCommands;
  // The warning compares two loaded sides, so it is read only after the second load. The expected
  // text also fixes which side is which: std.qlz is the Source and must be called standard,
  // fft.qlz the Reference and must be called precise.
  ASSERT_TRUE(slots.LoadSourceFile(rig.at("std.qlz")));
  ASSERT_TRUE(slots.LoadReferenceFile(rig.at("fft.qlz")));
  const QString status = rig.session.status.text();
  EXPECT_TRUE(
      status.startsWith("QELM Analyzer : Warning: the Source is a standard analysis and the Reference a "
                        "precise (windowed FFT) analysis"))
      << status.toStdString();
  EXPECT_TRUE(status.contains(kWarning));
  EXPECT_TRUE(rig.session.texts.eqText().contains(kWarning)) << rig.session.texts.eqText().toStdString();

  // The same method on both sides: no warning anywhere.
  ASSERT_TRUE(slots.LoadReferenceFile(rig.at("std2.qlz")));
  // Only the Reference was replaced; std.qlz is still the Source. The check therefore shows that a
  // warning already on display is withdrawn from both places once the methods agree, although the
  // levels still differ (-33 against -30).
  EXPECT_FALSE(rig.session.status.text().contains(kWarning));
  EXPECT_FALSE(rig.session.texts.eqText().contains(kWarning));
}

TEST(AnalysisMethods, CombinationsRefuseToMixMethods) {
  test::SessionRig<test::RecordingDialogs> rig;
  writeQlz(rig.at("a.qlz"), record(-30, -30, "a.qlz"));
  writeQlz(rig.at("b.qlz"), record(-40, -40, "b.qlz"));
  writeQlz(rig.at("p.qlz"), preciseRecord(-30, -30, "p.qlz"));
  writeQlz(rig.at("q.qlz"), preciseRecord(-40, -40, "q.qlz"));
  BatchAnalysis& batch = rig.session.batch;
  using Side = BatchAnalysis::Side;

  // The precise file stands between two standard ones, so comparing only the first and last inputs
  // would not find the mixture.
  EXPECT_FALSE(batch.CombineAnalyzerFiles(Side::Reference, {rig.at("a.qlz"), rig.at("p.qlz"), rig.at("b.qlz")},
                                          rig.at("mixed.qlz")));
  EXPECT_FALSE(QFileInfo::exists(rig.at("mixed.qlz")));
  const QString refusal = rig.session.messenger.messages().back();
  EXPECT_TRUE(refusal.contains("cannot be averaged")) << refusal.toStdString();
  // The message has to name one file of each method, so that the user can tell which inputs clash.
  EXPECT_TRUE(refusal.contains("a.qlz") && refusal.contains("p.qlz")) << refusal.toStdString();

  // Precise files average into a precise file.
  ASSERT_TRUE(batch.CombineAnalyzerFiles(Side::Reference, {rig.at("p.qlz"), rig.at("q.qlz")}, rig.at("pq.qlz")));
  // The first line of the file carries the method: 3.1 for precise, 3.0 for standard. Two precise
  // inputs must not come out labelled as a standard average.
  QFile f(rig.at("pq.qlz"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("QELM ANALYZER FILE 3.1\r\n"));

  // Source and Reference of different methods are not averaged either.
  ASSERT_TRUE(rig.session.slotCommands.LoadSourceFile(rig.at("a.qlz")));
  ASSERT_TRUE(rig.session.slotCommands.LoadReferenceFile(rig.at("p.qlz")));
  batch.CombineSourceAndReference(rig.at("sr.qlz"));
  EXPECT_FALSE(QFileInfo::exists(rig.at("sr.qlz")));
  EXPECT_TRUE(rig.session.messenger.messages().back().contains("cannot be averaged"));
}

TEST(AnalysisMethods, TheCombineCommandRefusesMixedMethods) {
  QTemporaryDir dir;
  writeQlz(dir.filePath("a.qlz"), record(-30, -20, "a.qlz"));
  writeQlz(dir.filePath("p.qlz"), preciseRecord(-40, -30, "p.qlz"));
  QString output;
  // The same refusal through the command line, in a process of its own. --home points into the
  // temporary folder, so the run works with a program folder of its own.
  const int rc = test::runProgram(test::sonvarraBinary(),
                                  {"combine", dir.filePath("a.qlz"), dir.filePath("p.qlz"), "-o", dir.filePath("c.qlz"),
                                   "--home", dir.filePath("home")},
                                  &output);
  EXPECT_NE(rc, 0);
  EXPECT_TRUE(output.contains("cannot be averaged")) << output.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("c.qlz")));
}

// The choice lives in sonvarra.ini beside the options file, which keeps its lines. A new program
// folder starts precise; a folder laid out before the choice existed (an options file, no
// sonvarra.ini) keeps the standard method; lines the program does not know are kept.
TEST(AnalysisMethods, TheChoiceIsKeptBesideTheOptionsFile) {
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  const QString ini = home + "/sonvarra.ini";
  // Reads the file anew at each call, so every check sees what is on disk at that moment. A file
  // that cannot be opened gives "(none)", which keeps a missing file apart from an empty one.
  const auto iniText = [&] {
    QFile f(ini);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  };
  QByteArray optionsBefore;
  {
    // Each block stands for one run of the program. Its session is closed and destroyed before the
    // next block starts, so a choice can reach the next run only through the files in home.
    ScriptedDialogs dialogs;
    Session session(&dialogs, 0);
    session.start(home, QString());
    CheckBox& precise = session.analyser.preciseAnalysis();
    EXPECT_TRUE(precise.isChecked());  // on in a new folder
    EXPECT_EQ(precise.caption(), "Precise Analysis (windowed FFT)");
    // Compared before close(), so the defaults must already be on disk while the session is still
    // running.
    EXPECT_EQ(iniText(), "PreciseAnalysis=1\nMatchReferenceLoudness=1\n");
    QFile options(session.folder().optionsFile());
    ASSERT_TRUE(options.open(QIODevice::ReadOnly));
    optionsBefore = options.readAll();
    session.close();
  }
  ASSERT_TRUE(replaceFileContents(ini, "# kept\nSomeLaterSetting=7\nPreciseAnalysis=1\n"));
  {
    ScriptedDialogs dialogs;
    Session session(&dialogs, 0);
    session.start(home, QString());
    EXPECT_TRUE(session.analyser.preciseAnalysis().isChecked());
    session.analyser.preciseAnalysis().setChecked(false);  // as a click in the window
    session.close();
  }
  // The whole text is compared: only the 1 of PreciseAnalysis becomes 0, the comment and the
  // unknown setting keep their places, and no MatchReferenceLoudness line is added to a file that
  // lacks it.
  EXPECT_EQ(iniText(), "# kept\nSomeLaterSetting=7\nPreciseAnalysis=0\n");
  {
    ScriptedDialogs dialogs;
    Session session(&dialogs, 0);
    session.start(home, QString());
    EXPECT_FALSE(session.analyser.preciseAnalysis().isChecked());
    QFile options(session.folder().optionsFile());
    ASSERT_TRUE(options.open(QIODevice::ReadOnly));
    EXPECT_EQ(options.readAll(), optionsBefore);
    session.close();
  }
  // An older folder: the options file without sonvarra.ini.
  ASSERT_TRUE(QFile::remove(ini));
  {
    ScriptedDialogs dialogs;
    Session session(&dialogs, 0);
    session.start(home, QString());
    EXPECT_FALSE(session.analyser.preciseAnalysis().isChecked());
    session.close();
  }
  // Starting and closing without touching the choice must not create the file; otherwise the
  // folder would no longer look like an older one at the next start.
  EXPECT_EQ(iniText(), "(none)");
}

TEST(AnalysisMethods, AnalyzePreciseWritesVersion31ForThisRunOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(test::writeWav(dir.filePath("song.wav"), test::noise(0.3, 1.0)));
  const QString home = dir.filePath("home");
  ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
  // The stored choice is standard, so a 3.1 header in the first pass can come only from the flag.
  ASSERT_TRUE(replaceFileContents(home + "/sonvarra.ini", "PreciseAnalysis=0\n"));
  // The precise run goes first on purpose. The second run writes the same song.qlz without the
  // flag, and its 3.0 header shows both that the file was replaced and that the flag did not last.
  for (const bool precise : {true, false}) {
    QStringList args{"analyze", dir.filePath("song.wav"), "--out", dir.filePath("out"), "--home", home};
    if (precise) args << "--precise";
    QString output;
    ASSERT_EQ(test::runProgram(test::sonvarraBinary(), args, &output), 0) << output.toStdString();
    QFile f(dir.filePath("out/song.qlz"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith(precise ? "QELM ANALYZER FILE 3.1\r\n" : "QELM ANALYZER FILE 3.0\r\n"));
  }
  // The flag does not change the stored choice.
  QFile setting(home + "/sonvarra.ini");
  ASSERT_TRUE(setting.open(QIODevice::ReadOnly));
  EXPECT_EQ(setting.readAll(), "PreciseAnalysis=0\n");
}
