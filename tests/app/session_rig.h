#pragma once
// A whole session on a temporary program folder (optionally laid out with the converters), with a
// folder for the user's own files; closed when the rig goes.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/session.h"
#include "support/test_support.h"

namespace qelm::test {

template <class DialogsT = ScriptedDialogs>
struct SessionRig {
  QTemporaryDir dir;
  DialogsT dialogs;
  Session session{&dialogs, 0};
  explicit SessionRig(bool converters = false) {
    ensureApplication();
    if (converters) {
      const QString why = makeProgramFolder(home());
      EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    }
    session.start(home(), QString());
    QDir().mkpath(music());
  }
  ~SessionRig() { session.close(); }
  QString home() const { return dir.path() + "/home"; }
  QString music() const { return dir.path() + "/music"; }
  QString at(const QString& name) const { return music() + "/" + name; }
  // A control by component name or caption ("Page/Caption" when ambiguous); a test fails without it.
  Control& control(const QString& nameOrCaption) {
    QString why;
    Control* c = session.model.resolve(nameOrCaption, &why);
    if (!c) {
      ADD_FAILURE() << nameOrCaption.toStdString() << ": " << why.toStdString();
      static CheckBox none({"", "", "", ""}, false);
      return none;
    }
    return *c;
  }
  // As a click or an edit in the window would: the control's reaction.
  void click(const QString& nameOrCaption) { control(nameOrCaption).react(); }
};

}  // namespace qelm::test
