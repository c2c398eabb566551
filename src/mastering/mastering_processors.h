#pragma once
// What the mastering sequencer asks of the three processors: start a stage's automatic sequence
// (hunting, then recording), say whether any pass still runs, and put the processors back at the
// end of a run. The passes move the stages through MasteringRun.

#include <QString>

namespace qelm {

class MasteringProcessors {
 public:
  virtual ~MasteringProcessors() = default;

  // Each starts the stage's automatic sequence on the input the run names; false when its first
  // pass did not start (the processor has said why).
  virtual bool startEq() = 0;
  virtual bool startCompressor() = 0;
  virtual bool startLoudness() = 0;
  // A pass of a stage runs (or is being started or returned).
  virtual bool working() const = 0;
  // The loudness stage's last recording.
  virtual QString recordedFile() const = 0;

  // A user stop: the sound and the recorder stop, and no further pass starts.
  virtual void stop() = 0;
  // The end of the processing: processors stopped, meters cleared, stage phases and the loudness
  // working values at 0, the compressor's hunting off.
  virtual void endProcessing() = 0;
  // Input faders of all three processors to 0 and their texts to "00.0".
  virtual void resetFaders() = 0;
  virtual void clearTimeDisplays() = 0;
  // The compressor's per-band working values and the meters.
  virtual void clearWorkingValues() = 0;
  // Every wave file component of the chains closed, file names cleared.
  virtual void closeFiles() = 0;
  // The loudness chart's step counter back to 1.
  virtual void restartLoudnessChart() = 0;
};

}  // namespace qelm
