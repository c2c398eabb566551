#pragma once
// The shared output path: `chainTap` takes the ring buffer of the chain in use and feeds either
// `soundCardFeed` and the sound card (listening) or the trigger recorder writing through
// `recordingFile` (hunting and recording). Only one chain is connected at a time; the last wins.
// (Their component names were MMDSPInterface9, MMDSPInterface10, WaveOut, MMTrigger1, MMWaveFile2.)

#include "audio/pass_through.h"
#include "audio/io/sound_devices.h"
#include "audio/trigger_recorder.h"
#include "audio/io/wave_out.h"
#include "audio/wave_writer.h"

namespace qelm {

class OutputPath {
 public:
  explicit OutputPath(SoundDevices& devices) : soundOut(devices) {
    soundCardFeed.setInput(&chainTap);
    recorder.setOutput(&recordingFile);
  }

  // `chainTap` takes this source (a chain's ring buffer).
  void connect(AudioSource* source) { chainTap.setInput(source); }
  AudioSource* connected() const { return chainTap.input(); }
  // Listening: chain tap -> sound card feed -> sound out; the recorder lets go of the path.
  void toSoundCard() {
    recorder.setInput(nullptr);
    soundCardFeed.setInput(&chainTap);
    soundOut.setInput(&soundCardFeed);
  }
  // Rendering: `source` (the chain tap, or a ring buffer directly) -> trigger recorder.
  void toRecorder(AudioSource* source) {
    soundOut.close();
    soundCardFeed.setInput(nullptr);
    recorder.setInput(source);
  }

  DspInterface chainTap, soundCardFeed;
  WaveOut soundOut;
  TriggerRecorder recorder;
  WaveWriter recordingFile;
};

}  // namespace qelm
