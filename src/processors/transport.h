#pragma once
// The three chains with their transports and the shared output path, wired once; stop all.

#include <memory>

#include "processors/chain_transport.h"
#include "processors/chains.h"
#include "processors/output_path.h"

namespace qelm {

// Ends a running automatic mastering (the sequencer, a later part); `none()` when there is none.
class MasteringStop {
 public:
  virtual void stopMastering() = 0;
  static MasteringStop& none();

 protected:
  ~MasteringStop() = default;
};

class Transport : public QObject, public ChainStops {
  Q_OBJECT

 public:
  Transport(ControlModel& model, Status& status, ProcessingState& processing, Messenger& messenger, const Clock& clock,
            SoundDevices& devices, FileConversions& conversions, MasteringStop& mastering,
            std::function<ProgramFolder()> folder);
  ~Transport();

  EqChain eqChain;
  CompressorChain compressorChain;
  LoudnessChain loudnessChain;
  OutputPath output;
  CheckBox& showFileName;  // ShowAudioFilename1: a loaded or rendered file names the window
  std::unique_ptr<ChainTransport> eq, compressor, loudness;
  ChainTransport& of(Processor p) {
    return p == Processor::Eq ? *eq : p == Processor::Compressor ? *compressor : *loudness;
  }

  // The global stop button: everything stops, every loaded and render flag is cleared.
  void stopAll();
  // The main window's "Stop", which runs stopAll.
  Button& stopButton() { return *stopButton_; }
  // What stop all does to the chains, the recorder and the progress bars, without its texts (the
  // analysis page's Stop).
  void stopPlayers();
  void stopAllChains() override;
  // The chain whose connector the recorder triggers during a render.
  void setRendering(ChainTransport* chain) { rendering_ = chain; }
  bool renderRunning() const { return output.recorder.isRunning(); }

 Q_SIGNALS:
  // Stop all: every render pass and loaded-by-command flag is cleared.
  void stoppedAll();
  // Any user Stop: automatic sequences end.
  void userStopped();

 private:
  ChainTransport* listening();
  Status& status_;
  MasteringStop& mastering_;
  Button* stopButton_ = nullptr;  // declared after the chains' controls, where the window shows it
  std::atomic<ChainTransport*> rendering_{nullptr};
};

}  // namespace qelm
