/*
 * Puts eight preset buttons and four loudness buttons into the control model and applies a preset
 * by writing fixed values to controls found by name. The tables hold the values, with one column
 * per preset where presets differ. run() works through them in a fixed order, because boxes and
 * edits react as they are set and some lists are written more than once. presetNamed() turns a
 * typed name into a preset, and controlNames() lists the controls a preset may write.
 */
#include "settings/mastering_presets.h"

#include "core/control_names.h"
#include "core/page_paths.h"

namespace qelm {

namespace {

const char* kPurposeGroup = "QELM Mastering Purpose Setup";
// Marks a table cell whose control keeps the value it has.
constexpr int K = MasteringPresets::Keep;

struct PresetButton {
  const char* name;
  const char* caption;
  const char* message;
};

// The position is the MasteringPreset value. shortNames() and the eight columns of the
// PresetSetting tables follow the same order, so a button moved here must be moved in all of them.
const PresetButton kButtons[8] = {
    {"Button158", "QELM Automatic Mastering (Album)",
     "Automatic Mastering (Albums)\r\n\r\n\r\nFor general All Automatic purpose Mastering (Albums and all kinds of "
     "audio).\r\nNext Use - Save Options -  to make this Setup load as Default at startup.\r\n"},
    {"Button163", "QELM Automatic Mastering (Single Files)",
     "Automatic Mastering (Single Files)\r\n\r\nFor general Automatic purpose Mastering (Single Audio Files).\r\nNext "
     "Use - Save Options -  to make this Setup load as Default at startup.\r\n"},
    {"Button166", "Semi Automatic Mastering (Album)",
     "Semi Automatic Mastering (Albums)\r\n\r\nFor general Semi Automatic purpose Mastering (Albums).\r\nNext Use - "
     "Save Options -  to make this Setup load as Default at startup.\r\n"},
    {"Button172", "Semi Automatic Mastering (Single File)",
     "Semi Automatic Mastering (Single Files)\r\n\r\nFor general Semi Automatic purpose Mastering (Singe Files).\r\n"
     "Next Use - Save Options -  to make this Setup load as Default at startup.\r\n"},
    {"Button173", "Manual Mastering (Album)",
     "Manual Mastering (Albums)\r\n\r\nFor general Manual purpose Mastering (Albums).\r\nNext Use - Save Options -  "
     "to make this Setup load as Default at startup.\r\n"},
    {"Button203", "Manual Mastering (Single Files)",
     "Manual Mastering (Single Files)\r\n\r\nFor general Manual purpose Mastering (Singe Files).\r\nNext Use - Save "
     "Options -  to make this Setup load as Default at startup.\r\n"},
    {"Button122", "QELM and LUFS Streaming Services Mastering (Album)",
     "Automatic and LUFS Mastering (Albums)\r\n\r\n\r\nFor general All Automatic purpose Mastering (Albums and all "
     "kinds of audio).\r\nNext Use - Save Options -  to make this Setup load as Default at startup.\r\n"},
    {"Button67", "QELM and LUFS Streaming Services Mastering (Single Files)",
     "Automatic and LUFS Mastering (Single Files)\r\n\r\nFor general Automatic purpose Mastering (Single Audio "
     "Files).\r\nNext Use - Save Options -  to make this Setup load as Default at startup.\r\n"},
};

// Set first, in this order; the loudness lists follow them.
const PresetSetting kStreaming[] = {
    {"L1searchonlufsS", {0, 0, 0, 0, 0, 0, 1, 1}},
    {"L1searchonlufsSadjust", {0, 0, 0, 0, 0, 0, 1, 1}},
    {"QELMlufsON", {0, 0, 0, 0, 0, 0, 1, 1}},
};

// These boxes are ticked by all eight presets; a box that differs between presets belongs in
// kDiffering instead.
const char* const kTicked[] = {
    "OptionTurnOffDOSminimized",
    "OptionTurnOffDOS",
    "Masterto320",
    "MastertoWAV16",
    "MastertoWAV24",
    "MastertoWAV32",
    "EQpresethide2",
    "THtxt",
    "QELMLUFS",
    "QELMlufsLU",
    "QELMspotifyLU",
    "QELMyoutubeLU",
    "QELMappleLU",
    "QELMtidalLU",
    "QELMsoundcloudLU",
    "QELMlufsWAV16",
    "QELMlufsWAV24",
    "QELMlufsWAV32",
    "QELMlufsMP3",
    "THgraphing",
    "AGCgraphing",
    "Showfile1",
    "AutoDeviation",
    "EQpresethide1",
    "MasteringDocSave",
    "MasteringRefSave",
    "AutoLowerGain",
    "DSPEQfaderreset",
    "DSPcompressorfaderreset",
    "AGCt5sec",
    "L1searchon",
    "ser1",
    "DSPloudnessfaderreset",
    "QELMEloudness",
    "PowerFactorISO226",
};

const char* const kUnticked[] = {
    "MasterEndLoudness03",
    "DSPEQnormalizePlay",
    "DSPEQnormalizeBefore",
    "OptionTurnOffStatusBusyMessage",
    "Masterto96",
    "Masterto192",
    "Masterto128",
    "Masterto256",
    "DSPEQlowcutoff30",
    "DSPEQlowcutoff25",
    "QELMlufsLUman",
    "QELMSPOTIFY",
    "QELMspotifyLUman",
    "QELMYOUTUBE",
    "QELMyoutubeLUman",
    "QELMAPPLE",
    "QELMappleLUman",
    "QELMTIDAL",
    "QELMtidalLUman",
    "QELMSOUNDCLOUD",
    "QELMsoundcloudLUman",
    "CompressV2",
    "Databasesound",
    "AutoDeviation1",
    "BalanceReference1",
    "Truemono",
    "DSPEQmono",
    "EQanalyzerShowSpectrum",
    "EQanalyzerShowSugg",
    "EQanalyzerCorrectsuggest",
    "DSPcompressorNormalizePlay",
    "DSPcompressorNormalizeBefore",
    "DSPcompressorNormalizeAfther",
    "AGCt1sec",
    "AGCt10sec",
    "AGCt30sec",
    "AGCt60sec",
    "DSPcompressormono",
    "DSPloudnessmono",
};

struct ListItem {
  const char* name;
  int index;
};

// `ComboBox20` item 2 comes last of all.
const ListItem kLists[] = {
    {"ComboBox16", 0}, {"ComboBox1", 0}, {"ComboBox23", 6},
    {"ComboBox19", 7}, {"ComboBox2", 7}, {"AGCThcontroldivider", 3},
};

// The lists `AGCcompressionFactor` … `AGCcompressionSetup` take item indices, the rest are boxes.
const PresetSetting kDiffering[] = {
    {"CorrectVoid", {1, 1, K, K, 0, 0, 1, 1}},
    {"EQisoSpectrumCheckBox1", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"AGCcompressionFactor", {4, K, 4, 4, 4, 4, 4, K}},
    {"AGCcompressionRatio", {4, K, 4, 4, 4, 4, 4, K}},
    {"AGCcompressionCurve1", {4, K, 4, 4, 4, 4, 4, K}},
    {"AGCcompressionSetup", {0, K, 0, 0, 0, 0, 0, K}},
    {"CompressorDataLow", {1, 1, 0, 0, 0, 0, 1, 1}},
    {"CompressorDataHigh", {1, 1, 0, 0, 0, 0, 1, 1}},
    {"ShowSpectrumBuffer", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"AGCsuggestionStart", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"ProcessorEasy", {1, 1, 0, 0, 0, 0, 1, 1}},
    {"QELMcompressorFactor", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"ShowAudioFilename1", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"MasterToMP3", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"Autorewind", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"DSPEQlowcutoff20", {0, 0, 1, 0, 0, 0, 0, 0}},
    {"DSPEQlowcutoff15", {1, 1, 0, 1, 1, 1, 1, 1}},
    {"HuntingRepeatCH", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"DSPEQtoWAV16", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"DSPEQtoWAV32", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"DSPEQToMP3", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"DSPGaintoWAV16", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"DSPGaintoWAV32", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"DSPgainToMP3", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"DSPBalancetoWAV16", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"DSPBalancetoWAV32", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"DSPbalanceToMP3", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"DSPCompressortoWAV16", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"DSPCompressortoWAV32", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"DSPcompressorToMP3", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"BalanceSource1", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"EQcorrections", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"EQcorrectionsRatio", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"EQcorrectionsFactor", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"Masterfaderreset", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"CopytoDSPEQ", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"AutoLowerGainPlay", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"EQanalyzerON", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"EQanalyzerShowEQ", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"EQanalyzerCorrectEQ", {0, 0, 1, 1, 1, 1, 0, 0}},
    {"EQanalyzershowEQsuggestion", {0, 0, 0, 0, 1, 1, 0, 0}},
    {"c1huntall", {1, 1, 1, 1, 0, 1, 1, 1}},
    {"AGCfadersstart", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"DSPCautoAttack", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"DSPCautoDecay", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"DSPCautoRatio", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"AutoRecBalanceSet", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"AutoRecBalanceGain", {1, 1, 0, 0, 0, 0, 1, 1}},
    {"AutoRecGainSet", {1, 1, 1, 1, 0, 0, 1, 1}},
    {"DSPloudnessChartLines", {0, 0, 1, 1, 1, 1, 0, 0}},
};

struct TargetButton {
  const char* name;
  const char* caption;
  int item;
};

const TargetButton kTargets[] = {
    {"Button387", "QELM Mastering Loudness for Streaming Services", 36},
    {"Button388", "QELM Mastering Loudness for Maximum Loudness", 27},
    {"Button407", "QELM Mastering for Soft Loudness", 32},
    {"Button408", "QELM Mastering Loudness for QELM Loudness", 29},
};

// The first two are items of ComboBox21, the same ones that Button408 (29) and Button407 (32)
// choose; the last two are items of ComboBox20.
constexpr int kQelmLoudness = 29, kHumanNatural = 32, kLimiterStandard = 2, kLimiterStreaming = 4;

}  // namespace

MasteringPresets::MasteringPresets(ControlModel& model, Status& status, Messenger& messenger,
                                   HuntRepeatLimit& huntRepeat, EqProcessor& eq)
    : model_(model), status_(status), messenger_(messenger), huntRepeat_(huntRepeat), eq_(eq) {
  for (int p = 0; p < 8; ++p) {
    model.button({kButtons[p].name, kButtons[p].caption, pages::kMasteringOptions, kPurposeGroup})
        .setReaction([this, p] { run(MasteringPreset(p)); });
  }
  for (const TargetButton& t : kTargets) {
    const int item = t.item;
    model.button({t.name, t.caption, pages::kLoudnessOptions, "DSP-Loudness Processor"}).setReaction([this, item] {
      // Changes this one list only; ComboBox20 stays as the last preset or the user left it.
      select("ComboBox21", item);
    });
  }
}

// The index of a name is its preset's number: "A-Alb" is 0 and "L-Sgl" is 7.
QStringList MasteringPresets::shortNames() {
  return {"A-Alb", "A-Sgl", "S-Alb", "S-Sgl", "M-Alb", "M-Sgl", "L-Alb", "L-Sgl"};
}

// Accepts the short name, the button's caption or its control name, in either case and with blanks
// around it. " l-alb " gives preset 6. Part of a name does not match, and without a match *preset
// is left untouched.
bool MasteringPresets::presetNamed(const QString& name, MasteringPreset* preset) {
  const QString n = name.trimmed();
  const QStringList shorts = shortNames();
  for (int p = 0; p < 8; ++p) {
    if (n.compare(shorts[p], Qt::CaseInsensitive) == 0 || n.compare(kButtons[p].caption, Qt::CaseInsensitive) == 0 ||
        n.compare(kButtons[p].name, Qt::CaseInsensitive) == 0) {
      *preset = MasteringPreset(p);
      return true;
    }
  }
  return false;
}

// Follows run() by hand, so a control written there outside the tables must be added here too.
// ComboBox20 appears once although run() sets it more than once. The hunt repeat limit and the EQ
// switch are not named controls here and are left out.
QStringList MasteringPresets::controlNames() {
  QStringList out;
  for (const PresetSetting& s : kStreaming) out << s.name;
  out << "ComboBox21"
      << "ComboBox20";
  for (const char* n : kTicked) out << n;
  for (const char* n : kUnticked) out << n;
  for (const ListItem& l : kLists) out << l.name;
  out << "HuntRepeatSetup"
      << "LoudnessAmoutofPeaks";
  for (const PresetSetting& s : kDiffering) out << s.name;
  return out;
}

// A name the model does not hold as a check box is passed over without a message. Notify::React
// lets the box's own reaction run at once, so a reaction may change controls that a later line of
// run() then sets for good.
void MasteringPresets::tick(const char* name, bool on) {
  if (auto* box = model_.findAs<CheckBox>(name)) box->setChecked(on, Notify::React);
}

// Silent, unlike tick() and text(): the list takes the item without running its reaction.
void MasteringPresets::select(const char* name, int index) {
  if (auto* list = model_.findAs<ComboBox>(name)) list->setIndex(index, Notify::Silent);
}

void MasteringPresets::text(const char* name, const QString& value) {
  if (auto* edit = model_.findAs<Edit>(name)) edit->setText(value, Notify::React);
}

// The order matters: the streaming boxes come first because the loudness lists depend on one of
// them, and the settings that must hold at the end come last.
void MasteringPresets::run(MasteringPreset preset) {
  const int p = int(preset);
  status_.processingOn();
  // Only columns 6 and 7 hold a 1 here, so the two streaming presets tick these boxes and the
  // other six clear them.
  for (const PresetSetting& s : kStreaming) tick(s.name, s.values[p] == 1);
  select("ComboBox21", kQelmLoudness);
  select("ComboBox20", kLimiterStandard);
  auto* adjust = model_.findAs<CheckBox>(names::kL1searchonlufsSadjust);
  // Reads the box back instead of testing p. For presets 6 and 7 it has just been ticked, so
  // ComboBox21 goes from 29 to 32 and ComboBox20 from 2 to 4; for the others, or if the box is not
  // in the model, 29 and 2 stand.
  if (adjust && adjust->isChecked()) {
    select("ComboBox21", kHumanNatural);
    select("ComboBox20", kLimiterStreaming);
  }
  for (const char* n : kTicked) tick(n, true);
  // Runs after the ticked boxes, so a box of this table that one of their reactions turned on is
  // cleared again.
  for (const char* n : kUnticked) tick(n, false);
  for (const ListItem& l : kLists) select(l.name, l.index);
  text("HuntRepeatSetup", "3");
  text("LoudnessAmoutofPeaks", "10");
  for (const PresetSetting& s : kDiffering) {
    const int v = s.values[p];
    // For preset 2, CorrectVoid has Keep and stays as the user set it, while preset 0 ticks it.
    if (v == Keep) continue;
    // The table does not say which kind a control is; the model does. The 4 for
    // AGCcompressionFactor selects item 4 if it is a list, while a check box is ticked by 1 and
    // cleared by other values.
    if (model_.findAs<ComboBox>(s.name))
      select(s.name, v);
    else
      tick(s.name, v == 1);
  }
  // Replaces the item 4 chosen above for streaming, so each preset ends with item 2 here, while
  // ComboBox21 keeps its 32.
  select("ComboBox20", kLimiterStandard);
  // The limit object and the edit are both given 3, so the number in force and the number shown
  // agree after the reactions above.
  huntRepeat_.set(3);
  text("HuntRepeatSetup", "3");
  // Toggled only when off, since a toggle of an enabled EQ would switch it off.
  if (!eq_.isEnabled()) eq_.toggleEnabled();  // `EQl` and `EQr`
  // Comes after the last setting, so the user reads it with the preset fully applied; the
  // processing status is turned off only after it.
  messenger_.message(kButtons[p].message);
  status_.processingOff();
}

}  // namespace qelm
