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
#include "formats/options_file.h"

namespace qelm::fuzz {

namespace {

// What the options keep outside controls, held by the rig: crossovers, a band count, one device;
// the loudness mode written is the one read.
struct RigSettings final : KeptSettings {
  QString loudnessMode() const override { return options ? options->loudnessMode : QString(); }
  QString compressorName() const override { return {}; }
  int compressorBands() const override { return bands; }
  double crossover(int edge) const override { return crossovers[std::size_t(edge)]; }
  void setCrossover(int edge, double v) override { crossovers[std::size_t(edge)] = v; }
  int device() const override { return -1; }
  void restoreDefaults() override {}
  std::array<double, 22> crossovers{};
  int bands = 8;
  const OptionsFile* options = nullptr;
};

// A damaged file restarts nothing here.
struct NoRestart final : ProgramLifetime {
  void exit() override {}
  void restart() override {}
};

// A model holding a control of the right kind for every stored line.
struct OptionsRig {
  OptionsRig()
      : status(model, messenger, clock),
        options(model, status, messenger, clock, kept, program, [this] { return folder; }) {
    folder.root = home.path() + "/";
    folder.found = true;
    kept.options = &options;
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
  }
  QTemporaryDir home;
  ProgramFolder folder;
  ControlModel model;
  ScriptedDialogs dialogs;
  Messenger messenger{&dialogs};
  Clock clock{0};
  Status status;
  RigSettings kept;
  NoRestart program;
  OptionsFile options;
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
