/*
 * Scales interleaved stereo samples by a fixed-point gain in which 16384 leaves a sample
 * unchanged. The setters clamp and store their values. read pulls frames from upstream, then
 * applies the stored volume and panning, loaded once per call.
 */
#include "dsp/engine/volume.h"

#include <algorithm>

namespace qelm {

void Volume::setVolume(int volume) { volume_ = std::clamp(volume, 0, 32768); }

void Volume::setPanning(int panning) { panning_ = std::clamp(panning, -16384, 16384); }

void Volume::channelGains(int volume, int panning, int& left, int& right) {
  if (panning <= 0) {
    left = volume;
    right = int(std::int64_t(volume) * (16384 + panning) / 16384);
  } else {
    left = int(std::int64_t(volume) * (16384 - panning) / 16384);
    right = volume;
  }
}

void Volume::apply(Sample* frames, int count, int volume, int panning) {
  int gl, gr;
  channelGains(volume, panning, gl, gr);
  if (gl == kUnity && gr == kUnity) return;
  for (int i = 0; i < count; ++i) {
    // Adding 8192 rounds to nearest: sample 3 at gain 8192 gives 32768 >> 14 = 2.
    frames[2 * i] = clipSample((frames[2 * i] * gl + 8192) >> 14);
    frames[2 * i + 1] = clipSample((frames[2 * i + 1] * gr + 8192) >> 14);
  }
}

int Volume::read(Sample* out, int frames) {
  const int n = pull(out, frames);
  apply(out, n, volume_.load(), panning_.load());
  return n;
}

}  // namespace qelm
