// Frames handed from the program's thread to the thread that presents them, triple-buffered: the
// program always has a buffer to scan out into, the presenter always holds a whole frame, and a
// frame that was not taken in time is replaced by a newer one, never queued. Buffers are reused,
// so a running window allocates nothing per frame.
#pragma once

#include <array>
#include <mutex>
#include <utility>

#include "platform/scanout.h"

namespace pc {

class FrameMailbox {
 public:
  // The program's thread: the buffer to scan out into next.
  Frame& Back() { return slots_[back_]; }

  // The program's thread: hands over the back buffer; an untaken older frame becomes the back.
  void Publish() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::swap(back_, ready_);
    fresh_ = true;
  }

  // The presenting thread: the newest frame if one came since the last take (valid until the next
  // take), otherwise nullptr.
  const Frame* TakeNewest() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fresh_) return nullptr;
    std::swap(front_, ready_);
    fresh_ = false;
    return &slots_[front_];
  }

  // The presenting thread: the frame it took last (empty before the first).
  const Frame& Front() const { return slots_[front_]; }

 private:
  std::mutex mutex_;
  std::array<Frame, 3> slots_;
  int back_ = 0;   // owned by the program's thread
  int ready_ = 1;  // shared, under the lock
  int front_ = 2;  // owned by the presenting thread
  bool fresh_ = false;
};

}  // namespace pc
