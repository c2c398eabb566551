#include "app/session.h"

#include <QDir>
#include <QFileInfo>

namespace qelm {

Session::Session(Dialogs* dialogs, double timeScale)
    : messenger(dialogs),
      clock(timeScale),
      status(model, messenger, clock),
      systemInfo(model, messenger),
      alwaysTimer(model, status, systemInfo, clock),
      startup(model, status, messenger, systemInfo, clock, &soundDevices),
      layout(model, status, grid, eqGains),
      slots(model),
      converter(model, status, messenger, clock, [this] { return startup.folder(); }),
      lufs(model, status, messenger, clock, converter, [this] { return startup.folder(); }),
      loudnessPresets(model),
      peakRms(model, status, clock, converter, lufs, loudnessPresets, [this] { return startup.folder(); }) {
  wire();
}

Session::~Session() = default;

void Session::wire() {
  startup.hooks.createFrequencies = [this] {
    grid.create();
    grid.copyTo(slots.buffer.spectrum);
  };
  startup.hooks.selectBandLayout = [this] { layout.SelectBandLayout(); };
  status.addActivity("conversion", [this] { return converter.running(); });
  status.addActivity("loudness scan", [this] { return lufs.running() || peakRms.running(); });
}

void Session::start(const QString& explicitHome, const QString& executablePath, bool headless) {
  const QString exeDir = executablePath.isEmpty() ? QString(".") : QFileInfo(executablePath).absolutePath();
  startup.FormCreate(explicitHome,
                     programFolderCandidates(qEnvironmentVariable("QELM_HOME"), QDir::homePath(), exeDir),
                     executablePath);
  startup.FormShow();
  if (headless) startup.FormActivate(false);
  alwaysTimer.start();
}

void Session::close() {
  if (closed_) return;
  closed_ = true;
  alwaysTimer.stop();
  startup.FormClose();
}

}  // namespace qelm
