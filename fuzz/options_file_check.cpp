// The options reader: any file is read or replaced without harm, and the file the program writes
// after it is read again without a complaint.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/clock.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/status.h"
#include "harness.h"
#include "settings/options_file.h"

namespace qelm::fuzz {

namespace {

// A model holding a control of the right kind for every stored line.
struct OptionsRig {
  OptionsRig() : status(model, messenger, clock), options(model, status, messenger, clock, [this] { return folder; }) {
    folder.root = home.path() + "/";
    folder.found = true;
    for (const OptionLine& o : optionLines()) {
      const QString name = o.name;
      if (name.startsWith('#') || model.find(name)) continue;
      const ControlDecl decl{name, o.caption, "Options/Fuzz", "Lines"};
      const QString value = o.value ? o.value : "1";
      if (o.kind == OptionKind::Boolean)
        model.checkBox(decl, value == "TRUE");
      else if (o.kind == OptionKind::Integer && !name.startsWith("DSPCauto") && name != "HuntRepeatSetup")
        model.comboBox(decl, QStringList(40, "item"), value.toInt());
      else
        model.edit(decl, value);
    }
    options.bindings.crossover = [this](int i) { return crossovers[std::size_t(i)]; };
    options.bindings.setCrossover = [this](int i, double v) { crossovers[std::size_t(i)] = v; };
    options.bindings.compressorBands = [this] { return bands; };
    options.bindings.setCompressorLayout = [this](const QString&, int n) { bands = n; };
    options.bindings.device = [] { return -1; };
  }
  QTemporaryDir home;
  ProgramFolder folder;
  ControlModel model;
  ScriptedDialogs dialogs;
  Messenger messenger{&dialogs};
  Clock clock{0};
  Status status;
  OptionsFile options;
  std::array<double, 22> crossovers{};
  int bands = 8;
};

OptionsRig& rig() {
  static OptionsRig r;
  return r;
}

}  // namespace

void checkOptionsFile(const QByteArray& input) {
  OptionsRig& r = rig();
  {
    QFile f(r.folder.optionsFile());
    require(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(input) == input.size(),
            "the input is laid out as the options file");
  }
  r.options.LoadOptions();
  // Whatever was read, the file the program writes now is one it reads without a word.
  require(r.options.writeFile(), "the options file is written");
  r.messenger.clearMessages();
  r.options.LoadOptions();
  require(r.messenger.messages().isEmpty(), "a written options file is read back without a complaint");
}

QList<QByteArray> optionsFileSeeds() {
  OptionsRig& r = rig();
  r.options.RestoreDefaults();
  return {(r.options.currentLines().join("\r\n") + "\r\n").toUtf8()};
}

}  // namespace qelm::fuzz
