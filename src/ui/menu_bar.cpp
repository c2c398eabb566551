#include "ui/menu_bar.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include "ui/control_binding.h"

namespace qelm {

namespace {

class MenuTree {
 public:
  MenuTree(QMenuBar* bar, const ControlModel& model) : bar_(bar) {
    for (Control* c : model.all())
      if (c->kind() == ControlKind::MenuItem && !c->page().isEmpty()) holders_.insert(c->page());
  }

  // The menu at a path, made (empty, titled by its last caption) when no item declared it.
  QMenu* menu(const QString& path) {
    if (QMenu* m = menus_.value(path)) return m;
    const int cut = path.lastIndexOf('/');
    QMenu* m = nullptr;
    if (cut < 0)
      m = bar_->addMenu(path);
    else
      m = menu(path.left(cut))->addMenu(path.mid(cut + 1));
    menus_.insert(path, m);
    return m;
  }

  void add(MenuItem& item) {
    // Paths use the caption the item was declared with; the shown caption may change later.
    const QString declared = item.caption();
    const QString path = item.page().isEmpty() ? declared : item.page() + "/" + declared;
    if (item.page().isEmpty() || holders_.contains(path)) {
      QMenu* m = menu(path);
      m->setObjectName(item.name());
      new ControlBinding(item, m->menuAction(), [m, &item] {
        if (m->title() != item.caption()) m->setTitle(item.caption());
      });
      return;
    }
    QMenu* parent = menu(item.page());
    if (declared == "-") {
      parent->addSeparator();
      return;
    }
    QAction* action = parent->addAction(declared);
    action->setObjectName(item.name());
    QObject::connect(action, &QAction::triggered, action, [&item] { item.click(); });
    new ControlBinding(item, action, [action, &item] {
      if (action->text() != item.caption()) action->setText(item.caption());
    });
  }

 private:
  QMenuBar* bar_;
  QSet<QString> holders_;  // paths that hold items
  QHash<QString, QMenu*> menus_;
};

}  // namespace

void buildMenuBar(QMenuBar* bar, const ControlModel& model) {
  MenuTree tree(bar, model);
  for (Control* c : model.all())
    if (c->kind() == ControlKind::MenuItem) tree.add(static_cast<MenuItem&>(*c));
}

}  // namespace qelm
