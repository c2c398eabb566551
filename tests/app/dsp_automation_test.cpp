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
  EXPECT_EQ(session.transport.eqChain.Vl1.volume(), 16383 - 4780);
  EXPECT_EQ(session.transport.eqChain.Vr1.volume(), 16383);
}
