// The periodic timer in a whole session: the status bar's spinners follow the indicators of the
// status and of the recalculation, and the analyser's step label shows the mastering text while
// the analysis reads.

#include <gtest/gtest.h>

#include "session_rig.h"

namespace qelm::test {
namespace {

TEST(AlwaysTimerSession, SpinnersFollowTheIndicatorsOfTheirOwners) {
  SessionRig<> rig;
  ControlModel& model = rig.session.model;
  struct Case {
    const char* what;
    bool processing, recalculation, activity;
    bool reportRuns, activityRuns;
  };
  const Case cases[] = {
      {"nothing", false, false, false, false, false},
      {"processing", true, false, false, true, false},
      {"recalculation", false, true, false, true, false},
      {"activity", false, false, true, false, true},
      {"all", true, true, true, true, true},
  };
  for (const Case& c : cases) {
    model.require<RadioButton>("Processingbit").setChecked(c.processing, Notify::Silent);
    model.require<RadioButton>("CalcSuggestion").setChecked(c.recalculation, Notify::Silent);
    model.require<RadioButton>("ProcessingbitA").setChecked(c.activity, Notify::Silent);
    rig.session.alwaysTimer.QELMallwaystimerTimer();
    EXPECT_EQ(model.require<ProgressBar>("AdvCircularProgress2").isEnabled(), c.reportRuns) << c.what;
    EXPECT_EQ(model.require<ProgressBar>("AdvCircularProgress1").isEnabled(), c.activityRuns) << c.what;
  }
}

TEST(AlwaysTimerSession, AnalyserStepLabelShowsMasteringOnlyWhileTheAnalysisReads) {
  SessionRig<> rig;
  Label& counter = rig.session.model.require<Label>("EQanaCounter");
  counter.setText("Ended.");
  rig.session.status.analysisReading = false;
  rig.session.alwaysTimer.QELMallwaystimerTimer();
  EXPECT_EQ(counter.text(), "Ended.");
  rig.session.status.analysisReading = true;
  rig.session.alwaysTimer.QELMallwaystimerTimer();
  EXPECT_EQ(counter.text(), "QELM Mastering.");
  rig.session.status.analysisReading = false;
}

}  // namespace
}  // namespace qelm::test
