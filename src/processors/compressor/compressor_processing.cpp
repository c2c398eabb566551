/*
 * Compresses the bands of each block and, at every control step, moves the thresholds so that the
 * average gain reduction approaches its target. The band routine copies the shared settings and
 * leaves its measurements in `records`; the control step turns those into AGC counters and writes
 * new thresholds to the shared settings, where the next block picks them up. Wishes of the window
 * side come in through applyRequests(), and results go out as whole copies through publish(). At
 * the end of an automatic hunting run the kept thresholds replace the working ones.
 */
#include "processors/compressor/compressor_processing.h"

#include <algorithm>
#include <cmath>

#include "processors/processor_options.h"

namespace qelm {

QString agcStatusText(AgcStatus s) {
  switch (s) {
    case AgcStatus::Hunting:
      return "Hunting";
    case AgcStatus::OkPlus:
      return "OK+";
    case AgcStatus::OkMinus:
      return "OK-";
    case AgcStatus::None:
      break;
  }
  return QString();
}

// Values are in dB, in the order ok, notOk, offTarget, lock. The gaps between them are dead zones:
// while hunting, a deviation of 0.15 is neither near enough to lock (0.111) nor far enough to
// count as off target (0.199).
AgcTolerances AgcTolerances::of(HuntingMode mode) {
  if (mode == HuntingMode::Hunting) return {0.14f, 0.288f, 0.199f, 0.111f};
  return {0.3f, 0.5f, 0.5f, 0.3f};
}

CompressorProcessing::CompressorProcessing(CompressorShared& shared, CompressorChain& chain, ChainTransport& transport,
                                           const HuntRepeatLimit& repeat)
    : shared_(shared), chain_(chain), transport_(transport), repeat_(repeat) {}

void CompressorProcessing::bandHook(int firstBand, Sample* const* bands, int count, int frames) {
  // Other formats leave the bands untouched; the routine works on 16-bit stereo PCM only.
  if (DspInterface::formatTag != 1 || DspInterface::channels != 2 || DspInterface::bitsPerSample != 16) return;
  const int active = shared_.activeBands.load(std::memory_order_relaxed);
  std::array<BandBlock, kMostBands> blocks;
  int n = 0;
  for (int i = 0; i < count && n < kMostBands; ++i) {
    const int band = firstBand + i;
    // Bands above the layout are skipped: with 5 active bands, a call for bands 4 to 6 fills two
    // blocks. `n` counts the blocks filled, so it can be smaller than `count`.
    if (active < band) continue;
    BandBlock& b = blocks[std::size_t(n++)];
    b.data = bands[i];
    // The state is a pointer into `records`, so it carries over from block to block and the
    // control step finds the maxima there.
    b.state = &records[std::size_t(band)];
    for (int c = 0; c < 2; ++c) {
      const CompressorChannel& s = shared_.bands[std::size_t(band)][std::size_t(c)];
      CompressionSettings& o = b.settings[std::size_t(c)];
      // Each setting is loaded once, so one value holds for the whole block and a change made
      // meanwhile takes effect with the next one. Relaxed order is enough because no setting
      // depends on having seen another.
      o.threshold = s.threshold.load(std::memory_order_relaxed);
      o.ratio = s.ratio.load(std::memory_order_relaxed);
      o.attackMs = s.attack.load(std::memory_order_relaxed);
      o.releaseMs = s.release.load(std::memory_order_relaxed);
      o.compress = s.compression.load(std::memory_order_relaxed);
      o.pass = s.band.load(std::memory_order_relaxed);
      o.holdFrames = chain_.holdFrames(band);
    }
  }
  CompressionOptions options;
  options.bypass = shared_.bypass.load(std::memory_order_relaxed);
  compressBands(blocks.data(), n, frames, options);
}

void CompressorProcessing::applyRequests() {
  const CompressorRequests::Taken t = shared_.requests.take();
  if (!t.any()) return;
  const int n = shared_.activeBands.load(std::memory_order_relaxed);
  // Full resets come first: replacing a channel's record later would wipe out the start average
  // set further down.
  for (int b = 0; b < kCompressorEntries; ++b) {
    if (!(t.running & (1u << b))) continue;
    for (int c = 0; c < 2; ++c) {
      records[std::size_t(b)][std::size_t(c)] = CompressionState{};
      agc[std::size_t(b)][std::size_t(c)] = AgcChannel{};
    }
    bandStatus[std::size_t(b)] = AgcStatus::None;
  }
  for (int b = 1; b < kCompressorEntries; ++b) {
    for (int c = 0; c < 2; ++c) {
      CompressionState& r = records[std::size_t(b)][std::size_t(c)];
      AgcChannel& a = agc[std::size_t(b)][std::size_t(c)];
      if (t.flags & CompressorRequests::ClearLevels) r.clearLevels();
      if (t.flags & CompressorRequests::ClearReductions) {
        r.clearReductions();
        a.overall = 0;
      }
    }
  }
  for (int b = 0; b < kCompressorEntries; ++b) {
    for (int c = 0; c < 2; ++c) {
      AgcChannel& a = agc[std::size_t(b)][std::size_t(c)];
      // Bit b stands for band b, so band 3 is mask 8. With the count at 0 the next control step
      // begins a new average.
      if (t.counters[std::size_t(c)] & (1u << b)) {
        a.sum = 0;
        a.count = 0;
        a.snapshot = 0;
        a.offTarget = 0;
        a.onTarget = 0;
      }
      // Only the count is cleared; the kept threshold stays until the band is next on target and
      // the lock average starts afresh.
      if (t.locks[std::size_t(c)] & (1u << b)) a.lockCount = 0;
    }
  }
  if (t.flags & (CompressorRequests::StartLeft | CompressorRequests::StartRight)) {
    // The averages start at minus the suggested thresholds; the first control step replaces them.
    if (shared_.startFromSuggestion.load(std::memory_order_relaxed)) {
      for (int b = 0; b <= n; ++b)
        for (int c = 0; c < 2; ++c)
          if (t.flags & (c == 0 ? CompressorRequests::StartLeft : CompressorRequests::StartRight))
            agc[std::size_t(b)][std::size_t(c)].average =
                shared_.bands[std::size_t(b)][std::size_t(c)].startAverage.load(std::memory_order_relaxed);
    }
    onTargetSeconds = 0;
  }
  if (t.flags & CompressorRequests::OnTargetSeconds) onTargetSeconds = 0;
  if (t.flags & CompressorRequests::RepeatCount) repeatCount = 0;
  if (t.flags & CompressorRequests::DoneIndicators) {
    doneCount = notDoneCount = 0;
    agcDone = false;
    doneStep = DoneStep::Dark;
    for (auto& band : agc)
      for (AgcChannel& a : band) a.okLit = a.onTargetLit = false;
  }
}

// Only posts the request. The averages change when the processing side next runs applyRequests(),
// so the caller never writes to `agc` itself.
void CompressorProcessing::takeStartValues(bool left, bool right) {
  shared_.requests.post((left ? CompressorRequests::StartLeft : 0u) | (right ? CompressorRequests::StartRight : 0u));
}

// Requests are applied first, so that cleared counters do not take part in this step. The order of
// the parts matters: the band control reads the maxima that the last parts set back to 0, and
// publishing comes at the end so that the window side gets the finished step.
void CompressorProcessing::controlStep() {
  applyRequests();
  const HuntingMode mode = shared_.mode.load(std::memory_order_relaxed);
  const bool hunting = mode == HuntingMode::Hunting;
  // 1.
  if (eqChartStep) eqChartStep();
  // 2.
  const AgcTolerances tol = AgcTolerances::of(mode);
  // 3. (the window side redraws the grid's numbers every sixth step)
  ++steps;
  // 4.
  if (allOk[0] && allOk[1])
    ++onTargetSeconds;
  else
    onTargetSeconds = std::max(0, onTargetSeconds - 1);
  // A step that is not all OK costs one second, not the whole count. With 10 seconds required,
  // counters at 0 and all bands OK throughout, the 11th step is the first to pass and the 14th
  // sets `agcDone`.
  if (onTargetSeconds > shared_.requiredSeconds.load(std::memory_order_relaxed)) {
    ++doneCount;
    doneStep = DoneStep::Green;
    if (doneCount > 3) {
      agcDone = true;
      doneCount = 0;
    }
  } else {
    ++notDoneCount;
    doneStep = DoneStep::Olive;
    // The two counters do not clear each other, so the eight steps needed here may be interrupted
    // by green ones.
    if (notDoneCount > 7) {
      agcDone = false;
      doneStep = DoneStep::Dark;
      notDoneCount = 0;
    }
  }
  // 5.
  if (repeatRewind.load(std::memory_order_relaxed) && transport_.seekPosition.load() > 900 && !agcDone && hunting &&
      repeatCount < repeat_.limit()) {
    // Each rewind uses up one of the allowed repeats; once the limit is reached, the run goes on
    // to its end.
    ++repeatCount;
    transport_.seekFromStep(100, true);
    if (report) report("DSP-Compressor : Hunting - Rewind for Incorrect Retry.");
  }
  // Loaded after the possible rewind, so the band control works with the position as the seek left
  // it.
  const int position = transport_.seekPosition.load();
  // 6. The all-bands-OK indicators follow the bands' OK indicators as the last step left them.
  const int n = std::clamp(shared_.activeBands.load(std::memory_order_relaxed), 1, kCompressorBands);
  for (int c = 0; c < 2; ++c) {
    bool all = true;
    for (int b = 1; b <= n; ++b) all = all && agc[std::size_t(b)][std::size_t(c)].okLit;
    // A band that lights OK in part 7 below reaches this indicator one step later and the seconds
    // counter one step after that.
    allOk[std::size_t(c)] = all;
  }
  // 7.
  for (int b = 1; b <= n; ++b) controlBand(b, tol, position, hunting);
  // 8.
  overflowStep(hunting);
  // 9. and 10.
  for (int b = 1; b <= n; ++b)
    for (int c = 0; c < 2; ++c) {
      // The maximum is kept for publish() before it is cleared, so the display shows a complete
      // step while the record collects the next one.
      lastMaxReduction_[std::size_t(b)][std::size_t(c)] = records[std::size_t(b)][std::size_t(c)].maxReduction;
      records[std::size_t(b)][std::size_t(c)].maxReduction = 0;
      records[std::size_t(b)][std::size_t(c)].maxOver = 0;
    }
  publish();
}

void CompressorProcessing::controlBand(int band, const AgcTolerances& tol, int position, bool hunting) {
  std::array<float, 2> x{};
  for (int c = 0; c < 2; ++c) {
    AgcChannel& a = agc[std::size_t(band)][std::size_t(c)];
    CompressorChannel& s = shared_.bands[std::size_t(band)][std::size_t(c)];
    const float maxReduction = records[std::size_t(band)][std::size_t(c)].maxReduction;
    const float target = s.target.load(std::memory_order_relaxed);
    const bool flagged = s.agcFlag.load(std::memory_order_relaxed);
    // 1. and 2.
    a.overall = std::min(a.overall, maxReduction);
    if (a.count == 0)
      a.sum = maxReduction;
    else
      a.sum += maxReduction;
    ++a.count;
    a.average = a.sum / float(a.count);
    // Reductions are negative and targets positive, so a positive `off` means too much reduction:
    // an average of -4 against a target of 3 gives 1.
    const float off = std::fabs(a.average) - std::fabs(target);
    x[std::size_t(c)] = off;
    // 3.
    if (position < 950 && hunting) {
      // The step grows with the deviation and shrinks with the time on target. With 10 steps on
      // target, an average of -3.5, a target of 3 and a factor of 1 it is (2048 - 400 + 1150) ×
      // 0.707, about 1978, and the threshold moves by 0.5 × 1978, about 989.
      float step = (2048 - float(a.onTarget) * 40 + std::fabs(off) * 100 * 23) *
                   shared_.controlFactor.load(std::memory_order_relaxed) * 0.707f;
      if (step > 2048) step = 2000;
      // At 60 steps on target and no deviation the sum is 2048 - 2400 = -352, so a floor is
      // needed.
      if (step < 1) step = 1;
      float threshold = s.threshold.load(std::memory_order_relaxed);
      if (flagged) {
        const float change = std::fabs((a.average + target) * step);
        // The average and the latest maximum must lie on the same side of the target. With a
        // target of 3, an average of -4 and a latest value of -2 the threshold stays, as the band
        // is already swinging back.
        if (-target > a.average && -target > maxReduction)
          threshold += change;  // reduces more than wanted
        else if (-target < a.average && -target < maxReduction)
          threshold -= change;  // reduces less
      }
      threshold = std::clamp(threshold, kThresholdMin, kThresholdMax);
      s.threshold.store(threshold, std::memory_order_relaxed);
      if (flagged && -tol.lock < off && off < tol.lock) {
        a.onTargetLit = true;
        ++a.onTarget;
        if (a.lockCount == 0) {
          // The first threshold on target counts twice.
          a.lockAverage = threshold;
          a.lockCount = 2;
        } else {
          // Running mean of the thresholds that were on target: 20000 and then 23000 give (20000 ×
          // 2 + 23000) / 3 = 21000.
          a.lockAverage = (a.lockAverage * float(a.lockCount) + threshold) / float(a.lockCount + 1);
          ++a.lockCount;
        }
        // This mean, not the last threshold, is what copyKeptThresholds() puts to work at the end
        // of the run.
        s.keptThreshold.store(a.lockAverage, std::memory_order_relaxed);
        a.snapshot = a.offTarget;
      }
      if (flagged && (off < -tol.offTarget || off > tol.offTarget)) {
        a.onTargetLit = false;
        ++a.offTarget;
        --a.onTarget;
        // The averaging window shrinks back to the steps since the band was last on target.
        const float mean = a.sum / float(a.count);
        a.count = a.snapshot + 1;
        // The sum is scaled with the count, so the mean stays and only its weight changes. A sum
        // of -40 over 10 steps with a snapshot of 2 becomes -12 over 3, and the next step then
        // weighs a quarter instead of an eleventh.
        a.sum = float(a.count) * mean;
        a.status = AgcStatus::Hunting;
        bandStatus[std::size_t(band)] = AgcStatus::Hunting;
      }
      a.onTarget = std::clamp(a.onTarget, 1, 60);
    }
    // 4. Both channels fall back alike after repeated steps over the not-OK tolerance.
    if (position < 950 && off > tol.notOk) {
      // The eighth such step turns the indicator off; steps within the tolerance in between do not
      // reset the count.
      if (++a.notOkCount > 7) {
        a.okLit = false;
        a.status = AgcStatus::OkMinus;
        bandStatus[std::size_t(band)] = AgcStatus::OkMinus;
        a.notOkCount = 0;
      }
    }
    // 5.
    if (-tol.ok < off && off < tol.ok) {
      // Needs four steps within the tolerance. The indicator then stays lit until part 4 or a
      // request puts it out.
      if (++a.okCount > 3) {
        a.okLit = true;
        a.status = AgcStatus::OkPlus;
        a.okCount = 0;
      }
    }
    // 6.
    s.keptThreshold.store(std::clamp(s.keptThreshold.load(std::memory_order_relaxed), kThresholdMin, kThresholdMax),
                          std::memory_order_relaxed);
  }
  // Overrides what either channel wrote to the band status above, but only when both are within
  // the tolerance in this step.
  if (std::fabs(x[0]) < tol.ok && std::fabs(x[1]) < tol.ok) bandStatus[std::size_t(band)] = AgcStatus::OkPlus;
}

void CompressorProcessing::overflowStep(bool hunting) {
  // Latched before the early returns, so the indicators are updated even when the level is not to
  // be lowered.
  transport_.latchIndicators(false);
  if (!autoLowerGain.load(std::memory_order_relaxed) || !hunting) return;
  if (!transport_.latched[0].isRed() && !transport_.latched[1].isRed()) return;
  // The floor keeps the stage volume from going below 0. From 0 the level drops to -2968 and the
  // volume to 13415, about -1.7 dB; from -15000 it stops at -16383.
  const int level = std::max(shared_.inputLevel.load(std::memory_order_relaxed) - kOverflowFaderStep, -16383);
  // Stored as well as applied, so that a later applyInput() keeps the lowered level and publish()
  // can report it.
  shared_.inputLevel.store(level, std::memory_order_relaxed);
  const int n = shared_.activeBands.load(std::memory_order_relaxed);
  for (int k = 0; k < n; ++k) chain_.bandInputGains[std::size_t(k)].setVolume(level + 16383);
  // Without this the next step would find the same overflow and lower the level again.
  transport_.latched[0].set(false);
  transport_.latched[1].set(false);
  if (overflowRewind.load(std::memory_order_relaxed)) {
    transport_.rewindForOverflow();
    if (report) report("DSP-Compressor : Hunting - Lowering and Rewinding on Overflow Retry.");
  }
}

// Counters and thresholds stay as they are. The maxima shown are still those of the last control
// step, while the block reductions are current.
void CompressorProcessing::displayStep() { publish(); }

void CompressorProcessing::eachBlock() {
  if (shared_.mode.load(std::memory_order_relaxed) != HuntingMode::Hunting) return;
  if (!automaticMastering || !automaticMastering()) return;
  const std::int64_t length = chain_.lengthFrames();
  // The length test also guards the division. Integer division makes 997 the first value to pass:
  // of 1,000,000 frames, position 996,999 still returns and 997,000 goes on.
  if (length <= 0 || chain_.positionFrames() * 1000 / length <= 996) return;
  copyKeptThresholds();
  // Leaving Hunting mode also makes the first test above fail from the next block on, so the
  // change happens once per run.
  huntingOff();
  publish();
  if (keptThresholdsApplied) keptThresholdsApplied();
}

void CompressorProcessing::copyKeptThresholds() {
  const int n = shared_.activeBands.load(std::memory_order_relaxed);
  for (int b = 1; b <= n; ++b)
    for (CompressorChannel& c : shared_.bands[std::size_t(b)])
      c.threshold.store(c.keptThreshold.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void CompressorProcessing::huntingOff() {
  takeStartValues(true, true);
  // Takes the request just posted at once instead of waiting for the next block; this is possible
  // because the method runs on the processing side.
  applyRequests();
  for (auto& band : shared_.bands)
    for (CompressorChannel& c : band) c.agcFlag.store(false, std::memory_order_relaxed);
  shared_.mode.store(HuntingMode::Record);
}

void CompressorProcessing::publish() {
  // The back slot may still hold an older readout, so every field has to be written anew; a field
  // added to the struct needs its line here.
  CompressorReadout& r = readout.back();
  const int n = std::clamp(shared_.activeBands.load(std::memory_order_relaxed), 1, kCompressorBands);
  r.activeBands = n;
  r.mode = shared_.mode.load(std::memory_order_relaxed);
  r.tolerances = AgcTolerances::of(r.mode);
  for (int b = 0; b < kCompressorEntries; ++b) {
    r.bandStatus[std::size_t(b)] = bandStatus[std::size_t(b)];
    for (int c = 0; c < 2; ++c) {
      const CompressorChannel& s = shared_.bands[std::size_t(b)][std::size_t(c)];
      const AgcChannel& a = agc[std::size_t(b)][std::size_t(c)];
      CompressorChannelReadout& o = r.bands[std::size_t(b)][std::size_t(c)];
      o.threshold = s.threshold.load(std::memory_order_relaxed);
      o.keptThreshold = s.keptThreshold.load(std::memory_order_relaxed);
      o.compression = s.compression.load(std::memory_order_relaxed);
      o.band = s.band.load(std::memory_order_relaxed);
      // Taken from the copy, since the record's own maximum was set to 0 at the last control step
      // and is only partly filled.
      o.maxReduction = lastMaxReduction_[std::size_t(b)][std::size_t(c)];
      o.blockReduction = records[std::size_t(b)][std::size_t(c)].blockReduction;
      o.quiet = records[std::size_t(b)][std::size_t(c)].loudestIn < kQuietPeak;
      o.overall = a.overall;
      o.average = a.average;
      o.okLit = a.okLit;
      o.onTargetLit = a.onTargetLit;
      o.status = a.status;
    }
  }
  r.onTargetSeconds = onTargetSeconds;
  r.requiredSeconds = shared_.requiredSeconds.load(std::memory_order_relaxed);
  r.allOk = allOk;
  r.doneStep = doneStep;
  r.agcDone = agcDone;
  r.repeatCount = repeatCount;
  r.repeatLimit = repeat_.limit();
  r.inputLevel = shared_.inputLevel.load(std::memory_order_relaxed);
  r.steps = steps;
  const std::int64_t length = chain_.lengthFrames();
  // An unknown or empty length shows as 0 per cent instead of dividing by zero.
  r.progress = length > 0 ? int(chain_.positionFrames() * 100 / length) : 0;
  const bool mastering = automaticMastering && automaticMastering();
  r.gauges = !(mastering && saveProcessorTime.load(std::memory_order_relaxed));
  readout.publish();
  // Raised after the hand-over, so that whoever reacts finds the new readout.
  if (published) published();
}

}  // namespace qelm
