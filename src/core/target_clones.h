#pragma once
// Functions compiled once per instruction set and chosen at load time. Sanitizer builds compile
// the default version only: ThreadSanitizer binaries crash when an ifunc resolver runs before
// the runtime is up.
#if defined(QELM_NO_TARGET_CLONES)
#define QELM_TARGET_CLONES(...)
#else
#define QELM_TARGET_CLONES(...) __attribute__((target_clones(__VA_ARGS__)))
#endif
