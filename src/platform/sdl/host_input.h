// Input from the window's thread to the program's thread: keys, characters, pointer positions,
// buttons and the request to close. The program's thread sleeps on this queue when it is ahead of
// the wall clock, so that input wakes it at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/keyboard.h"

namespace pc {

struct HostInput {
  enum class Kind { kKey, kChar, kMove, kButton, kClose };
  Kind kind = Kind::kClose;
  Key key = Key::kEnter;  // kKey
  uint8_t character = 0;  // kChar: code page 437
  double fx = 0, fy = 0;  // kMove: fractions of the picture's width and height
  bool left = true;       // kButton
  bool down = false;      // kButton

  static HostInput ForKey(Key key) { return {Kind::kKey, key}; }
  static HostInput ForChar(uint8_t c) { return {Kind::kChar, Key::kEnter, c}; }
  static HostInput ForMove(double fx, double fy) { return {Kind::kMove, Key::kEnter, 0, fx, fy}; }
  static HostInput ForButton(bool left, bool down) {
    return {Kind::kButton, Key::kEnter, 0, 0, 0, left, down};
  }
  static HostInput ForClose() { return {}; }
};

class InputQueue {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  void Push(const HostInput& input) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Only the latest of a run of movements matters; a queue of them would only lag.
      if (input.kind == HostInput::Kind::kMove && !queue_.empty() &&
          queue_.back().kind == HostInput::Kind::kMove) {
        queue_.back() = input;
      } else {
        queue_.push_back(input);
      }
      pending_.store(true, std::memory_order_release);
    }
    wake_.notify_one();
  }

  // Cheap enough to ask at every poll.
  bool Pending() const { return pending_.load(std::memory_order_acquire); }

  // Moves everything queued to `out` (which is cleared first), oldest first.
  void Drain(std::vector<HostInput>& out) {
    out.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    out.swap(queue_);
    pending_.store(false, std::memory_order_release);
  }

  // Sleeps until input is queued or `deadline` passes; true when input is queued.
  bool WaitUntil(TimePoint deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    return wake_.wait_until(lock, deadline, [this] { return !queue_.empty(); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<HostInput> queue_;
  std::atomic<bool> pending_{false};
};

}  // namespace pc
