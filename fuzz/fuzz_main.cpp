// One libFuzzer target: FUZZ_TARGET names the check it runs.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "harness.h"

namespace {
const qelm::fuzz::Target& target() {
  static const qelm::fuzz::Target* t = qelm::fuzz::findTarget(FUZZ_TARGET);
  if (!t) std::abort();
  return *t;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Some readers use Qt services that want an application object.
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  target().check(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
  return 0;
}
