#pragma once
// The stored options of automatic mastering, declared once, held as typed references.

#include "core/control_model.h"

namespace qelm {

struct MasteringOptions {
  // `showFileName` is the transport's: mastering names the window after the file too.
  MasteringOptions(ControlModel& model, CheckBox& showFileNameBox);

  CheckBox& followTabs;         // QELMfollowTabs
  CheckBox& docSave;            // MasteringDocSave
  CheckBox& refSave;            // MasteringRefSave
  CheckBox& toMp3;              // MasterToMP3
  CheckBox& toWav16;            // MastertoWAV16
  CheckBox& toWav24;            // MastertoWAV24
  CheckBox& toWav32;            // MastertoWAV32
  CheckBox& lufsStreamingHunt;  // L1searchonlufsS
  CheckBox& rmsPeakScan;        // L1searchon
  CheckBox& faderReset;         // Masterfaderreset
  CheckBox& showFileName;       // ShowAudioFilename1, the transport's
  // Ours, kept in sonvarra.ini (not in the options file): the master's loudness is the Reference's.
  CheckBox& matchReference;  // MatchReferenceLoudness
};

}  // namespace qelm
