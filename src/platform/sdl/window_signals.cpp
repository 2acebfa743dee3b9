/*
 * A signal handler raises one process-wide flag, which the window's event loop polls and clears;
 * the constructor puts the handler in place and the destructor restores what it replaced.
 */
#include "platform/sdl/window_signals.h"

#include <atomic>

namespace pc {

namespace {

std::atomic<bool> gRaised{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

void OnCloseSignal(int signal) {
  (void)signal;
  gRaised.store(true, std::memory_order_relaxed);
}

}  // namespace

WindowCloseSignals::WindowCloseSignals() {
  gRaised.store(false, std::memory_order_relaxed);
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignals.size(); ++i) {
    if (sigaction(kSignals[i], nullptr, &previous_[i]) != 0) continue;
    if (previous_[i].sa_handler == SIG_IGN) continue;
    installed_[i] = sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

WindowCloseSignals::~WindowCloseSignals() {
  for (size_t i = 0; i < kSignals.size(); ++i) {
    if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
  }
}

bool WindowCloseSignals::TakeRaised() {
  // The plain load spares the usual poll a write; the exchange clears the flag in one step, so a
  // signal arriving after it stays for the next call.
  return gRaised.load(std::memory_order_relaxed) &&
         gRaised.exchange(false, std::memory_order_relaxed);
}

}  // namespace pc
