#pragma once
// The end of the process once everything of the program's own is closed.

namespace qelm {

// Qt Multimedia's PulseAudio engine is torn down by the C library's exit handlers and disconnects
// from the sound server while its own thread may still be handling a server event, which aborts a
// run that has already finished. So the process ends without those handlers, after flushing
// standard output and error (and, in a leak-checking build, after the leak check they would run).
[[noreturn]] void endProcess(int rc);

}  // namespace qelm
