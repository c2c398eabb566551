#pragma once
// Ending or restarting the program. The session's own answers close the session and only report a
// restart; the window replaces them with closing itself and starting a new process.

#include <functional>

#include "core/program_lifetime.h"

namespace qelm {

class SessionLifetime final : public ProgramLifetime {
 public:
  SessionLifetime(std::function<void()> exit, std::function<void()> restart)
      : onExit(std::move(exit)), onRestart(std::move(restart)) {}

  void exit() override {
    if (onExit) onExit();
  }
  void restart() override {
    if (onRestart) onRestart();
  }

  std::function<void()> onExit;
  std::function<void()> onRestart;
};

}  // namespace qelm
