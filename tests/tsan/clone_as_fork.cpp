// Linked into the test programs of ThreadSanitizer builds only.
//
// Qt starts a program with clone(CLONE_VM | CLONE_VFORK): the child runs in the parent's memory
// until it execs. The sanitizer's clone interceptor runs its after-fork bookkeeping in the child,
// which in shared memory and with the same thread pointer is the calling thread's own state: its
// counters are undone twice and end off balance. From then on the sanitizer passes every lock,
// unlock and wait of that thread straight through unseen, so hand-overs under a mutex show as
// races; when other threads existed, it ignores the thread altogether, so real races go unseen.
//
// As the sanitizer itself does for vfork(), such a clone gets its own copy of memory here: the
// child only execs or exits, and the parent still waits for that, so nothing else changes.
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) noexcept {
  // glibc reads these only when the flags ask for them.
  va_list rest;
  va_start(rest, arg);
  auto* parentTid = va_arg(rest, pid_t*);
  auto* tls = va_arg(rest, void*);
  auto* childTid = va_arg(rest, pid_t*);
  va_end(rest);
  using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
  static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));  // the sanitizer's
  if ((flags & CLONE_VM) && (flags & CLONE_VFORK) && !(flags & CLONE_THREAD)) flags &= ~CLONE_VM;
  return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
