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
};

}  // namespace qelm::test
