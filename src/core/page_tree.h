#pragma once
// The fixed page tree of the main window: page controls, their pages in order, and the page
// controls nested in those pages.

#include <QString>
#include <QStringList>
#include <QVector>

namespace qelm {

struct PageNode;

struct PageControlNode {
  QString name;  // component name of the page control
  QVector<PageNode> pages;
};

struct PageNode {
  QString caption;
  QString path;  // captions from the main page control down, joined by "/"
  QVector<PageControlNode> controls;  // nested page controls (upper first, then lower)
};

// The main page control `QELMmainTab` with everything nested in it.
const PageControlNode& mainPageTree();

// Every page path of the tree, in tree order (depth first).
QStringList allPagePaths();

// Every page control of the tree, in tree order, with the path of the page that holds it
// (empty for `QELMmainTab`).
struct PageControlRef {
  const PageControlNode* node;
  QString parentPath;
};
QVector<PageControlRef> allPageControls();

}  // namespace qelm
