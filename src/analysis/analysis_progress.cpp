/*
 * Stateless arithmetic for the progress displays: block estimate, percentage, remaining time and
 * its text.
 */
#include "analysis/analysis_progress.h"

#include <algorithm>
#include <cmath>

namespace qelm {

QString remainingTimeText(double seconds) {
  // The negated test also turns NaN into 0 before the integer casts.
  if (!(seconds > 0)) seconds = 0;
  const long long hours = static_cast<long long>(std::trunc(seconds / 3600));
  const long long minutes = static_cast<long long>(std::trunc((seconds - hours * 3600.0) / 60));
  const long long secs = static_cast<long long>(std::trunc(seconds - hours * 3600.0 - minutes * 60.0));
  return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(secs);
}

double remainingSeconds(double elapsedSeconds, long long blockIndex, long long totalBlocks) {
  // blockIndex counts from 0: 10 s at index 4 of 20 gives 10 / 5 × 15 = 30 s.
  const double left = double(totalBlocks - blockIndex - 1);
  return std::max(0.0, elapsedSeconds / double(blockIndex + 1) * left);
}

int analysisProgressPercent(long long blockIndex, long long expectedBlocks) {
  const long long d = expectedBlocks - 1;
  if (d <= 0) return 99;
  // Index 0 of 11 expected blocks gives 1 / 10 × 99.9, truncated to 9.
  const double p = std::trunc(double(blockIndex + 1) / double(d) * 99.9);
  return int(std::clamp(p, 0.0, 100.0));
}

long long expectedAnalysisBlocks(long long fileSize, int bitsPerSample) {
  const double bytesPerFrame = bitsPerSample == 24 ? 6.0 : bitsPerSample == 32 ? 8.0 : 4.0;
  // 324098 bytes at 16 bits give 80000 frames, hence 10 - 1 = 9; very short files give -1.
  const double frames = double(fileSize - 4097 - 1) / bytesPerFrame;
  return static_cast<long long>(std::trunc(frames / 8000.0)) - 1;
}

}  // namespace qelm
