/*
 * Builds and searches the table of controls that the window shows. Construction declares the page
 * controls from the page tree, then modules add their own controls, and each one passes through
 * the same registration step, which keeps declaration order and indexes non-empty names. Lookups
 * try the exact name first and fall back to captions, which may carry a page qualifier. The
 * pointers handed out stay owned by the model.
 */
#include "core/control_model.h"

namespace qelm {

namespace {

QString normaliseCaption(QString caption) {
  caption.remove('&');  // accelerator marks
  return caption.trimmed();
}

// True when the page captions of `qualifier` appear one after another in `pagePath`.
bool pathHolds(const QString& pagePath, const QStringList& qualifier) {
  // An empty qualifier restricts nothing. Otherwise a run may start at any depth: "B/C" holds in
  // "A/B/C", but "A/C" does not, since the captions must be adjacent.
  if (qualifier.isEmpty()) return true;
  const QStringList parts = pagePath.split('/');
  for (int start = 0; start + qualifier.size() <= parts.size(); ++start) {
    bool all = true;
    for (int i = 0; i < qualifier.size() && all; ++i) all = parts[start + i] == qualifier[i];
    if (all) return true;
  }
  return false;
}

}  // namespace

ControlModel::ControlModel() {
  for (const PageControlRef& ref : allPageControls()) {
    QStringList captions;
    for (const PageNode& p : ref.node->pages) captions << p.caption;
    auto& pc = declare<PageControl>(ControlDecl{ref.node->name, QString(), ref.parentPath, QString()}, captions);
    // The page control with no parent path is the outermost one, which mainTab() dereferences
    // without a check.
    if (ref.parentPath.isEmpty()) mainTab_ = &pc;
  }
}

ControlModel::~ControlModel() = default;

RadioButton& ControlModel::radio(ControlDecl decl, bool checked, const QString& exclusiveGroup) {
  auto& r = declare<RadioButton>(std::move(decl), checked);
  if (!exclusiveGroup.isEmpty()) {
    r.setExclusiveGroup(exclusiveGroup);
    // The hook walks order_ when it runs, so group members declared later are unchecked too. It is
    // installed after construction, so building a radio as checked does not uncheck the others.
    r.setExclusiveUncheck([this](CheckBox* self) {
      for (Control* c : order_) {
        auto* other = dynamic_cast<CheckBox*>(c);
        if (other && other != self && other->exclusiveGroup() == self->exclusiveGroup())
          other->setChecked(false, Notify::Silent);
      }
    });
  }
  return r;
}

void ControlModel::add(std::unique_ptr<Control> control) {
  Control* c = control.get();
  if (!c->name().isEmpty()) {
    // Checked before any container changes, so a duplicate name leaves the model as it was.
    // Unnamed controls skip the index and are found by caption or page only.
    if (byName_.contains(c->name())) throw std::logic_error("control declared twice: " + c->name().toStdString());
    byName_.insert(c->name(), c);
  }
  order_.append(c);
  owned_.push_back(std::move(control));
}

void ControlModel::missingControl(const QString& name) {
  qFatal("The control %s is not declared (yet)", qPrintable(name));
}

Control* ControlModel::find(const QString& name) const { return byName_.value(name, nullptr); }

QVector<Control*> ControlModel::findByCaption(const QString& qualifiedCaption) const {
  // Captions may hold "/" themselves ("-3/+3"): the whole text as a caption comes first.
  QVector<Control*> whole;
  for (Control* c : order_)
    if (normaliseCaption(c->caption()) == normaliseCaption(qualifiedCaption)) whole.append(c);
  if (!whole.isEmpty() || !qualifiedCaption.contains('/')) return whole;
  // "Page/Caption": try every split, the shortest caption first.
  const QStringList parts = qualifiedCaption.split('/');
  // For "A/-3/+3" this tries caption "+3" under A, -3 first, then "-3/+3" under A. The first split
  // with a hit ends the search.
  for (int k = int(parts.size()) - 1; k >= 1; --k) {
    const QString caption = normaliseCaption(parts.mid(k).join('/'));
    const QStringList qualifier = parts.mid(0, k);
    QVector<Control*> out;
    for (Control* c : order_)
      if (normaliseCaption(c->caption()) == caption && pathHolds(c->page(), qualifier)) out.append(c);
    if (!out.isEmpty()) return out;
  }
  return {};
}

Control* ControlModel::resolve(const QString& nameOrCaption, QString* error) const {
  if (Control* c = find(nameOrCaption)) return c;
  const QVector<Control*> hits = findByCaption(nameOrCaption);
  if (hits.size() == 1) return hits.front();
  // The error text is written only on failure, and callers may pass null.
  if (error) {
    if (hits.isEmpty()) {
      *error = "no control named or captioned \"" + nameOrCaption + "\"";
    } else {
      QStringList where;
      for (Control* c : hits) where << (c->page().isEmpty() ? QString("(no page)") : c->page());
      *error = "caption \"" + nameOrCaption + "\" is ambiguous; qualify it by page: " + where.join(", ");
    }
  }
  return nullptr;
}

QVector<Control*> ControlModel::onPage(const QString& pagePath) const {
  QVector<Control*> out;
  for (Control* c : order_)
    if (c->page() == pagePath && c->kind() != ControlKind::PageControl) out.append(c);
  return out;
}

}  // namespace qelm
