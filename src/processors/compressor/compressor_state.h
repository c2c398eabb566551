#pragma once
// What the compressor's window side and its processing side share. Settings are atomics: the
// controls, the suggestion and the automatic gain control write them, the band hooks read them
// once per block. Records and counters belong to the processing side alone; the window side asks
// for them to be cleared through CompressorRequests, which the processing side takes at its next
// block (or the window side itself while nothing pulls the chain).

#include <array>
#include <atomic>
#include <cstdint>

namespace qelm {

constexpr int kCompressorBands = 8;
constexpr int kCompressorEntries = 11;  // band index 0..10; bands 1..8 process

// Hunting mode: whether the automatic gain control moves the thresholds.
enum class HuntingMode { Record, Hunting };

// One band and channel.
struct CompressorChannel {
  std::atomic<float> threshold{32768};  // sample units; 32768 is 0 dB
  std::atomic<float> ratio{1};
  std::atomic<float> attack{10};    // ms
  std::atomic<float> release{100};  // ms
  std::atomic<float> keptThreshold{32768};
  std::atomic<bool> compression{true};
  std::atomic<bool> band{true};
  // Automatic gain control.
  std::atomic<bool> agcFlag{false};
  std::atomic<float> target{0};        // dB, positive: the AGC aims at a reduction of minus this
  std::atomic<float> startAverage{0};  // the average reduction the AGC starts from
};

using CompressorBandTable = std::array<std::array<CompressorChannel, 2>, kCompressorEntries>;

// Clearing asked for by the window side. Masks hold one bit per band index and channel.
class CompressorRequests {
 public:
  enum Flag : std::uint32_t {
    ClearLevels = 1,      // input and output magnitudes, block peaks and max over of bands 1..10
    ClearReductions = 2,  // block, max and overall reductions of bands 1..10
    OnTargetSeconds = 4,  // on-target seconds to 0
    RepeatCount = 8,      // the hunting run's rewinds to 0
    StartLeft = 16,       // the left average reductions from the start values
    StartRight = 32,      // the right ones
    DoneIndicators = 64,  // done counters and the AGC-done indicators back to dark
  };
  struct Taken {
    std::uint32_t flags = 0;
    std::array<std::uint32_t, 2> counters{};  // sums, counts, snapshots, off- and on-target counts
    std::array<std::uint32_t, 2> locks{};     // lock counts
    std::uint32_t running = 0;                // a band's envelope, records and counters
    bool any() const { return flags || counters[0] || counters[1] || locks[0] || locks[1] || running; }
  };

  void post(std::uint32_t flags) { flags_.fetch_or(flags, std::memory_order_release); }
  void clearCounters(int band, int channel, bool locks) {
    counters_[std::size_t(channel)].fetch_or(1u << band, std::memory_order_release);
    if (locks) locks_[std::size_t(channel)].fetch_or(1u << band, std::memory_order_release);
  }
  void clearRunning(int band) { running_.fetch_or(1u << band, std::memory_order_release); }

  Taken take() {
    Taken t;
    t.flags = flags_.exchange(0, std::memory_order_acquire);
    for (int c = 0; c < 2; ++c) {
      t.counters[std::size_t(c)] = counters_[std::size_t(c)].exchange(0, std::memory_order_acquire);
      t.locks[std::size_t(c)] = locks_[std::size_t(c)].exchange(0, std::memory_order_acquire);
    }
    t.running = running_.exchange(0, std::memory_order_acquire);
    return t;
  }

 private:
  std::atomic<std::uint32_t> flags_{0};
  std::array<std::atomic<std::uint32_t>, 2> counters_{}, locks_{};
  std::atomic<std::uint32_t> running_{0};
};

// The settings shared by the whole compressor.
struct CompressorShared {
  CompressorBandTable bands;
  std::atomic<int> activeBands{1};  // n
  std::atomic<bool> bypass{false};
  std::atomic<HuntingMode> mode{HuntingMode::Record};
  std::atomic<bool> startFromSuggestion{false};  // the start values hold averages to start from
  std::atomic<float> controlFactor{1};
  std::atomic<int> requiredSeconds{15};
  std::atomic<int> inputLevel{0};  // position of the input level fader (`CslL`)
  CompressorRequests requests;
};

}  // namespace qelm
