/*
 * Runs the mastering presets and the loudness buttons in a session with a temporary home and
 * scripted dialogs, then reads the outcome from the named controls, the messages and the options
 * file. Several tests first move controls away from the values a preset gives, since a preset that
 * did nothing would otherwise pass. Values set with Notify::Silent are preparation, while the
 * preset or button under test runs in the ordinary way.
 */
#include "app/session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace qelm;

namespace {

// The session takes the address of dialogs and works inside home, so it is declared after both.
// Members are destroyed in reverse order, so the session is gone before its folder is deleted.
struct PresetFixture : ::testing::Test {
  PresetFixture() {
    test::ensureApplication();
    session.start(home.path(), QString());
  }
  // The pointer is dereferenced at once, so the name must belong to a control of that type; the
  // same holds for list.
  CheckBox& box(const char* n) { return *session.model.findAs<CheckBox>(n); }
  ComboBox& list(const char* n) { return *session.model.findAs<ComboBox>(n); }
  // Finds a control by its caption and runs its reaction directly. A failed ASSERT_NE leaves press
  // only, and the calling test goes on to its own checks.
  void press(const char* caption) {
    QString error;
    Control* c = session.model.resolve(caption, &error);
    ASSERT_NE(c, nullptr) << error.toStdString();
    c->react();
  }
  // Names of the controls whose value changes while fn runs.
  QSet<QString> changesDuring(const std::function<void()>& fn) {
    // A control that moves and comes back is still recorded, and only once however often it
    // signals.
    QSet<QString> names;
    QList<QMetaObject::Connection> connections;
    for (Control* c : session.model.all())
      connections << QObject::connect(c, &Control::changed, [&names, c] { names.insert(c->name()); });
    fn();
    // The lambdas refer to the local set, so the connections have to be cut before it goes out of
    // scope.
    for (const auto& k : connections) QObject::disconnect(k);
    return names;
  }
  QTemporaryDir home;
  ScriptedDialogs dialogs;
  Session session{&dialogs, 0};
};

// Indexed with the same number that is cast to MasteringPreset, so the order must follow that
// enumeration, or a failure would be reported under the wrong preset.
const char* const kPresetCaptions[] = {
    "QELM Automatic Mastering (Album)", "QELM Automatic Mastering (Single Files)",
    "Semi Automatic Mastering (Album)", "Semi Automatic Mastering (Single File)",
    "Manual Mastering (Album)", "Manual Mastering (Single Files)",
    "QELM and LUFS Streaming Services Mastering (Album)",
    "QELM and LUFS Streaming Services Mastering (Single Files)",
};

TEST_F(PresetFixture, EveryControlAPresetSetsIsDeclared) {
  // "ser1" names no setting any screen of ours shows; the presets pass over it.
  for (const QString& n : MasteringPresets::controlNames())
    if (n != "ser1") {
      EXPECT_NE(session.model.find(n), nullptr) << n.toStdString();
    }
}

TEST_F(PresetFixture, APresetRunTwiceChangesNothingTheSecondTime) {
  for (int p = 0; p < 8; ++p) {
    SCOPED_TRACE(kPresetCaptions[p]);
    // Start each preset from another one's setup, so the first run really changes things.
    session.presets.run(MasteringPreset((p + 4) % 8));
    // The offset of 4 never lands on p itself: preset 0 starts from 4, preset 6 from 2. This run
    // settles the controls, and only the repeat is watched.
    session.presets.run(MasteringPreset(p));
    const int messages = session.messenger.messages().size();
    const QSet<QString> changed = changesDuring([&] { session.presets.run(MasteringPreset(p)); });
    // The two loudness lists pass through their streaming items and back without a reaction; the
    // processing indicator goes on and off. Nothing else may move.
    const QSet<QString> allowed{"ComboBox20", "ComboBox21", "Processingbit", "MMLEDproc1"};
    for (const QString& n : changed) EXPECT_TRUE(allowed.contains(n)) << n.toStdString();
    // A repeated run still announces itself, with exactly one message.
    EXPECT_EQ(session.messenger.messages().size(), messages + 1);
  }
}

TEST_F(PresetFixture, PresetsKeepWhatTheirColumnLeavesAlone) {
  // Factor lists and the void correction start away from every preset's value.
  for (const char* n : {"AGCcompressionFactor", "AGCcompressionRatio", "AGCcompressionCurve1"})
    list(n).setIndex(1, Notify::Silent);
  list("AGCcompressionSetup").setIndex(2, Notify::Silent);
  // Unticked so that the tick AutoSingle gives it can be seen.
  box("CorrectVoid").setChecked(false);
  session.presets.run(MasteringPreset::AutoSingle);
  for (const char* n : {"AGCcompressionFactor", "AGCcompressionRatio", "AGCcompressionCurve1"})
    EXPECT_EQ(list(n).index(), 1) << n;
  EXPECT_EQ(list("AGCcompressionSetup").index(), 2);
  EXPECT_TRUE(box("CorrectVoid").isChecked());

  session.presets.run(MasteringPreset::ManualAlbum);  // unticks CorrectVoid, sets the lists
  EXPECT_FALSE(box("CorrectVoid").isChecked());
  EXPECT_EQ(list("AGCcompressionFactor").index(), 4);
  EXPECT_EQ(list("AGCcompressionSetup").index(), 0);
  // ManualAlbum has just unticked CorrectVoid, so a semi automatic preset that ticked it would
  // show here; these runs must therefore come after it.
  for (MasteringPreset semi : {MasteringPreset::SemiAlbum, MasteringPreset::SemiSingle}) {
    session.presets.run(semi);
    EXPECT_FALSE(box("CorrectVoid").isChecked());
  }
}

TEST_F(PresetFixture, LoudnessListsAndHuntingSwitchPerPreset) {
  struct Case {
    MasteringPreset preset;
    int target;
    bool agcAtStart, streaming, lowCut20, lowCut15;
  };
  // The two streaming presets end on target item 32, the others on 29. Of the low cuts, SemiAlbum
  // has the one at 20 and the rest have the one at 15, never both. ManualAlbum is the one case
  // with c1huntall off.
  for (const Case& c : {Case{MasteringPreset::AutoAlbum, 29, true, false, false, true},
                        Case{MasteringPreset::SemiAlbum, 29, true, false, true, false},
                        Case{MasteringPreset::ManualAlbum, 29, false, false, false, true},
                        Case{MasteringPreset::ManualSingle, 29, true, false, false, true},
                        Case{MasteringPreset::LufsAlbum, 32, true, true, false, true},
                        Case{MasteringPreset::LufsSingle, 32, true, true, false, true}}) {
    SCOPED_TRACE(int(c.preset));
    // Item 7 is moved in before each run, so the item 2 found afterwards was set by this preset
    // and is not left over from the one before.
    list("ComboBox20").setIndex(7, Notify::Silent);
    session.presets.run(c.preset);
    EXPECT_EQ(list("ComboBox21").index(), c.target);
    EXPECT_EQ(list("ComboBox20").index(), 2);
    EXPECT_EQ(box("c1huntall").isChecked(), c.agcAtStart);
    EXPECT_EQ(box("L1searchonlufsSadjust").isChecked(), c.streaming);
    EXPECT_EQ(box("DSPEQlowcutoff20").isChecked(), c.lowCut20);
    EXPECT_EQ(box("DSPEQlowcutoff15").isChecked(), c.lowCut15);
    EXPECT_FALSE(box("DSPEQlowcutoff30").isChecked());
    EXPECT_EQ(list("ComboBox23").index(), 6);
    EXPECT_TRUE(box("AGCt5sec").isChecked());
    EXPECT_FALSE(box("AGCt1sec").isChecked());
  }
}

TEST_F(PresetFixture, APresetChangesMemoryOnlyAndEndsWithLimitEqualisersAndMessage) {
  QFile file(session.folder().optionsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A copy of the stored options to compare with after the run: a preset may change the controls,
  // but not one byte on disk.
  const QByteArray before = file.readAll();
  file.close();
  const int bands = session.layout.bandCount;
  list("ComboBox16").setIndex(5, Notify::Silent);
  // Set without Silent, so the field reacts and the limit follows at once; 40 is well away from
  // the 3 the preset brings.
  session.model.findAs<Edit>("HuntRepeatSetup")->setText("40");
  EXPECT_EQ(session.huntRepeat.limit(), 40);
  // toggleEnabled only flips the state, hence the question first. Starting from off shows that the
  // preset itself turns the equalisers on.
  if (session.eqProcessor.isEnabled()) session.eqProcessor.toggleEnabled();

  session.presets.run(MasteringPreset::SemiSingle);
  EXPECT_EQ(session.huntRepeat.limit(), 3);
  EXPECT_EQ(session.model.findAs<Edit>("HuntRepeatSetup")->text(), "3");
  EXPECT_TRUE(session.eqProcessor.isEnabled());
  // The selector shows the 100-band layout; the layout in use changes only when one is applied.
  EXPECT_EQ(list("ComboBox16").index(), 0);
  EXPECT_EQ(session.layout.bandCount, bands);
  EXPECT_EQ(session.messenger.messages().last(),
            "Semi Automatic Mastering (Single Files)\r\n\r\nFor general Semi Automatic purpose Mastering (Singe "
            "Files).\r\nNext Use - Save Options -  to make this Setup load as Default at startup.\r\n");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  file.close();

  // Loading the options file brings back its settings; saving makes the preset stick.
  session.options.LoadOptions();
  // The stored defaults have this box off and SemiSingle turns it on, so it tells whose settings
  // are in force: off after a plain load, on once the preset has been saved and loaded again.
  EXPECT_FALSE(box("ShowAudioFilename1").isChecked());
  session.presets.run(MasteringPreset::SemiSingle);
  session.options.SaveOptions();
  session.options.LoadOptions();
  EXPECT_TRUE(box("ShowAudioFilename1").isChecked());
}

TEST_F(PresetFixture, LoudnessTargetButtonsPickTheirItemOnly) {
  struct Case {
    const char* caption;
    int item;
  };
  // Neighbouring items differ (36, 27, 32, 29), so each later press really has to move the list.
  for (const Case& c : {Case{"QELM Mastering Loudness for Streaming Services", 36},
                        Case{"QELM Mastering Loudness for Maximum Loudness", 27},
                        Case{"QELM Mastering for Soft Loudness", 32},
                        Case{"QELM Mastering Loudness for QELM Loudness", 29}}) {
    const int messages = session.messenger.messages().size();
    const QSet<QString> changed = changesDuring([&] { press(c.caption); });
    EXPECT_EQ(list("ComboBox21").index(), c.item) << c.caption;
    // Unlike a preset run, these buttons post no message.
    EXPECT_EQ(session.messenger.messages().size(), messages);
    for (const QString& n : changed) EXPECT_EQ(n, "ComboBox21") << c.caption;
  }
}

TEST_F(PresetFixture, TheHuntRepeatFieldClampsItsValue) {
  Edit& field = *session.model.findAs<Edit>("HuntRepeatSetup");
  struct Case {
    const char* text;
    int limit;
  };
  // The limit is held between 2 and 100: 1 and -4 become 2, 500 becomes 100. Text that is no
  // number ends at the upper bound, not the lower. The field is rewritten too, so it shows the
  // limit in force.
  for (const Case& c : {Case{"7", 7}, Case{"1", 2}, Case{"500", 100}, Case{"abc", 100}, Case{"-4", 2}}) {
    field.setText(c.text);
    EXPECT_EQ(session.huntRepeat.limit(), c.limit) << c.text;
    EXPECT_EQ(field.text(), QString::number(c.limit)) << c.text;
  }
}

}  // namespace
