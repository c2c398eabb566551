#pragma once
// Ending or restarting the program through the session's own actions, which the window replaces
// with closing itself and starting a new process.

#include <functional>

#include "core/program_lifetime.h"

namespace qelm {

class SessionLifetime final : public ProgramLifetime {
 public:
  SessionLifetime(const std::function<void()>& exit, const std::function<void()>& restart)
      : exit_(exit), restart_(restart) {}

  void exit() override {
    if (exit_) exit_();
  }
  void restart() override {
    if (restart_) restart_();
  }

 private:
  const std::function<void()>& exit_;
  const std::function<void()>& restart_;
};

}  // namespace qelm
