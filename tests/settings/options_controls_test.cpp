/*
 * Compares the table of stored options with the controls a Session declares, looking each one up
 * by name and checking its kind and caption. Mismatches are gathered with their file line and
 * name, so one run reports them together.
 */
#include "app/session.h"
#include "formats/options_table.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace qelm;

TEST(OptionsControls, EveryStoredControlIsDeclaredWithItsKind) {
  test::ensureApplication();
  ScriptedDialogs dialogs;
  Session session(&dialogs, 0);
  QStringList missing, wrongKind;
  for (const OptionLine& o : optionLines()) {
    // Names starting with '#' are stored values that are not looked up as controls.
    if (o.name[0] == '#') continue;
    Control* c = session.model.find(o.name);
    if (!c) {
      missing << QString("%1 %2").arg(o.line).arg(o.name);
      continue;
    }
    const bool box = c->kind() == ControlKind::CheckBox || c->kind() == ControlKind::RadioButton;
    const bool ok = o.kind == OptionKind::Boolean ? box
                    : c->kind() == ControlKind::ComboBox || c->kind() == ControlKind::Edit ||
                          c->kind() == ControlKind::TrackBar;
    if (!ok) wrongKind << QString("%1 %2").arg(o.line).arg(o.name);
    // An empty caption in the table means there is nothing to compare.
    if (o.kind == OptionKind::Boolean && box && *o.caption) {
      EXPECT_EQ(c->caption(), QString(o.caption)) << o.name;
    }
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
  EXPECT_TRUE(wrongKind.isEmpty()) << wrongKind.join(", ").toStdString();
}
