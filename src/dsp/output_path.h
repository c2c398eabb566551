#pragma once
// The shared output path: `MMDSPInterface9` takes the ring buffer of the chain in use and feeds
// either `MMDSPInterface10` and the sound card (listening) or the trigger recorder writing through
// `MMWaveFile2` (hunting and recording). Only one chain is connected at a time; the last wins.

#include "dsp/engine/pass_through.h"
#include "dsp/engine/sound_devices.h"
#include "dsp/engine/trigger_recorder.h"
#include "dsp/engine/wave_out.h"
#include "dsp/engine/wave_writer.h"

namespace qelm {

class OutputPath {
 public:
  explicit OutputPath(SoundDevices& devices) : WaveOut(devices) {
    MMDSPInterface10.setInput(&MMDSPInterface9);
    MMTrigger1.setOutput(&MMWaveFile2);
  }

  // `MMDSPInterface9` takes this source (a chain's ring buffer).
  void connect(AudioSource* source) { MMDSPInterface9.setInput(source); }
  AudioSource* connected() const { return MMDSPInterface9.input(); }
  // Listening: interface 9 -> interface 10 -> wave out; the recorder lets go of the path.
  void toSoundCard() {
    MMTrigger1.setInput(nullptr);
    MMDSPInterface10.setInput(&MMDSPInterface9);
    WaveOut.setInput(&MMDSPInterface10);
  }
  // Rendering: `source` (interface 9, or a ring buffer directly) -> trigger recorder.
  void toRecorder(AudioSource* source) {
    WaveOut.close();
    MMDSPInterface10.setInput(nullptr);
    MMTrigger1.setInput(source);
  }

  DspInterface MMDSPInterface9, MMDSPInterface10;
  class WaveOut WaveOut;
  TriggerRecorder MMTrigger1;
  WaveWriter MMWaveFile2;
};

}  // namespace qelm
