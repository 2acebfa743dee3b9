// Probing for a display or an audio device makes libraries under SDL (Wayland's client, ALSA) print
// complaints to stderr when there is none; SDL reports the failure itself. Their lines would land
// in the terminal the program then runs in. While this lives, stderr goes nowhere. Used only
// before the program starts, when nothing else writes.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace pc {

class QuietStderr {
 public:
  QuietStderr() {
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
      close(saved_);
      saved_ = -1;
    }
    close(nowhere);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace pc
