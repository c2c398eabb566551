/*
 * Brings the program from launch to a ready window and takes it down again: finds and lays out the
 * program folder, makes this run's working folders, restores the options and leads the status line
 * to its start-up text. FormCreate comes first because it fills folder_ and executable_, which the
 * later calls read; FormShow follows, then FormActivate at every activation, and FormClose at the
 * end. They share the settingsLoading flag in Status, which keeps the device reaction quiet while
 * controls are filled, and startupReports_, by which FormActivate sees whether anything was
 * reported since. Work of higher modules goes through steps_ at fixed points.
 */
#include "core/startup.h"

#include <QDir>
#include <QFileInfo>

#include "core/always_timer.h"
#include "core/interruption.h"
#include "core/launchers.h"
#include "core/numbers.h"
#include "core/page_paths.h"
#include "core/program_files.h"

namespace qelm {

namespace {

// True when a network interface other than loopback is up.
bool networkEnabled() {
  // Linux lists each interface as a directory here, with its link state in the file operstate.
  // Only the exact state "up" counts; "down", "unknown" or an unreadable file moves on to the next
  // interface.
  const QDir net("/sys/class/net");
  for (const QString& iface : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (iface == "lo") continue;
    QFile state(net.filePath(iface + "/operstate"));
    if (state.open(QIODevice::ReadOnly) && state.readAll().trimmed() == "up") return true;
  }
  return false;
}

}  // namespace

QString freeSpaceWarning(std::uint64_t freeBytes) {
  if (freeBytes >= Startup::kMinFreeBytes) return {};
  // The count is below kMinFreeBytes here, far under 2^53, so the conversion to double loses no
  // digit.
  return "QELM - The Disk Free Space on your C: drive is low!\n\r\n\rDrive Free Space = " +
         formatThousands(double(freeBytes)) +
         "\n\r\n\rYou need at least 3 GB free space on you C: drive.\n\r"
         "Clean up your disk and create more space for QELM to work with.\n\r\n\rPress Ok to Continue.";
}

// The constructor registers the controls and stores its references but calls neither steps nor
// devices, since the modules behind steps may not stand yet. A null devices is allowed: the code
// below tests the pointer before each use and then shows that no device is installed.
Startup::Startup(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger, SystemInfo& info,
                 Label& decimals, const Clock& clock, AudioDevices* devices, StartupSteps& steps)
    : status_(status),
      inputs_(inputs),
      messenger_(messenger),
      info_(info),
      decimals_(decimals),
      clock_(clock),
      devices_(devices),
      steps_(steps),
      dir_(model.label({"windowsdirx", "Program Folder", pages::kProgramOptions, "Folders"})),
      dirKind_(model.label({"windowsdiry", "", pages::kProgramOptions, "Folders"})),
      sourcesDir_(model.label({"ASourcesdirx", "Sources", pages::kProgramOptions, "Folders"})),
      referencesDir_(model.label({"AReferencesdirx", "References", pages::kProgramOptions, "Folders"})),
      exeDir_(model.label({"AExedirx", "Executable", pages::kProgramOptions, "Folders"})),
      programDir_(model.label({"AProgramdirx", "Program", pages::kProgramOptions, "Folders"})),
      systemDir_(model.label({"AProgramFilesdirx", "System Programs", pages::kProgramOptions, "Folders"})),
      internet_(model.label({"Internetlabel", "Network", pages::kProgramOptions, "System"})),
      deviceLabel_(model.label({"MMLEDLABEL2", "", pages::kProgramOptions,
                                "System Soundcard  (The Soundcard is only used for Playback, not for internal "
                                "processing)"})),
      skin_(model.label({"Skintekst", "Skin", pages::kProgramOptions, "System"})),
      deviceSpin_(model.trackBar({"SpinDeviceId", "Device", pages::kProgramOptions,
                                  "System Soundcard  (The Soundcard is only used for Playback, not for internal "
                                  "processing)"},
                                 0, 0, 0)),
      desktopIcon_(model.checkBox({"CrDesktopIcon", "Create Desktop Icon", pages::kProgramOptions, "Program"}, true)),
      startupIcon_(model.checkBox({"CrStartupIcon", "Create Startup Icon", pages::kProgramOptions, "Program"}, true)) {
  freeBytes = [](const QString& path) { return readDiskFigures(path).freeBytes; };
  // Stored for the options file; there are no administrator rights to check on this platform.
  model.checkBox(
      {"CheckAdminStart", "Check QELM running under Windows Admin Rights", pages::kProgramOptions, "Program"}, true);
  // A restored setting must not count as the user's choice, so nothing happens while settings
  // load. The step is given the index the device list reports after the selection, not the spin
  // position.
  deviceSpin_.setReaction([this] {
    if (devices_ && !status_.settingsLoading) {
      devices_->select(deviceSpin_.position());
      showDevice();
      steps_.deviceChosen(devices_->selected());
    }
  });
}

// Index -1 stands for the default device. It is tried after device 0 has been selected; when the
// list refuses it, 0 is chosen, and the last select puts the result in force. Without a device the
// return value is 0 as well, so it does not tell whether one exists.
int Startup::chooseDefaultDevice() {
  if (!devices_ || devices_->count() == 0) {
    deviceLabel_.setText("NO DEVICE INSTALLED!");
    return 0;
  }
  devices_->select(0);
  const int chosen = devices_->select(-1) ? -1 : 0;
  devices_->select(chosen);
  return chosen;
}

void Startup::showDevice() {
  if (!devices_ || devices_->count() == 0) {
    deviceLabel_.setText("NO DEVICE INSTALLED!");
    deviceSpin_.setEnabled(false);
    return;
  }
  const int current = devices_->selected();
  deviceLabel_.setText(devices_->name(current).toUpper());
  deviceSpin_.setEnabled(true);
  // The range reaches down to -1 only while the default device is selected: with three devices it
  // is -1 to 2 when current is -1, and 0 to 2 when current is 1.
  deviceSpin_.setRange(std::min(0, current), devices_->count() - 1);
  // Set silently, because the spin's own reaction calls this method and would otherwise select the
  // device again.
  deviceSpin_.setPosition(current, Notify::Silent);
}

ProgramFolder locateProgramFolder(const QString& explicitHome, const QVector<FolderCandidate>& candidates,
                                  const QString& executablePath) {
  const ProgramFolder folder = FindProgramFolder(explicitHome, candidates);
  // An installed executable's folder (<prefix>/bin) is no program folder: its first run lays out
  // the user's own folder instead.
  if (!folder.found && findProgramFiles(QFileInfo(executablePath).absolutePath()).installed)
    return userProgramFolder(candidates, folder);
  return folder;
}

// Runs once, before the other window steps. The order matters: the folder must be known before its
// options are read, and the options before the stored device is asked for.
void Startup::FormCreate(const QString& explicitHome, const QVector<FolderCandidate>& candidates,
                         const QString& executablePath) {
  executable_ = executablePath;
  // Audio output.
  chooseDefaultDevice();

  const ProgramFiles files = findProgramFiles(QFileInfo(executablePath).absolutePath());
  folder_ = locateProgramFolder(explicitHome, candidates, executablePath);
  // Named before temp() and convert() are first used. With an empty run they return the shared
  // Temp and Convert, and registering those for removal would take other runs' files with them.
  folder_.run = runFolderName();
  // Registered before they are made: an interruption handled at the first pending event removes them.
  interruption::addFolder(folder_.temp());
  interruption::addFolder(folder_.convert());
  dir_.setText(folder_.root);
  dirKind_.setText(folder_.kind);
  if (!folder_.found) messenger_.message("Error - Did not find QELM Directory! Reinstall QELM on the C: Drive.");
  ensureProgramFolderLayout(folder_);
  // A folder made by --home or $QELM_HOME, or one that lost a converter, gets the program's files.
  if (files.found())
    for (const QString& problem : installProgramFiles(files, folder_, Refresh::MissingOnly))
      messenger_.message("The program folder could not be completed: " + problem);

  decimals_.setText(decimalsText());
  internet_.setText(networkEnabled() ? "Enabled." : "Disabled.");

  // What runs that are gone left behind goes; runs still working keep their folders.
  removeAbandonedRuns(folder_.tempRoot());
  removeAbandonedRuns(folder_.convertRoot());
  removeAbandonedWorkerCopies(QDir::tempPath());
  // Only this run's own subfolders are emptied and created. Each reset waits twice 100 ms, so the
  // two take at least 400 ms of the clock's time.
  ResetWorkFolder(folder_.temp(), clock_);
  ResetWorkFolder(folder_.convert(), clock_);

  {
    // The guard lives only in this block, so the flag is down again before SetIdle and the device
    // selection below.
    const SettingsLoading loading(status_);
    steps_.loadOptions(folder_);
  }

  status_.SetIdle();

  if (devices_ && devices_->count() > 0) {
    // A stored index is used only if it fits today's device list. With two devices, -1, 0 and 1
    // are taken; -2 (none kept) or 2 leaves the default chosen at the top of this method.
    const int stored = steps_.storedDevice();
    if (stored >= -1 && stored < devices_->count()) devices_->select(stored);
  }
  showDevice();

  const QString warning = freeSpaceWarning(freeBytes(folder_.root));
  if (!warning.isEmpty()) messenger_.message(warning);

  steps_.initialiseEngines();
  steps_.loadWeightingSpectrum(folder_);
  skin_.setText(QString());
  status_.SetIdle();
}

void Startup::FormShow() {
  // Makes the SetIdle near the end show the start-up text instead of the one for a finished file.
  status_.run.setStarting(true);
  status_.settingsLoading = true;
  if (folder_.found) status_.report("QELM Status: Startup Directory " + folder_.root);
  // Restarts the visible counter after the folder report, whose line stays in the history.
  // reportCount() keeps counting.
  status_.resetMessageCounter();
  status_.compressorStatusLabel().setText(Status::compressorIdleText());
  status_.loudnessStatusLabel().setText(Status::loudnessIdleText());
  steps_.resetQFactors();
  steps_.showSetup();
  status_.report("QELM Status : Starting up - QELM Sonvarra.");
  steps_.createFrequencies();
  steps_.clearSlots();

  sourcesDir_.setText(folder_.sources());
  referencesDir_.setText(folder_.references());
  exeDir_.setText(withSlash(QFileInfo(executable_).absolutePath()));
  programDir_.setText(folder_.root);
  systemDir_.setText("/usr/bin/");
  steps_.showFileBrowser(folder_);

  info_.ShowDiskSpace(folder_.root);
  steps_.selectBandLayout();
  clock_.wait(100);
  status_.settingsLoading = false;
  // Read before SetIdle, which clears the flag when it shows the start-up text; afterwards it
  // could no longer tell whether to report.
  const bool starting = status_.run.starting();
  status_.SetIdle();
  // The idle state after start-up reports "Startup OK" into the history.
  if (starting) status_.ReportStatus();
  // Taken after the last start-up report, so that the first activation finds the count unchanged.
  startupReports_ = status_.reportCount();
}

void Startup::FormActivate(bool createLaunchers) {
  if (createLaunchers && desktopIcon_.isChecked()) writeLauncher(desktopFolder(), executable_);
  if (createLaunchers && startupIcon_.isChecked()) writeLauncher(startMenuFolder(), executable_);
  // Nothing reported since start-up: the window still shows start-up's texts, not the recalculation's.
  const bool afterStartup = status_.reportCount() == startupReports_;
  // Work under way keeps the compressor's set-up and records.
  const bool working = !status_.runningActivities().isEmpty();
  // The answer was taken before the recalculation and is used on both sides of it, so the set-up
  // and the clearing of the records are done together or not at all.
  if (!working) steps_.compressorSetUp();
  inputs_.changed();
  if (!working) steps_.resetCompressorBands();
  status_.settingsLoading = false;
  if (afterStartup) {
    status_.setText(Status::startupOkText());
    // Raised again so that the SetIdle below keeps the start-up text on the line.
    status_.run.setStarting(true);
  }
  status_.ReportStatus();
  clock_.wait(100);
  status_.SetIdle();
  if (afterStartup) {
    status_.run.setStarting(false);  // a quiet idle state leaves the flag; it served this activation only
    // The ReportStatus above raised the count itself. If the count was 3 and nothing else
    // reported, it is now 4, and storing 4 lets the next activation still count as quiet.
    startupReports_ = status_.reportCount();
  }
}

void Startup::FormClose() {
  status_.processingOn();
  status_.report("QELM Status : Shutdown.");
  // Work stops before the folders it writes to are removed.
  steps_.stopWork();
  // This run's working folders go; other runs' stay.
  if (!folder_.root.isEmpty() && !folder_.run.isEmpty()) {
    // The test above matters when FormCreate has not run: an empty run would make these paths the
    // shared Temp and Convert, and an empty root would make them relative to the current
    // directory.
    for (const QString& work : {folder_.temp(), folder_.convert()}) {
      QDir(work).removeRecursively();
      // Unregistered only after the removal, so an interruption in between still finds the folder
      // on its list.
      interruption::removeFolder(work);
    }
  }
  clock_.wait(100);
  status_.processingOff();
  status_.repaint();
  clock_.wait(250);
}

}  // namespace qelm
