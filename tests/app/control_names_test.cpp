// The names modules look each other's controls up by, and the page paths controls are declared on,
// against a whole session and the page tree.

#include "core/control_names.h"

#include <gtest/gtest.h>

#include <QSet>

#include "core/page_paths.h"
#include "core/page_tree.h"
#include "session_rig.h"

using namespace qelm;

TEST(ControlNames, EveryLookedUpNameResolvesInASession) {
  test::SessionRig<> rig;
  for (const char* name : names::kAll) EXPECT_NE(rig.session.model.find(name), nullptr) << name;
}

TEST(ControlNames, EveryPagePathIsAPageOfTheTreeAndHoldsControls) {
  const QStringList tree = allPagePaths();
  test::SessionRig<> rig;
  for (const char* path : pages::kAll) {
    EXPECT_TRUE(tree.contains(path)) << path;
    EXPECT_FALSE(rig.session.model.onPage(path).isEmpty()) << path;
  }
  // Every control on a page sits on a page of the tree (the others belong to the window or its menu).
  const QSet<QString> pagesOfTree(tree.begin(), tree.end());
  for (const Control* c : rig.session.model.all()) {
    if (!c->page().isEmpty() && !c->page().startsWith("QELM Menu")) {
      EXPECT_TRUE(pagesOfTree.contains(c->page())) << c->name().toStdString() << " on " << c->page().toStdString();
    }
  }
}
