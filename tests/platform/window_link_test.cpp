/*
 * Tests the two links between the window and the program: a mailbox that passes on only the newest
 * frame, and a queue that merges pointer movements but keeps the order of other input. The mailbox
 * tests play both sides on one thread, which fixes the order of calls; only the last test starts a
 * second thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/sdl/frame_mailbox.h"
#include "platform/sdl/host_input.h"

namespace {

// Both pixels carry the value, so a frame can be recognised later by its first pixel.
void Fill(pc::Frame& frame, uint32_t value) {
  frame.width = 2;
  frame.height = 1;
  frame.pixels.assign(2, value);
}

TEST(FrameMailbox, ThePresenterGetsTheNewestFrameOnceAndKeepsIt) {
  pc::FrameMailbox mailbox;
  EXPECT_EQ(mailbox.TakeNewest(), nullptr);
  Fill(mailbox.Back(), 1);
  mailbox.Publish();
  Fill(mailbox.Back(), 2);
  mailbox.Publish();  // the first was never taken: replaced, not queued
  const pc::Frame* taken = mailbox.TakeNewest();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->pixels[0], 2u);
  EXPECT_EQ(mailbox.TakeNewest(), nullptr);
  // Scanning out further frames never touches the one being presented.
  for (uint32_t v = 3; v < 10; ++v) {
    Fill(mailbox.Back(), v);
    mailbox.Publish();
    EXPECT_EQ(mailbox.Front().pixels[0], 2u);
  }
  // Frames 3 to 9 were published without a take in between, so only the last of them is left.
  EXPECT_EQ(mailbox.TakeNewest()->pixels[0], 9u);
}

TEST(FrameMailbox, BuffersAreReusedWithoutReallocating) {
  pc::FrameMailbox mailbox;
  std::vector<const uint32_t*> seen;
  for (int i = 0; i < 12; ++i) {
    pc::Frame& back = mailbox.Back();
    back.width = 640;
    back.height = 480;
    back.pixels.resize(640 * 480);
    seen.push_back(back.pixels.data());
    mailbox.Publish();
    // Takes on even rounds only, so the run mixes frames that are taken with frames that are
    // replaced untaken.
    if (i % 2 == 0) mailbox.TakeNewest();
  }
  // Three buffers, each allocated once.
  std::sort(seen.begin(), seen.end());
  // Sorting puts equal addresses side by side, as unique requires; the 12 recorded addresses must
  // come down to 3.
  EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), 3);
}

// Six pushes drain as four inputs: move to 0.2, button, move to (0.4, 0.5), key. The button keeps
// the moves around it apart, so the press still follows the position it was made at.
TEST(InputQueue, MovementsCoalesceButKeepTheirPlaceAmongOtherInput) {
  pc::InputQueue queue;
  EXPECT_FALSE(queue.Pending());
  queue.Push(pc::HostInput::ForMove(0.1, 0.1));
  queue.Push(pc::HostInput::ForMove(0.2, 0.2));
  queue.Push(pc::HostInput::ForButton(true, true));
  queue.Push(pc::HostInput::ForMove(0.3, 0.3));
  queue.Push(pc::HostInput::ForMove(0.4, 0.5));
  queue.Push(pc::HostInput::ForKey(pc::Key::kEsc));
  EXPECT_TRUE(queue.Pending());
  std::vector<pc::HostInput> inputs;
  queue.Drain(inputs);
  ASSERT_EQ(inputs.size(), 4u);
  EXPECT_EQ(inputs[0].kind, pc::HostInput::Kind::kMove);
  EXPECT_EQ(inputs[0].fx, 0.2);
  EXPECT_EQ(inputs[1].kind, pc::HostInput::Kind::kButton);
  EXPECT_EQ(inputs[2].fx, 0.4);
  EXPECT_EQ(inputs[2].fy, 0.5);
  EXPECT_EQ(inputs[3].key, pc::Key::kEsc);
  EXPECT_FALSE(queue.Pending());
}

TEST(InputQueue, InputWakesAWaitingThread) {
  pc::InputQueue queue;
  const auto farAway = std::chrono::steady_clock::now() + std::chrono::hours(1);
  // The push may come before or after the wait begins; WaitUntil must return true in both orders.
  std::thread window([&] { queue.Push(pc::HostInput::ForClose()); });
  EXPECT_TRUE(queue.WaitUntil(farAway));  // returns on the push, not after an hour
  window.join();
  std::vector<pc::HostInput> inputs;
  queue.Drain(inputs);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].kind, pc::HostInput::Kind::kClose);
  // The queue was drained just above and the deadline has already come, so this returns false
  // without a real wait.
  EXPECT_FALSE(queue.WaitUntil(std::chrono::steady_clock::now()));  // nothing: the deadline ends it
}

}  // namespace
