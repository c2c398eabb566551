/*
 * Scales interleaved stereo by a gain pair derived from volume and panning. process() and peek()
 * share apply(), so peeked frames are scaled as played ones are at the same settings. Each call
 * loads the two atomics once, so its gains stay constant for the whole block.
 */
#include "audio/volume.h"

#include <algorithm>
#include <cstring>

namespace qelm {

void Volume::setVolume(int volume) { volume_ = std::clamp(volume, 0, 32768); }

void Volume::setPanning(int panning) { panning_ = std::clamp(panning, -16384, 16384); }

void Volume::channelGains(int volume, int panning, int& left, int& right) {
  if (panning <= 0) {
    left = volume;
    // Panning only lowers the opposite channel: volume 16384 with panning -8192 gives left 16384,
    // right 8192.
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
  // Eight samples (four frames) at a time; the products fit 32 bits (|x|, gain <= 32768).
  using Samples = std::int16_t __attribute__((vector_size(16)));
  using Wide = std::int32_t __attribute__((vector_size(32)));
  const Wide gains = {gl, gr, gl, gr, gl, gr, gl, gr};
  const int samples = 2 * count;
  int i = 0;
  for (; i + 8 <= samples; i += 8) {
    Samples x;
    std::memcpy(&x, frames + i, sizeof x);
    // Adding 8192, half of 2^14, rounds to nearest with halves upward: at gain 8192, 3 becomes 2
    // and -3 becomes -1.
    Wide y = (__builtin_convertvector(x, Wide) * gains + 8192) >> 14;
    y = y > 32767 ? 32767 : y;
    y = y < -32768 ? -32768 : y;
    const Samples out = __builtin_convertvector(y, Samples);
    std::memcpy(frames + i, &out, sizeof out);
  }
  for (; i < samples; ++i) frames[i] = clipSample((frames[i] * (i % 2 == 0 ? gl : gr) + 8192) >> 14);
}

void Volume::process(Sample* block, int frames) { apply(block, frames, volume_.load(), panning_.load()); }

int Volume::peek(Sample* out, int frames) {
  AudioSource* in = input();
  const int got = in ? in->peek(out, frames) : 0;
  apply(out, got, volume_.load(), panning_.load());
  return got;
}

}  // namespace qelm
