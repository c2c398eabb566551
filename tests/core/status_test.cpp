/*
 * Checks how reports and state changes reach the user: the tests drive a Status object and read
 * the result back from named controls, the history and the message list. Reports go into the
 * history and raise a counter, while state changes set only the status line, button and
 * indicators. The flags in status.run choose the texts of a state change, so they must be set
 * before SetBusy, EndProcessing or SetIdle is called. A table of flag combinations covers these
 * three calls, and the remaining tests take one behaviour each.
 */
#include "core/status.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace qelm;

namespace {

// The order of the members matters: messenger points to dialogs, and status is built from model,
// messenger and clock, so each is constructed before its user and destroyed after it.
struct StatusFixture : ::testing::Test {
  ControlModel model;
  ScriptedDialogs dialogs;
  Messenger messenger{&dialogs};
  Clock clock{0};
  Status status{model, messenger, clock};

  QString button() const { return model.findAs<Button>("AdvSmoothButtonStatus")->caption(); }
  Colour buttonColour() const { return model.findAs<Button>("AdvSmoothButtonStatus")->colour(); }
  // ProcessingbitA belongs to the busy state; the similarly named Processingbit is switched by
  // processingOn() and processingOff().
  bool activity() const { return model.findAs<RadioButton>("ProcessingbitA")->isChecked(); }
};

TEST_F(StatusFixture, ReportStatusPrependsTimedLineAndCounts) {
  status.report("QELM Status : One.");
  status.report("QELM Status : Two.");
  const QStringList h = status.history();
  // Two reports and the "Startup." entry that a new Status begins with. The newest is at index 0,
  // and the counter below leaves the startup entry out.
  ASSERT_EQ(h.size(), 3);
  // The time is matched by its shape only, so the test doesn't depend on when it runs.
  const QRegularExpression line("^Time : \\d\\d:\\d\\d:\\d\\d\\tStatus : QELM Status : Two\\.$");
  EXPECT_TRUE(line.match(h[0]).hasMatch()) << h[0].toStdString();
  EXPECT_TRUE(h[1].endsWith("Status : QELM Status : One."));
  EXPECT_EQ(h[2], "Startup.");
  EXPECT_EQ(model.findAs<Label>("MessageCounter")->text(), "2");
  EXPECT_EQ(model.findAs<Label>("ProcessMainStatus")->text(), "QELM Status : Two.");
}

TEST_F(StatusFixture, TheReportAfterAThousandClearsTheHistory) {
  for (int i = 1; i <= 1000; ++i) status.report(QString("text %1").arg(i));
  // 1000 reports plus the startup entry; the limit goes by the reports, so nothing is cleared yet.
  EXPECT_EQ(status.history().size(), 1001);
  status.report("the 1001st");
  const QStringList h = status.history();
  // The clearing leaves an empty entry at the bottom, then its own line, then the report that set
  // it off. Only that report counts, so the counter restarts at 1.
  ASSERT_EQ(h.size(), 3);
  EXPECT_TRUE(h[0].endsWith("Status : the 1001st"));
  EXPECT_TRUE(h[1].endsWith("\tStatus : Cleared List..."));
  EXPECT_EQ(h[2], "");
  EXPECT_EQ(status.messageCounter(), 1);
  EXPECT_EQ(model.findAs<Label>("MessageCounter")->text(), "1");
}

TEST_F(StatusFixture, MenuMirroringFollowsTheStatusOnceTheHistoryIsClicked) {
  status.report("before");
  EXPECT_EQ(model.findAs<MenuItem>("QELM1")->caption(), "QELM Menu");
  // Stands for the click on the history. The earlier report is not caught up on: only later ones
  // reach the menu caption.
  model.find("Processlist")->react();
  status.report("after");
  EXPECT_EQ(model.findAs<MenuItem>("QELM1")->caption(), "QELM Status : after");
}

enum class Op { Busy, End, Idle };

// One row of the table: the flags before the call and what the controls show after it. The three
// int fields act as switches, with any nonzero value meaning on.
struct StateCase {
  const char* what;
  Op op;
  bool quiet;
  int mastering;
  int sequence;
  int startup;
  const char* statusText;  // expected status line ("" = untouched)
  const char* buttonText;
  Colour colour;
  bool activityOn;
};

class BusyStateTable : public StatusFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(BusyStateTable, ShowsTheTextsOfItsState) {
  const StateCase& c = GetParam();
  model.findAs<CheckBox>("OptionTurnOffStatusBusyMessage")->setChecked(c.quiet);
  status.run.setMastering(c.mastering != 0);
  status.run.setSequenceRunning(c.sequence != 0);
  status.run.setStarting(c.startup != 0);
  // Set for each row, so EndProcessing and SetIdle have a busy flag to clear.
  status.run.setBusy(true);
  // A marker that shows whether the call wrote a status text: rows with an empty statusText expect
  // to find it again.
  status.setText("untouched");
  switch (c.op) {
    case Op::Busy: status.SetBusy(); break;
    case Op::End: status.EndProcessing(); break;
    case Op::Idle: status.SetIdle(); break;
  }
  EXPECT_EQ(status.text().toStdString(), std::string(*c.statusText ? c.statusText : "untouched"));
  EXPECT_EQ(button().toStdString(), c.buttonText);
  EXPECT_EQ(buttonColour(), c.colour);
  EXPECT_EQ(activity(), c.activityOn);
  // The flag follows the call and not the display: "end sequence" still shows activity, yet busy
  // is already off.
  EXPECT_EQ(status.run.busy(), c.op == Op::Busy);
  EXPECT_TRUE(status.history().size() == 1) << "state changes never report";
}

const char* kBusy = "QELM Status : Busy please wait... (Do not use QELM until finished!)";
const char* kProcessing = "QELM Status : Processing the audio file. (Please Wait!)";
const char* kStill = "QELM Status : Still Busy... (Do not use QELM, Please Wait!)";
const char* kFinished = "QELM Status : Finished processing the audio file.";
const char* kStartupOk = "QELM Status : QELM Sonvarra - Startup OK.";

// Mastering outranks a running sequence in EndProcessing, and the quiet option outranks both: "end
// mastering" shows the processing text, but with quiet on the button goes to idle and the text
// stays untouched. In SetIdle the sequence flag changes nothing, while mastering keeps its text
// and red button although the activity mark goes out.
INSTANTIATE_TEST_SUITE_P(
    States, BusyStateTable,
    ::testing::Values(
        StateCase{"busy", Op::Busy, false, 0, 0, 0, kBusy, "QELM is Busy.", colours::red(), true},
        StateCase{"busy quiet", Op::Busy, true, 0, 0, 0, "", "QELM is Busy.", colours::red(), true},
        StateCase{"busy mastering", Op::Busy, false, 1, 0, 0, kBusy, "QELM Mastering.", colours::red(), true},
        StateCase{"busy mastering quiet", Op::Busy, true, 1, 0, 0, kProcessing, "QELM Mastering.", colours::red(),
                  true},
        StateCase{"end", Op::End, false, 0, 0, 0, "", "QELM Idle.", colours::lime(), false},
        StateCase{"end sequence", Op::End, false, 0, 1, 0, kStill, "QELM Mastering.", colours::maroon(), true},
        StateCase{"end mastering", Op::End, false, 1, 1, 0, kProcessing, "QELM Processing.", colours::red(), true},
        StateCase{"end mastering quiet", Op::End, true, 1, 1, 0, "", "QELM Idle.", colours::lime(), false},
        StateCase{"idle", Op::Idle, false, 0, 0, 0, kFinished, "QELM Finished.", colours::green(), false},
        StateCase{"idle mastering", Op::Idle, false, 1, 0, 0, kProcessing, "QELM Mastering.", colours::red(), false},
        StateCase{"idle sequence", Op::Idle, false, 0, 1, 0, kFinished, "QELM Finished.", colours::green(), false},
        StateCase{"idle startup", Op::Idle, false, 0, 0, 1, kStartupOk, "QELM Starup.", colours::green(), false},
        StateCase{"idle quiet", Op::Idle, true, 0, 0, 1, "", "QELM Idle.", colours::lime(), false}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "busy quiet"
      // becomes "busy_quiet". They must also be unique, so no two rows may share a what.
      std::string n = info.param.what;
      for (auto& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(StatusFixture, StartupFlagIsClearedByTheIdleThatReportsIt) {
  status.run.setStarting(true);
  status.SetIdle();
  EXPECT_FALSE(status.run.starting());
  // The first SetIdle used up the flag, so the second shows the ordinary finished text and not the
  // startup one again.
  status.SetIdle();
  EXPECT_EQ(status.text(), kFinished);
}

TEST_F(StatusFixture, EndAndIdleResetProgressAndLedLabels) {
  // Values other than the resting ones, so that the reset shows.
  model.findAs<ProgressBar>("Masterprogressbar")->setPosition(40);
  model.findAs<Label>("LedlabelDSPcompressorstatus")->setText("Hunting");
  status.EndProcessing();
  EXPECT_EQ(model.findAs<ProgressBar>("Masterprogressbar")->position(), 0);
  // The trailing spaces are part of the caption and differ between the two labels.
  EXPECT_EQ(model.findAs<Label>("LedlabelDSPcompressorstatus")->text(), "Idle.       ");
  EXPECT_EQ(model.findAs<Label>("LedlabelDSPloudnessstatus")->text(), "Idle.     ");
}

TEST_F(StatusFixture, ProcessingIndicatorSwitchesColour) {
  status.processingOn();
  EXPECT_TRUE(model.findAs<RadioButton>("Processingbit")->isChecked());
  EXPECT_EQ(model.findAs<Led>("MMLEDproc1")->colour(), colours::red());
  status.processingOff();
  EXPECT_FALSE(model.findAs<RadioButton>("Processingbit")->isChecked());
  EXPECT_EQ(model.findAs<Led>("MMLEDproc1")->colour(), colours::navy());
}

struct NameCase {
  const char* path;
  QStringList messages;
};

TEST_F(StatusFixture, FileNameCharacterCheckWarnsPerCharacterInOrder) {
  const QString closing1 =
      "Illegal File Characters could lead to QELM not reconizing the file and could have errors while mastering.";
  const QString closing2 = "It is better to rename the file and remove all illegal characters.";
  // Each character is named once, however often it occurs: the two quotes in the second name give
  // one message. The order is that of the check, not of the name, as the third case shows: | comes
  // first in the name but last in the messages. The two closing lines follow once per file, and a
  // clean name gives none.
  const NameCase cases[] = {
      {"/music/clean name.wav", {}},
      {"/music/what?\"now\".wav",
       {"The following character ? is used in the filename.", "The following character \" is used in the filename.",
        closing1, closing2}},
      {"/m/a|b<c>*.wav",
       {"The following character * is used in the filename.", "The following character < is used in the filename.",
        "The following character > is used in the filename.", "The following character | is used in the filename.",
        closing1, closing2}},
  };
  for (const NameCase& c : cases) {
    // Messages add up in the shared messenger, so each case starts from an empty list.
    messenger.clearMessages();
    status.CheckFileNameCharacters(c.path);
    EXPECT_EQ(messenger.messages(), c.messages) << c.path;
  }
}

TEST_F(StatusFixture, ActivitiesNameWhatRuns) {
  bool running = false;
  // The callback is asked anew at each query and captures the variable by reference, so changing
  // running is enough.
  status.addActivity("analysis", [&] { return running; });
  EXPECT_TRUE(status.runningActivities().isEmpty());
  running = true;
  status.run.setBusy(true);
  // The busy flag is listed by itself, ahead of the registered activities.
  EXPECT_EQ(status.runningActivities(), (QStringList{"busy", "analysis"}));
}

}  // namespace
