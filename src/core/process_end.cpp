#include "core/process_end.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qelm {

void endProcess(int rc) {
  std::fflush(nullptr);
#if defined(__SANITIZE_THREAD__)
  // The thread checker reports from its exit handler; keep it.
  std::exit(rc);
#else
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
  std::_Exit(rc);
#endif
}

}  // namespace qelm
