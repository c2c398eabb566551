/*
 * Builds controls in a ControlModel without any window and checks how they are found, changed and
 * observed. The model creates each control and hands back a reference; lookups by name or caption
 * return that same object. Changes reach the outside in two ways, the changed signal for observers
 * and a reaction for program logic, and several tests count both to pin down when each runs. The
 * remaining tests cover the rules of single kinds, such as a spectrogram's history, radio groups,
 * grid resizing and envelope interpolation.
 */
#include "core/control_model.h"

#include <gtest/gtest.h>

using namespace qelm;

namespace {

TEST(ControlModel, PageTreeHoldsTheTwelvePagesInOrder) {
  ControlModel model;
  EXPECT_EQ(model.mainTab().pageCaptions(),
            (QStringList{"Quick Start", "Audio Master", "Batch Master", "Analyzer Files", "Analyzer Suggestion",
                         "DSP-EQ Processor", "DSP-Compressor Processor", "DSP-Loudness Processor", "Options",
                         "Audio Tools", "Browser", "About"}));
  EXPECT_EQ(model.pageControl("CompressorBandsTab")->pageCaptions().size(), 8);
  // A nested page control names its place by the captions leading to it, joined with slashes.
  EXPECT_EQ(model.pageControl("CompressorDataTab")->page(), "Analyzer Suggestion/Compressor Data");
  EXPECT_EQ(model.pageControl("AboutTab")->pageCaptions().last(), "QELM Author");
  QStringList paths = allPagePaths();
  EXPECT_TRUE(paths.contains("Analyzer Suggestion/Loudness Data/QELM Iso Loudness Curves"));
  EXPECT_TRUE(paths.contains("DSP-Compressor Processor/DSP-Compressor Controls/Multiband 8"));
  // removeDuplicates returns how many entries it removed, so 0 means that every path is unique.
  EXPECT_EQ(paths.removeDuplicates(), 0);
}

TEST(ControlModel, NamesAreUniqueAndFoundExactly) {
  ControlModel model;
  auto& a = model.checkBox({"AutoDeviation", "Loading - Adjust Source to Reference", "Analyzer Suggestion/Options", ""},
                           true);
  EXPECT_EQ(model.find("AutoDeviation"), &a);
  // Names are case-sensitive.
  EXPECT_EQ(model.find("autodeviation"), nullptr);
  // A name is unique across kinds: an edit cannot take the name of an existing check box.
  EXPECT_THROW(model.edit({"AutoDeviation", "", "", ""}), std::logic_error);
}

TEST(ControlModel, CaptionsResolveUniquelyOrByPage) {
  ControlModel model;
  // These controls share an empty name without an exception, so unnamed controls are exempt from
  // the uniqueness rule and can be reached by caption.
  auto& eqRecord = model.button({"", "Record", "DSP-EQ Processor/DSP-EQ Player", ""});
  auto& compRecord = model.button({"", "Record", "DSP-Compressor Processor/DSP-Compressor Player", ""});
  auto& unique = model.button({"", "&Load Options", "Options/QELM Program Options", ""});
  QString error;
  // The & that marks a keyboard shortcut in the caption is ignored in the lookup.
  EXPECT_EQ(model.resolve("Load Options", &error), &unique);
  // Two matches give null and an error, not the first control found.
  EXPECT_EQ(model.resolve("Record", &error), nullptr);
  EXPECT_TRUE(error.contains("ambiguous")) << error.toStdString();
  // The prefix may be the outer page, as here, or the inner page, as in the next lookup.
  EXPECT_EQ(model.resolve("DSP-EQ Processor/Record", &error), &eqRecord);
  EXPECT_EQ(model.resolve("DSP-Compressor Player/Record", &error), &compRecord);
  // This caption contains a slash itself, so text cannot simply be split at a slash into page and
  // caption. The whole text has to be tried as a caption too.
  auto& range = model.button({"", "-3/+3", "DSP-EQ Processor/DSP-EQ Suggestion", ""});
  EXPECT_EQ(model.resolve("-3/+3", &error), &range);
  EXPECT_EQ(model.resolve("DSP-EQ Suggestion/-3/+3", &error), &range);
  EXPECT_EQ(model.resolve("Nothing Here", &error), nullptr);
  EXPECT_TRUE(error.contains("no control")) << error.toStdString();
}

TEST(ControlModel, ReactionsRunOnRealChangesOnly) {
  ControlModel model;
  int fired = 0;
  auto& box = model.checkBox({"Box", "", "", ""}, false);
  auto& combo = model.comboBox({"Combo", "", "", ""}, {"a", "b", "c"}, 0);
  auto& edit = model.edit({"Edit", "", "", ""}, "1");
  auto& bar = model.trackBar({"Bar", "", "", ""}, 0, 10, 5);
  // The list type is spelled out because the four pointers have different types, from which no
  // common element type can be deduced.
  for (Control* c : std::initializer_list<Control*>{&box, &combo, &edit, &bar}) c->setReaction([&] { ++fired; });

  // The first four calls repeat the initial values and must not fire; the clamped 99 moves the bar
  // from 5 to 10 and brings the count to 1.
  box.setChecked(false);
  combo.setIndex(0);
  edit.setText("1");
  bar.setPosition(5);
  bar.setPosition(99);  // clamps to 10: a change
  EXPECT_EQ(fired, 1);
  box.setChecked(true);
  combo.setIndex(2);
  edit.setText("2");
  EXPECT_EQ(fired, 4);
  // Silent holds back the reaction, not the change: the combo box still moves to "b".
  combo.setIndex(1, Notify::Silent);
  EXPECT_EQ(fired, 4);
  EXPECT_EQ(combo.text(), "b");
  EXPECT_EQ(bar.position(), 10);
}

// One rule for every control set from text: a real change tells observers once and runs the
// reaction only under React; the same value again is no change; Silent never reacts.
TEST(ControlModel, EveryKindCountsChangesAndHonoursNotifyAlike) {
  ControlModel model;
  // first must differ from the control's initial value and second from first, or the counts below
  // would be wrong.
  struct Case {
    Control* control;
    QString first, second;
  };
  // The combo box takes "2" as an index, since no item has that text, and "b" as an item. Its
  // valueText gives the index, which is why first is "2".
  const std::vector<Case> cases = {
      {&model.checkBox({"Box", "", "", ""}), "true", "false"},
      {&model.comboBox({"Combo", "", "", ""}, {"a", "b", "c"}, 0), "2", "b"},
      {&model.edit({"Edit", "", "", ""}, "1"), "2", "3"},
      {&model.trackBar({"Bar", "", "", ""}, 0, 10, 5), "7", "3"},
      {&model.label({"Label", "", "", ""}, "x"), "y", "z"},
      {&model.led({"Led", "", "", ""}), "on", "off"},
      {&model.progressBar({"Progress", "", "", ""}), "40", "60"},
      {&model.memo({"Memo", "", "", ""}), "one\ntwo", "three"},
      {&model.envelope({"Envelope", "", "", ""}), "1:100 1000:0", "1:0 500:50 1000:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control->name().toStdString());
    // The lambdas refer to counters that live for one pass, so a control must not be changed after
    // its own pass.
    int reactions = 0, changes = 0;
    c.control->setReaction([&] { ++reactions; });
    QObject::connect(c.control, &Control::changed, [&] { ++changes; });
    ASSERT_TRUE(c.control->setValueText(c.first, Notify::React));
    EXPECT_EQ(c.control->valueText(), c.first);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(reactions, 1);
    ASSERT_TRUE(c.control->setValueText(c.first, Notify::React));  // the same value: no change
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(reactions, 1);
    // Observers are told under Silent too; the reaction count stays at 1.
    ASSERT_TRUE(c.control->setValueText(c.second, Notify::Silent));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(reactions, 1);
  }
  // Setters without a Notify are silent and count changes by the same rule.
  auto& combo = model.comboBox({"Items", "", "", ""}, {"a", "b"}, 1);
  auto& grid = model.grid({"Grid", "", "", ""}, 2, 2);
  int changes = 0;
  for (Control* c : std::initializer_list<Control*>{&combo, &grid})
    QObject::connect(c, &Control::changed, [&] { ++changes; });
  // Each of these four calls leaves things as they are: same items, same size, an empty text in an
  // empty cell, and clearing a grid with no content.
  combo.setItems({"a", "b"});
  grid.setSize(2, 2);
  grid.setCell(1, 1, "");
  grid.clearCells();
  EXPECT_EQ(changes, 0);
  // Losing the item and the selection together counts as one change; the grid cell below is the
  // second.
  combo.setItems({"a"});  // the selected item is gone
  EXPECT_EQ(combo.index(), -1);
  grid.setCell(1, 1, "x");
  EXPECT_EQ(changes, 2);
}

TEST(ControlModel, SpectrogramKeepsItsHistoryAndBandCount) {
  ControlModel model;
  Spectrogram& s = model.spectrogram({"MMSpectrogram1", "Left", "DSP-EQ Processor/Spectrogram", ""}, 4);
  // Column i starts with the value i, so after five columns too many the oldest one kept starts
  // with 5.
  for (int i = 0; i < Spectrogram::kHistory + 5; ++i) s.addColumn({float(i), 0, 0, 0});
  const auto columns = s.columns();
  ASSERT_EQ(columns.size(), Spectrogram::kHistory);
  EXPECT_EQ(columns.first()[0], 5.f);  // the oldest five dropped out
  s.addColumn({1, 2});                 // short: padded with the floor
  s.addColumn({1, 2, 3, 4, 5, 6});     // long: cut
  // The short column is second to last because the long one was added after it.
  EXPECT_EQ(s.columns()[Spectrogram::kHistory - 2],
            (QVector<float>{1, 2, Spectrogram::kFloorDb, Spectrogram::kFloorDb}));
  EXPECT_EQ(s.columns().last(), (QVector<float>{1, 2, 3, 4}));
  s.clear();
  EXPECT_EQ(s.valueText(), "0");
}

TEST(ControlModel, TheMainPageControlCarriesTheWindowTitle) {
  ControlModel model;
  int changes = 0;
  QObject::connect(&model.mainTab(), &Control::changed, [&] { ++changes; });
  EXPECT_EQ(model.mainTab().windowTitle(), "QELM Sonvarra");
  model.mainTab().setWindowTitle("QELM Sonvarra -/music/a.wav");
  // Setting the same title again is no change, so one signal is expected for the two calls.
  model.mainTab().setWindowTitle("QELM Sonvarra -/music/a.wav");
  EXPECT_EQ(model.mainTab().windowTitle(), "QELM Sonvarra -/music/a.wav");
  EXPECT_EQ(changes, 1);
}

TEST(ControlModel, ValueTextsParseOrRefuse) {
  ControlModel model;
  auto& box = model.checkBox({"Box", "", "", ""});
  auto& combo = model.comboBox({"Combo", "", "", ""}, {"8192", "16384", "32768"}, 0);
  auto& bar = model.trackBar({"Bar", "", "", ""}, -10, 10, 0);
  EXPECT_TRUE(box.setValueText("TRUE"));
  EXPECT_TRUE(box.isChecked());
  EXPECT_FALSE(box.setValueText("maybe"));
  // Item text is accepted although 32768 is far outside the index range. "3" is neither an item
  // nor a valid index of the three items, so it is refused and the selection stays.
  EXPECT_TRUE(combo.setValueText("32768"));  // an item's text
  EXPECT_EQ(combo.index(), 2);
  EXPECT_FALSE(combo.setValueText("3"));  // no such item
  EXPECT_EQ(combo.index(), 2);
  EXPECT_FALSE(bar.setValueText("ten"));
  EXPECT_TRUE(bar.setValueText("-7"));
  EXPECT_EQ(bar.valueText(), "-7");
}

TEST(ControlModel, RadioButtonsOfOneGroupExcludeEachOther) {
  ControlModel model;
  auto& a = model.radio({"A", "", "", ""}, true, "agc");
  auto& b = model.radio({"B", "", "", ""}, false, "agc");
  // Without a group name a radio button stands alone, so checking B unchecks A but not this one.
  auto& lone = model.radio({"Lone", "", "", ""}, true);
  b.setChecked(true);
  EXPECT_FALSE(a.isChecked());
  EXPECT_TRUE(b.isChecked());
  EXPECT_TRUE(lone.isChecked());
}

TEST(ControlModel, GridKeepsCellsThatStillFit) {
  ControlModel model;
  auto& g = model.grid({"StringGrid1", "", "", ""}, 3, 2);
  // The column comes first: column 2, row 1 of a grid with 3 columns and 2 rows.
  g.setCell(2, 1, "x");
  g.setCell(5, 5, "outside");
  g.setSize(4, 3);
  EXPECT_EQ(g.cell(2, 1), "x");
  g.setSize(2, 3);
  // With two columns left, column 2 is outside the grid, and reading it gives an empty string.
  EXPECT_EQ(g.cell(2, 1), "");
  EXPECT_EQ(g.columnWidths().size(), 2);
}

TEST(Envelope, ValueAtInterpolatesBetweenPointsAndHoldsOutside) {
  ControlModel model;
  auto& env = model.envelope({"EnvelopeCentre", "", "", ""});
  // A new envelope gives 0 here before any points are set.
  EXPECT_EQ(env.valueAt(500), 0);
  env.setPoints({{100, 600}, {300, -200}, {900, 2000}});
  // Before the first point its value holds.
  EXPECT_EQ(env.valueAt(1), 600);
  // Position 200 lies halfway between 100 and 300, so the value is 600 + 0.5 * (-200 - 600) = 200.
  EXPECT_EQ(env.valueAt(200), 200);
  EXPECT_EQ(env.valueAt(300), -200);
  EXPECT_EQ(env.valueAt(1000), 1200);  // values are limited to +1200
  env.clear();
  EXPECT_EQ(env.valueAt(42), 0);
  EXPECT_TRUE(env.points().isEmpty());
  // clear leaves no points, whereas reset puts two back.
  env.reset();
  EXPECT_EQ(env.points().size(), 2);
}

}  // namespace
