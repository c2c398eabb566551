#pragma once
// 16-bit samples to floats and back, for whole runs of interleaved samples, written so they
// vectorise.

#include "audio/audio_source.h"

namespace qelm {

void samplesToFloats(const Sample* in, float* out, int n);
// clipSample() for each value: clipped to the 16-bit range, halves away from zero.
void floatsToSamples(const float* in, Sample* out, int n);

}  // namespace qelm
