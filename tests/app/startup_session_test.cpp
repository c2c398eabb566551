// What a whole session shows after start-up and activation, where its file browser starts, and
// the order of its close.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/session_rig.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

struct Shown {
  QString status, state, mainStatus, master;
};

Shown shown(Session& s) {
  return {s.status.text(), s.model.findAs<Button>("AdvSmoothButtonStatus")->caption(),
          s.model.findAs<Label>("ProcessMainStatus")->text(), s.model.findAs<Label>("processmaster")->text()};
}

void expectStartupTexts(Session& s) {
  const Shown now = shown(s);
  EXPECT_EQ(now.status, Status::startupOkText());
  EXPECT_EQ(now.state, "QELM Starup.");
  EXPECT_EQ(now.mainStatus, Status::startupOkText());
  EXPECT_EQ(now.master, "QELM is Idle.");
}

}  // namespace

// Start-up's recalculations leave no texts of their own on the window: it ends on start-up's, and
// activations keep them until something else is reported; then an activation ends as idle does.
TEST(StartupSession, TheWindowEndsOnStartupTextsUntilSomethingHappens) {
  test::SessionRig<> rig;
  Session& s = rig.session;
  expectStartupTexts(s);
  EXPECT_TRUE(s.status.history().front().endsWith("Status : " + Status::startupOkText()));
  s.activate();
  s.activate();
  expectStartupTexts(s);

  s.status.report("QELM Status : Something was done.");
  s.activate();
  const Shown after = shown(s);
  EXPECT_EQ(after.status, "QELM Status : Finished processing the audio file.");
  EXPECT_EQ(after.state, "QELM Finished.");
}

// The file browser starts in the Sources folder and goes home there; with a default audio folder
// in the options it starts and goes home there instead.
TEST(StartupSession, TheFileBrowserStartsInTheAudioFolderElseSources) {
  test::ensureApplication();
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  const QString music = dir.filePath("Music");
  ASSERT_TRUE(QDir().mkpath(music));
  for (const bool withAudioFolder : {false, true}) {
    SCOPED_TRACE(withAudioFolder);
    ScriptedDialogs dialogs;
    Session s(&dialogs, 0);
    s.start(home, QString());
    const QString expected = QDir::cleanPath(withAudioFolder ? music : s.folder().sources());
    EXPECT_EQ(s.browser.folder(), expected);
    s.browser.setFolder(dir.path());
    QString why;
    auto* homeButton = dynamic_cast<Button*>(s.model.resolve("Analyzer Files/Home", &why));
    ASSERT_NE(homeButton, nullptr) << why.toStdString();
    homeButton->click();
    EXPECT_EQ(s.browser.folder(), expected);
    // The next session reads this folder from the options file.
    s.options.audioFolder = music;
    s.options.writeFile();
    s.close();
  }
}

// Closing reports "Shutdown." first, then stops the run and the chains.
TEST(StartupSession, CloseReportsBeforeItStopsTheRun) {
  test::SessionRig<> rig;
  Session& s = rig.session;
  s.status.run.setMastering(true);
  s.masteringRun.begin(RunPlan{}, QString());
  bool reportedFirst = false, stopped = false;
  QObject::connect(&s.sequencer, &MasteringSequencer::runEnded, [&] {
    stopped = true;
    reportedFirst = s.status.history().front().endsWith("Status : QELM Status : Shutdown.");
  });
  s.close();
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(reportedFirst);
  EXPECT_FALSE(s.status.run.mastering());
}
