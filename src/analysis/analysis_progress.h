#pragma once
// Progress figures of an analysis run.

#include <QString>

namespace qelm {

// Seconds as "HH:MM:SS", each part truncated and at least two digits (3725 -> "01:02:05").
QString remainingTimeText(double seconds);

// Remaining seconds: elapsed / (blockIndex + 1) × (totalBlocks - blockIndex - 1), not below 0.
double remainingSeconds(double elapsedSeconds, long long blockIndex, long long totalBlocks);

// Trunc((blockIndex + 1) / Trunc(expectedBlocks - 1) × 99.9) within 0..100. Files too short for
// two expected blocks have no such figure; they show 99 once a block is done.
int analysisProgressPercent(long long blockIndex, long long expectedBlocks);

// The expected block count from the file size: Trunc(estimated frames / 8000) - 1 with the data
// estimated as file size - 4097 - 1 bytes and 4, 6 or 8 bytes per frame for 16, 24, 32 bits.
long long expectedAnalysisBlocks(long long fileSize, int bitsPerSample);

// Small helper for the displays.
inline QString twoDigits(long long v) { return v < 10 && v >= 0 ? "0" + QString::number(v) : QString::number(v); }

}  // namespace qelm
