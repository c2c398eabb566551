/*
 * Runs automation scripts against a real session and checks their exit code, printed output and
 * error text. Most tests go through one helper, which starts a session in a temporary program
 * folder, lets the script run with scripted dialogs in place of real ones, closes the session and
 * hands back what was written. The others work closer to the parts: a single script line, the
 * queue of dialog answers, the splitting of a line into words, and the built program started as a
 * separate process.
 */
#include "app/automation.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace qelm;

namespace {

struct ScriptRun {
  int rc;
  QString out, err;
};

// Runs a script through a fresh session against an empty program folder.
ScriptRun runScript(const QString& script, QTemporaryDir& home) {
  test::ensureApplication();
  ScriptedDialogs dialogs;
  // The session holds a pointer to the dialogs, so they are declared first: locals are destroyed
  // in reverse order, and the dialogs outlive the session and the automation that use them.
  Session session(&dialogs, 0);
  session.start(home.path(), QString());
  QString out, err;
  QTextStream o(&out), e(&err);
  Automation a(session, dialogs, o, e);
  a.idleTimeoutSeconds = 5;
  const int rc = a.run(script);
  session.close();
  o.flush();
  e.flush();
  return {rc, out, err};
}

TEST(Automation, StartupTextsAndLayoutSwitch) {
  QTemporaryDir home;
  // The history is printed before the layout changes, so the start-up messages come first in the
  // output. The session starts in an empty folder, so the folders checked at the end were made by
  // start().
  const ScriptRun r = runScript("print-status-history\nset ComboBox1 6\nprint BandLayoutName\nprint BandLayoutBands\n", home);
  ASSERT_EQ(r.rc, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("Status : QELM Status : Starting up - QELM Sonvarra."));
  EXPECT_TRUE(r.out.contains("Status : QELM Status : QELM Sonvarra - Startup OK."));
  EXPECT_TRUE(r.out.contains("Status : QELM Status: Startup Directory " + QDir(home.path()).absolutePath() + "/"));
  EXPECT_TRUE(r.out.contains("Standard 31 Band Graphic Equalizer\n20\t20"));
  EXPECT_TRUE(r.out.contains("\n3k15\t3150\t"));
  for (const char* folder : {"Temp", "Convert", "QELM Files/Sources", "QELM Files/References/V4 Mastering", "Bin"})
    EXPECT_TRUE(QFileInfo(QDir(home.path()).filePath(folder)).isDir()) << folder;
}

TEST(Automation, PrintsPageControlsAndQuotedCaptions) {
  QTemporaryDir home;
  // One name is bare and the other quoted: quotes are needed only for names with spaces, and a
  // single word may have them too.
  const ScriptRun r = runScript("print QELMmainTab\nprint \"CompressorBandsTab\"\n", home);
  ASSERT_EQ(r.rc, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith("Quick Start\nAudio Master\nBatch Master\nAnalyzer Files\n"));
  EXPECT_TRUE(r.out.contains("Multiband 1\nMultiband 2"));
}

// A page that holds only pages lists the controls of the pages in it; a page with controls of its
// own lists them first.
TEST(Automation, ListTakesInThePagesNestedInAPage) {
  QTemporaryDir home;
  const ScriptRun r =
      runScript("list \"Analyzer Suggestion\"\nlist \"Analyzer Suggestion/Frequency Spectrum\"\n", home);
  ASSERT_EQ(r.rc, 0) << r.err.toStdString();
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  QStringList pagesListed;
  for (const QString& l : lines) {
    EXPECT_TRUE(l.startsWith("Analyzer Suggestion/")) << l.toStdString();
    // The page path is the first of the tab-separated fields. Each path is kept once, however many
    // controls its page lists.
    if (!pagesListed.contains(l.section('\t', 0, 0))) pagesListed << l.section('\t', 0, 0);
  }
  EXPECT_TRUE(pagesListed.contains("Analyzer Suggestion/Loudness Data/QELM Iso Loudness Curves"));
  EXPECT_TRUE(pagesListed.contains("Analyzer Suggestion/Source and Reference"));
  EXPECT_EQ(lines.filter("\tSpectrumChart\t").size(), 2);  // under the whole page and its own
}

TEST(Automation, FailingLinesStopTheScriptWithTheirNumber) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"print Nothing", "line 1: no control named or captioned \"Nothing\""},
      {"# c\nset ComboBox1 banana", "line 2: \"banana\" is not a value for the combo box ComboBox1"},
      {"frobnicate", "line 1: unknown action \"frobnicate\""},
      {"answer open", "line 1: answer open needs a path"},
      {"print \"unclosed", "line 1: unterminated quote"},
      {"print-grid ComboBox1", "line 1: \"ComboBox1\" is not a string grid"},
  };
  for (const Case& c : cases) {
    QTemporaryDir home;
    const ScriptRun r = runScript(c.script, home);
    EXPECT_EQ(r.rc, 1) << c.script;
    EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
  }
}

TEST(Automation, WaitIdleTimesOutNamingWhatRuns) {
  test::ensureApplication();
  QTemporaryDir home;
  ScriptedDialogs dialogs;
  Session session(&dialogs, 0);
  session.start(home.path(), QString());
  // The callback reports the activity as running for ever, so the wait can end only by its limit,
  // here 0.05 seconds from the line itself.
  session.status.addActivity("render", [] { return true; });
  QString out, err;
  QTextStream o(&out), e(&err);
  Automation a(session, dialogs, o, e);
  QString error;
  EXPECT_FALSE(a.runLine("wait idle 0.05", &error));
  // A single line run directly gives the bare message; the "line N:" in front of it appears when a
  // whole script is run.
  EXPECT_EQ(error, "wait idle timed out; still running: render");
  session.close();
}

TEST(Automation, ScriptAnswersDialogsInOrder) {
  ScriptedDialogs d;
  // Three answers are queued for four dialogs. " | " parts the paths of one answer, Cancel gives
  // an empty path and No gives false. The fourth dialog finds the queue empty, so it returns an
  // empty path and is noted as unanswered.
  d.queue({ScriptedDialogs::AnswerKind::Open, "/a.wav | /b.wav"});
  d.queue({ScriptedDialogs::AnswerKind::Cancel, {}});
  d.queue({ScriptedDialogs::AnswerKind::No, {}});
  Messenger m(&d);
  EXPECT_EQ(m.openFiles("Open", "*.wav"), (QStringList{"/a.wav", "/b.wav"}));
  EXPECT_EQ(m.saveFile("Save", "*.qlz", "/tmp", "x.qlz"), QString());
  EXPECT_FALSE(m.ask("Overwrite?"));
  EXPECT_EQ(m.chooseFolder("Folder"), QString());
  EXPECT_EQ(d.unanswered(), (QStringList{"folder dialog: Folder"}));
  m.message("hello");
  // The question put by ask() is recorded along with the plain message, in order; the file and
  // folder dialogs leave no entry.
  EXPECT_EQ(m.messages(), (QStringList{"Overwrite?", "hello"}));
}

TEST(Automation, CommandLineRunsAgainstAnEmptyHome) {
  QTemporaryDir home;
  QTemporaryDir scripts;
  const QString script = scripts.filePath("s.txt");
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("set ComboBox1 6\nprint ComboBox16\n");
  // Closing writes the script out to disk before the other process reads it.
  f.close();
  QProcess p;
  p.start(test::sonvarraBinary(), {"automate", script, "--home", home.path()});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // The whole output is compared, so start-up messages must not reach standard output, where they
  // would mix with the printed values.
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), "6\n");
  p.start(test::sonvarraBinary(), {"automate", scripts.filePath("missing.txt"), "--home", home.path()});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_NE(p.exitCode(), 0);
  EXPECT_TRUE(p.readAllStandardError().contains("cannot read script"));
}

TEST(Automation, SplitsQuotedWords) {
  QString error;
  EXPECT_EQ(splitScriptLine("click \"DSP-EQ Processor/Record\"", &error),
            (QStringList{"click", "DSP-EQ Processor/Record"}));
  // Without the C++ escapes the line reads: set Edit1 "a \"b\"" "". A backslash keeps a quote
  // inside its word, and an empty pair of quotes counts as an empty word instead of being dropped,
  // so a text can be set to nothing.
  EXPECT_EQ(splitScriptLine("set Edit1 \"a \\\"b\\\"\" \"\"", &error), (QStringList{"set", "Edit1", "a \"b\"", ""}));
  EXPECT_TRUE(error.isEmpty());
}

}  // namespace
