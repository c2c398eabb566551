#pragma once
// One render at a time: a processor's chain pulled by the recorder from a working copy of its input,
// and, when the recorder stops, the return: the writer released, the working files removed, the
// recording's finishing conversions. The runner knows which chain, texts and files a pass has; it
// knows nothing of the processors' sequences or of a mastering run. It asks the processor whose pass
// it runs (RenderClient) for the input and the finishing, and announces a pass's start and its
// recording with signals.

#include <QObject>
#include <QString>
#include <functional>

#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/processing_state.h"
#include "core/program_folder.h"
#include "core/status.h"
#include "processors/render/file_conversions.h"
#include "processors/transport.h"

namespace qelm {

// The conversions of a returned recording.
struct RenderFinishing {
  bool mp3 = false, wav16 = false, wav32 = false;
  bool normalise = false;     // the conversions normalise
  bool forced = false;        // made whatever the boxes say
  bool loudnessFile = false;  // the last conversion's copy in the output folder becomes the loudness input
  bool ticked() const { return mp3 || wav16 || wav32; }
};

// What the runner asks of the processor whose pass it runs.
class RenderClient {
 public:
  // A pass starts (its first text is shown): the processor readies its chain and controls and
  // names the input (empty: none).
  virtual QString prepare(RenderKind kind) = 0;
  // The working copy is normalised.
  virtual bool normaliseBefore(RenderKind kind) const = 0;
  // The working copy is made from an input that exists; `played` is what the render plays.
  virtual void workingCopyMade(RenderKind kind, const QString& played) = 0;
  // The conversions a recording gets, as the boxes and the processor say now.
  virtual RenderFinishing finishing(RenderKind kind) const = 0;
  // A pass has returned (its texts shown).
  virtual void returned(RenderKind kind) = 0;
  // The recorder has stopped and any return is done: what follows may start.
  virtual void recorderStopped() = 0;

 protected:
  ~RenderClient() = default;
};

class RenderRunner : public QObject {
  Q_OBJECT
 public:
  RenderRunner(ControlModel& model, Status& status, Messenger& messenger, Transport& transport,
               FileConversions& conversions, ProcessingState& processing, RenderClient& client,
               std::function<ProgramFolder()> folder);

  // Output name: the render source without its last four characters, then the suffix.
  static QString outputName(const QString& source, RenderKind kind);
  static QString suffix(RenderKind kind);

  // Starts a pass; false when it did not start (its message was shown).
  bool start(RenderKind kind);
  // The recorder's stop: the return of whichever pass ran.
  void RecorderStopped();
  // A user Stop: the render that was stopped makes no finishing outputs; said until the next start.
  void stopByUser() { userStopped_ = true; }
  bool userStopped() const { return userStopped_; }
  // The recorder and the recording file closed, the file name cleared.
  void releaseWriter();

 Q_SIGNALS:
  // A pass has started writing `output`; `finishing`: its recording is to be converted.
  void passStarted(qelm::RenderKind kind, const QString& output, bool finishing);
  // A pass has returned: its recording (after hunting, its input) is the processor's file; the
  // finishing conversions follow.
  void passRecorded(qelm::RenderKind kind);

 private:
  void returnPass(RenderKind kind);
  void finish(const QString& file, const RenderFinishing& f, ProcessorRenderState& s);
  void copyToOutputFolder(const QString& file, const QString& folder);
  // The title, file label and time panels of a chain whose render returned.
  void clearPlayer(ChainTransport& t);

  ControlModel& model_;
  Status& status_;
  Messenger& messenger_;
  Transport& transport_;
  FileConversions& conversions_;
  ProcessingState& processing_;
  RenderFiles& files_;
  RenderClient& client_;
  std::function<ProgramFolder()> folder_;
  bool userStopped_ = false;
};

}  // namespace qelm
