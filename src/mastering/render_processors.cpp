/*
 * Runs the EQ, compressor and loudness stages of a mastering run by handing each to the shared
 * renders as an automatic sequence. A start call only launches the sequence; progress is then read
 * through working() and the result through recordedFile(), both answered from the renders' state.
 * The remaining methods halt the audio, reset faders and displays, and release files between or
 * after stages. The object holds references only, so the renders, transport and processors must
 * outlive it.
 */
#include "mastering/render_processors.h"

namespace qelm {

RenderProcessors::RenderProcessors(Renders& renders, Transport& transport, EqProcessor& eq, Compressor& compressor,
                                   LoudnessProcessor& loudness)
    : renders_(renders), transport_(transport), eq_(eq), compressor_(compressor), loudness_(loudness) {}

bool RenderProcessors::startEq() {
  // The outcome is read back from the state: a sequence that is not Off, or an active render,
  // counts as started.
  renders_.runSequence(Processor::Eq);
  return renders_.eqState().sequence != AutoSequence::Off || renders_.active();
}

bool RenderProcessors::startCompressor() {
  // Band values and displays left from an earlier pass are cleared before the new sequence begins.
  clearWorkingValues();
  renders_.runSequence(Processor::Compressor);
  return renders_.compressorState().sequence != AutoSequence::Off || renders_.active();
}

bool RenderProcessors::startLoudness() {
  renders_.runSequence(Processor::Loudness);
  return renders_.loudnessState().sequence != AutoSequence::Off || renders_.active();
}

bool RenderProcessors::working() const { return renders_.active(); }

QString RenderProcessors::recordedFile() const { return renders_.files.gainOutput; }

void RenderProcessors::stop() {
  // Without a stage phase the return of a stopped pass starts no further pass.
  renders_.endSequences();
  renders_.clearFlags();
  transport_.output.soundOut.close();
  transport_.output.soundOut.silence();
  transport_.output.recorder.close();
  transport_.output.recordingFile.stop();
  for (Chain* c : {static_cast<Chain*>(&transport_.eqChain), static_cast<Chain*>(&transport_.compressorChain),
                   static_cast<Chain*>(&transport_.loudnessChain)})
    c->stopReaders();
}

// Goes further than stop(): it also clears the displays, zeroes the pending balance and gain, and
// switches off the compressor's hunting mode.
void RenderProcessors::endProcessing() {
  transport_.stopAllChains();
  for (ChainTransport* t : {transport_.eq.get(), transport_.compressor.get(), transport_.loudness.get()})
    t->displays.clear();
  renders_.endSequences();
  loudness_.balancePending = 0;
  loudness_.gainPending = 0;
  compressor_.huntingModeOff();
}

void RenderProcessors::resetFaders() {
  eq_.resetFadersForHunting();
  for (TrackBar* f : {&compressor_.faders.inputLevel, &compressor_.faders.inputBalance, &compressor_.faders.outputLevel,
                      &compressor_.faders.outputBalance})
    f->setPosition(0);
  loudness_.setGain(0);
  loudness_.setBalance(0);
}

void RenderProcessors::clearTimeDisplays() {
  // Null panels are skipped; index 3 shows three digits, the others two.
  for (ChainTransport* t : {transport_.eq.get(), transport_.compressor.get(), transport_.loudness.get()})
    for (std::size_t i = 0; i < t->timePanels.size(); ++i)
      if (t->timePanels[i]) t->timePanels[i]->setText(i == 3 ? "000" : "00");
}

void RenderProcessors::clearWorkingValues() {
  compressor_.clearBandWorkingValues();
  for (ChainTransport* t : {transport_.eq.get(), transport_.compressor.get(), transport_.loudness.get()})
    t->displays.clear();
}

void RenderProcessors::closeFiles() {
  for (ChainTransport* t : {transport_.eq.get(), transport_.compressor.get(), transport_.loudness.get()}) {
    t->closeFile();
  }
  transport_.output.recorder.close();
  transport_.output.recordingFile.stop();
  transport_.output.recordingFile.setFileName(QString());
  // Forgetting the loaded names keeps the render state in step with the files just closed.
  for (ProcessorRenderState& s : renders_.state) {
    s.loadedFile.clear();
    s.loadedByCommand = false;
  }
}

}  // namespace qelm
