#pragma once
// The arithmetic of the loudness faders: levels of gain and balance positions, the largest
// position below a level (the searches of the gain split and of the apply operations, computed
// directly), and the texts the faders show.

#include <QString>
#include <optional>

namespace qelm {

namespace loudness {

constexpr int kGainMin = -16383, kGainMax = 130143;
// The gain searches run from here; below it a level is out of reach.
constexpr int kGainSearchMin = -16380;
constexpr int kBalanceMin = -16383, kBalanceMax = 16383;

// 20 × ln((p + 16384) / 16384) / 2.302: the level of a gain (or output level) fader position.
double gainLevel(int position);
// 20 × ln((16384 - |p|) / 16384) / 2.302: the attenuated channel's level of a balance position.
double balanceLevel(int position);

// The largest p in lo..hi with 20 × ln((p + offset) / 16384) / 2.302 below `level`, as an
// ascending search over the range finds it; none when no position qualifies.
std::optional<int> largestBelow(double level, int lo, int hi, int offset);

// The position each gain stage gets for a total gain fader position: the largest position whose
// level is below a third of the fader's level (kept as `previous` when none is).
int stagePosition(int faderPosition, int previous);
// The gain fader position for a target level in dB, or `previous` below the lowest reachable level.
int gainPosition(double target, int previous);
// The balance fader position for a suggested balance b in dB; `previousV` is the attenuation
// 16384 - p* of the last search, kept when b is beyond reach. Returns the position and updates it.
int balancePosition(double b, int& previousV);

// The gain text "%2.1f" and the balance text "%2.1f" (negated for positive positions, "0.0" at 0).
QString gainText(int position);
QString balanceText(int position);

}  // namespace loudness

}  // namespace qelm
