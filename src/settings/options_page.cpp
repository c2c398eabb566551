/*
 * Connects the buttons and menu entries for options, audio folder, launchers, sound card, tabs and
 * exit to their work. The constructor registers them with the model, and the work happens later,
 * when a reaction runs. Load and save entries on several pages share the two private helpers and
 * differ only in their status texts and in whether the suggestions are told of a change. Settings
 * changed here live in OptionsFile and reach the disk only through a save.
 */
#include "settings/options_page.h"

#include <QFileInfo>

#include "core/launchers.h"
#include "core/page_paths.h"

namespace qelm {

// The reactions capture this, and those of the tab buttons also hold the model by reference, so
// the page and the model must both live as long as a control can still react.
OptionsPage::OptionsPage(ControlModel& model, Status& status, SuggestionInputs& inputs, Messenger& messenger,
                         OptionsFile& options, Startup& startup, LoudnessPresets& loudness, ProgramLifetime& program,
                         std::function<ProgramFolder()> folder)
    : status_(status),
      inputs_(inputs),
      messenger_(messenger),
      options_(options),
      startup_(startup),
      loudness_(loudness),
      program_(program),
      folder_(std::move(folder)) {
  // Captured by copy below, because the reactions run after this local is gone.
  const QString loaded = "QELM Status : QELM Options are Loaded.";
  model.button({"Button41", "Load Options", pages::kProgramOptions, "Options File"}).setReaction([this] {
    load("QELM Status : Load Options.", QString());
  });
  struct Page {
    const char* name;
    const char* page;
  };
  // These three buttons differ from the one above in the second text, which load reports once
  // LoadOptions has returned.
  for (const Page& p : {Page{"Button315", pages::kMasteringOptions}, Page{"Button311", pages::kStreamingOptions},
                        Page{"Button222", pages::kLoudnessOptions}})
    model.button({p.name, "Load Options", p.page, "Options File"}).setReaction([this, loaded] {
      load("QELM Status : Load Options.", loaded);
    });
  model.menuItem({"LoadOptions1", "Load", "QELM Menu/Options", ""}).setReaction([this] {
    load("QELM Options : Load Options.", QString());
  });
  model.button({"Button42", "Save Options", pages::kProgramOptions, "Options File"}).setReaction([this] {
    // Busy and idle frame the whole save, so the idle call has to stay after it. The other save
    // entries rely on the indicators SaveOptions switches itself.
    status_.SetBusy();
    save("QELM Status : Save Options.", false, QString());
    status_.SetIdle();
  });
  // Saving from these two pages also passes true for recalc, which makes save announce changed
  // suggestion inputs.
  for (const Page& p : {Page{"Button316", pages::kMasteringOptions}, Page{"Button310", pages::kStreamingOptions}})
    model.button({p.name, "Save Options", p.page, "Options File"}).setReaction([this] {
      save("QELM Status : Save Options.", true, "QELM Status : QELM Options are Saved!!!");
    });
  model.menuItem({"Saveoptions1", "Save", "QELM Menu/Options", ""}).setReaction([this] {
    save("QELM options : Save Options.", false, QString());
  });
  // Shared by the two default buttons. The settings change at once but the options file does not,
  // hence the hint about saving in the message.
  auto defaults = [this] {
    status_.report("QELM Status : Load Defaults.");
    options_.RestoreDefaults();
    messenger_.message(
        "Default QELM Mastering Setup\r\n\r\nThis Setup is the same as Defaulted by QELM Installation.\r\nFor general "
        "All Automatic purpose Mastering (All kinds of audio).\r\nNext Use - Save Options -  to make this Setup load "
        "as "
        "Default at startup.\r\n");
  };
  model.button({"Button43", "Back to Defaults", pages::kProgramOptions, "Options File"}).setReaction(defaults);
  model.button({"Button210", "Back to defaults (Installed Values)", pages::kMasteringOptions, "Options File"})
      .setReaction(defaults);
  // Restores the same defaults as the buttons, but without the explaining message.
  model.menuItem({"LoadDefaults1", "Defaults", "QELM Menu/Options", ""}).setReaction([this] {
    status_.report("QELM Options : Load Defaults.");
    options_.RestoreDefaults();
  });
  model.button({"Button409", "Set User Directory", pages::kProgramOptions, "User Audio Directory"}).setReaction([this] {
    SetUserDirectory();
  });
  model.command({"Button355", "Set User Directory by File", pages::kProgramOptions, "User Audio Directory"},
                status_.reporting("QELM Status : Set User Audio Directory.", [this] { SetUserDirectoryByFile(); }));
  // The button and the menu entry each get a copy of this reaction. The folder and the program
  // path are looked up when it runs, not while the page is built.
  auto desktop = [this] {
    status_.report("QELM Options : Desktop Icon.");
    writeLauncher(desktopFolder(), startup_.executable());
  };
  auto start = [this] {
    status_.report("QELM Options : Start Icon.");
    writeLauncher(startMenuFolder(), startup_.executable());
  };
  model.button({"Button44", "Create Desktop Icon", pages::kProgramOptions, "Program"}).setReaction(desktop);
  model.menuItem({"CrDesktop1", "Create Desktop Icon", "QELM Menu/Options", ""}).setReaction(desktop);
  model.button({"Button45", "Create Start Icon", pages::kProgramOptions, "Program"}).setReaction(start);
  model.menuItem({"CrStartup1", "Create Start Icon", "QELM Menu/Options", ""}).setReaction(start);
  model
      .button({"Button196", "Reset Soundcard", pages::kProgramOptions,
               "System Soundcard  (The Soundcard is only used for Playback, not for internal processing)"})
      .setReaction([this] { ResetSoundcard(); });
  model.button({"Button386", "Show Country Decimals", pages::kProgramOptions, "Program"}).setReaction([this] {
    messenger_.message("Your Country uses . as decimal seperator");
  });
  model.menuItem({"Exit1", "Exit", "QELM Menu", ""}).setReaction([this] {
    status_.report("QELM Status : Shutdown and Exit.");
    program_.exit();
  });
  // Ends the program the same way as the entry in the main menu; only the reported text differs.
  model.menuItem({"Exit2", "Exit", "QELM Menu/Options", ""}).setReaction([this] {
    status_.report("QELM Status : Shutdown.");
    program_.exit();
  });
  // The tab buttons apply at once and are remembered for the next save.
  struct Tab {
    const char* caption;
    const char* value;
    bool position;
  };
  for (const Tab& t : {Tab{"Top", "tpTop", true}, Tab{"Bottom", "tpBottom", true}, Tab{"Tabs", "tsTabs", false},
                       Tab{"Buttons", "tsButtons", false}}) {
    // The loop's entry is gone by the time a button is pressed, so the reaction keeps its own
    // copies of the value and the flag.
    const QString value = t.value;
    const bool position = t.position;
    model.button({"", t.caption, pages::kProgramOptions, "Tabs"}).setReaction([this, &model, value, position] {
      if (position) {
        // Both steps are needed: the member is what valueOf writes at the next save, and the call
        // on the main tab changes the window now.
        options_.tabPosition = value;
        model.mainTab().setTabPosition(value);
      } else {
        options_.tabStyle = value;
        model.mainTab().setTabStyle(value);
      }
    });
  }
}

// An empty second text means that nothing is reported after loading.
void OptionsPage::load(const QString& before, const QString& after) {
  status_.report(before);
  options_.LoadOptions();
  if (!after.isEmpty()) status_.report(after);
}

void OptionsPage::save(const QString& before, bool recalc, const QString& after) {
  status_.report(before);
  const bool saved = options_.SaveOptions();
  // Runs whether or not the file could be written, since it concerns the settings in use. The
  // closing text, in contrast, is held back when the save failed.
  if (recalc) inputs_.changed();
  if (!after.isEmpty() && saved) status_.report(after);
}

// An abandoned dialog gives an empty path. It is still passed on, so setAudioFolder shows its own
// message and drops the folder set before.
void OptionsPage::SetUserDirectory() {
  const QString chosen = messenger_.chooseFolder("Set User Audio Directory", folder_().sources());
  messenger_.message(chosen.isEmpty() ? QString("Directory selection aborted") : "Chosen directory = " + chosen);
  options_.setAudioFolder(chosen);
}

// The picked file only points to its folder: choosing /music/album/one.wav sets /music/album. The
// file itself is not opened here.
void OptionsPage::SetUserDirectoryByFile() {
  messenger_.message(
      "Set Default User Audio Directory.\r\n\r\nPick one audio file in the folder that should become the default "
      "folder of the audio open dialogs.");
  const QString file = messenger_.openFile("Set User Audio Directory", "Audio Directory (*.*)", folder_().sources());
  status_.report("QELM Status : Set User Audio Directory End.");
  // An empty choice stays empty, so that the next line can tell an abandoned dialog from a chosen
  // folder.
  const QString chosen = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
  messenger_.message(chosen.isEmpty() ? QString("Directory selection aborted") : "Chosen directory = " + chosen);
  options_.setAudioFolder(chosen);
}

// The device is chosen first, then remembered in the options, then shown. The choice lasts beyond
// this run only if the options are saved, as the message says.
void OptionsPage::ResetSoundcard() {
  status_.processingOn();
  const int device = startup_.chooseDefaultDevice();
  options_.storedDevice = device;
  startup_.showDevice();
  messenger_.message(
      "Soundcard Reset\r\n\r\nThe Soundcard Setup will reset itself to zero, default.\r\nPlease select a soundcard by "
      "using the arrow up and down buttons.\r\nNext Use - Save Options -  to make this Setup load as Default at "
      "startup.\r\n");
  // The loudness mode follows the target again, and the loaded loudness file is scanned again.
  loudness_.SelectLoudnessTarget();
  // Comes after the target is selected, so the request is made with the new target in place.
  loudness_.requestRescan();
  status_.processingOff();
}

}  // namespace qelm
