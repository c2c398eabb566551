// r128gain: EBU R128 loudness scanner. Prints, per file, the integrated loudness, the gain to the
// EBU reference level, the true peak and the loudness range in the line shape the program parses:
//
//   analyzing ...
//     [1/1] NAME: I: -20.30 LUFS, -2.70 LU,
//     peak:-0.52 TPFS, range:5.40 LU
//   done.
//
// The peak is printed in dB true peak without a blank after the colon so that its first five
// characters carry the value. A silent file has no integrated loudness; it prints "-inf".
#include <ebur128.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kReferenceLufs = -23.0;

struct Result {
  double integrated = -HUGE_VAL;
  double range = 0;
  double truePeak = 0;  // linear, fraction of full scale
};

std::string baseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Measures one file; false with a message on stderr when it cannot be read.
bool measure(const char* path, Result& r) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (!file) {
    std::fprintf(stderr, "r128gain: cannot read %s: %s\n", path, sf_strerror(nullptr));
    return false;
  }
  if (info.channels < 1 || info.samplerate < 1) {
    std::fprintf(stderr, "r128gain: %s has no audio\n", path);
    sf_close(file);
    return false;
  }
  ebur128_state* st = ebur128_init(static_cast<unsigned>(info.channels), static_cast<unsigned long>(info.samplerate),
                                   EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
  if (!st) {
    std::fprintf(stderr, "r128gain: cannot measure %s (%d channels at %d Hz)\n", path, info.channels, info.samplerate);
    sf_close(file);
    return false;
  }
  // A mono file is heard on both speakers: weight it as left and right (BS.1770 dual mono).
  if (info.channels == 1) ebur128_set_channel(st, 0, EBUR128_DUAL_MONO);
  constexpr sf_count_t kFrames = 16384;
  std::vector<float> buffer(static_cast<std::size_t>(kFrames) * static_cast<std::size_t>(info.channels));
  bool ok = true;
  for (;;) {
    const sf_count_t n = sf_readf_float(file, buffer.data(), kFrames);
    if (n <= 0) break;
    if (ebur128_add_frames_float(st, buffer.data(), static_cast<std::size_t>(n)) != EBUR128_SUCCESS) {
      std::fprintf(stderr, "r128gain: measuring %s failed\n", path);
      ok = false;
      break;
    }
  }
  if (ok) {
    ebur128_loudness_global(st, &r.integrated);
    if (ebur128_loudness_range(st, &r.range) != EBUR128_SUCCESS) r.range = 0;
    r.truePeak = 0;
    for (int c = 0; c < info.channels; ++c) {
      double p = 0;
      if (ebur128_true_peak(st, static_cast<unsigned>(c), &p) == EBUR128_SUCCESS && p > r.truePeak) r.truePeak = p;
    }
  }
  ebur128_destroy(&st);
  sf_close(file);
  return ok;
}

std::string number(double v) {
  if (!std::isfinite(v)) return v < 0 ? "-inf" : "inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

void usage() {
  std::fprintf(stderr,
               "usage: r128gain [--progress=off|on] [--] FILE...\n"
               "Measures EBU R128 integrated loudness, loudness range and true peak.\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> files;
  bool optionsDone = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!optionsDone && std::strcmp(a, "--") == 0) {
      optionsDone = true;
    } else if (!optionsDone && std::strncmp(a, "--progress=", 11) == 0) {
      // Progress is never printed; the option is accepted for the caller's command line.
    } else if (!optionsDone && (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)) {
      usage();
      return 0;
    } else if (!optionsDone && a[0] == '-' && a[1] != '\0') {
      std::fprintf(stderr, "r128gain: unknown option %s\n", a);
      usage();
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    usage();
    return 2;
  }
  std::printf("analyzing ...\n");
  int failures = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    Result r;
    if (!measure(files[i], r)) {
      ++failures;
      continue;
    }
    const double gain = std::isfinite(r.integrated) ? kReferenceLufs - r.integrated : 0.0;
    const double peakDb = r.truePeak > 0 ? 20.0 * std::log10(r.truePeak) : -HUGE_VAL;
    std::printf("  [%zu/%zu] %s: I: %s LUFS, %s LU,\n", i + 1, files.size(), baseName(files[i]).c_str(),
                number(r.integrated).c_str(), number(gain).c_str());
    std::printf("  peak:%s TPFS, range:%s LU\n", number(peakDb).c_str(), number(r.range).c_str());
  }
  std::printf("done.\n");
  std::fflush(stdout);
  return failures == 0 ? 0 : 1;
}
