#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/automation.h"
#include "support/test_support.h"

using namespace qelm;

// The DSP-EQ controls through a script, headless: faders and their texts, and a render asked for
// with nothing loaded.
TEST(DspAutomation, FadersAndARenderWithoutAFile) {
  test::ensureApplication();
  QTemporaryDir home;
  ScriptedDialogs dialogs;
  Session session(&dialogs, 0);
  session.start(home.path(), QString());
  QString out, err;
  QTextStream o(&out), e(&err);
  Automation a(session, dialogs, o, e);
  a.idleTimeoutSeconds = 20;
  const int rc = a.run(
      "click \"DSP-EQ Player/Volume -3 dB\"\nprint SLn1\nset SVr1 0\nprint SRn1\n"
      "answer cancel\nclick \"DSP-EQ Player/Process Audio File\"\nwait idle\nprint-messages\nprint DSPEQstatus\n");
  session.close();
  o.flush();
  e.flush();
  ASSERT_EQ(rc, 0) << err.toStdString();
  EXPECT_TRUE(out.startsWith("-3.0\n0.0\n")) << out.toStdString();
  EXPECT_TRUE(out.contains("DSP-EQ Process : Load an Audio File into the player first.")) << out.toStdString();
  EXPECT_EQ(session.transport.eqChain.inputGainLeft.volume(), 16383 - 4780);
  EXPECT_EQ(session.transport.eqChain.inputGainRight.volume(), 16383);
}

// A FLAC file through the real converter into the EQ player, then the automatic hunt and record.
TEST(DspAutomation, AutoRecordEqFromAFlacFile) {
  test::ensureApplication();
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
  ASSERT_TRUE(test::writeWav(dir.filePath("song.wav"), test::sine(440, 0.5, 3)));
  QString output;
  ASSERT_EQ(test::runProgram(home + "/Bin/Sox/QELMsox", {dir.filePath("song.wav"), dir.filePath("song.flac")}, &output),
            0)
      << output.toStdString();
  ScriptedDialogs dialogs;
  Session session(&dialogs, 0);
  session.start(home, QString());
  QString out, err;
  QTextStream o(&out), e(&err);
  Automation a(session, dialogs, o, e);
  a.idleTimeoutSeconds = 120;
  const int rc = a.run("answer open " + dir.filePath("song.flac") +
                       "\nclick \"DSP-EQ Player/Load Audio File\"\nwait idle\n"
                       "click \"Auto Record EQ\"\nwait idle\nprint-messages\n");
  session.close();
  o.flush();
  e.flush();
  ASSERT_EQ(rc, 0) << err.toStdString();
  // The working copy is rendered beside the source under the source's name.
  const QStringList rendered = QDir(dir.path()).entryList({"song*_EQ*.wav"}, QDir::Files);
  EXPECT_FALSE(rendered.isEmpty()) << QDir(dir.path()).entryList().join(' ').toStdString() << "\n" << out.toStdString();
  EXPECT_FALSE(out.contains("could not be converted")) << out.toStdString();
}
