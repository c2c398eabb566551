#pragma once
// Ending the program or starting it anew, as the options page and a damaged options file ask: the
// window closes (and starts a new process); a headless run ends its session or only reports.

namespace qelm {

class ProgramLifetime {
 public:
  virtual void exit() = 0;
  virtual void restart() = 0;

 protected:
  ~ProgramLifetime() = default;
};

}  // namespace qelm
