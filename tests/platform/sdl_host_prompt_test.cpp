// The window's program thread at a prompt that polls for input without giving up time, run in
// real time on the test's thread; the test stands in for the window's thread and hands it input.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/machine.h"
#include "platform/sdl/sdl_host.h"
#include "platform/services.h"

namespace {

// A prompt that ran this many retraces without seeing the input handed to it has lost it.
constexpr uint64_t kPatienceRetraces = 700;
// Polls of a busy prompt in one retrace (14.3 ms at 10 us a poll), and what an idling one may
// still take: a few looks after each wake.
constexpr int64_t kBusyPollsPerRetrace = 1'400;
constexpr int64_t kIdlePollsPerRetrace = 100;

class WindowPrompt {
 public:
  WindowPrompt() { host_.Attach(machine_); }

  // Runs `prompt` in real time; returns the program's exit code.
  int Run(const std::function<void()>& prompt) { return pc::RunProgram(machine_, prompt); }

  pc::Machine& machine() { return machine_; }
  pc::WindowLink& link() { return link_; }

 private:
  static pc::MachineOptions Options() {
    pc::MachineOptions options;
    options.hasSound = false;
    return options;
  }

  pc::WindowLink link_;
  pc::SdlHost host_{link_};
  pc::Machine machine_{host_, Options()};
};

TEST(WindowPromptIdle, APromptThatOnlyPollsForKeysWakesOncePerRetrace) {
  WindowPrompt prompt;
  pc::Machine& m = prompt.machine();
  constexpr uint64_t kRetraces = 20;
  int64_t polls = 0;
  uint64_t retraces = 0;
  prompt.Run([&] {
    const uint64_t start = m.vga.Frames();
    while (m.vga.Frames() < start + kRetraces) {
      pc::KeyPressed();
      ++polls;
    }
    retraces = m.vga.Frames() - start;
  });
  ASSERT_GE(retraces, kRetraces);
  EXPECT_LT(polls, static_cast<int64_t>(retraces) * kIdlePollsPerRetrace)
      << "a busy prompt polls about " << kBusyPollsPerRetrace << " times a retrace";
}

struct InputCase {
  const char* what;
  pc::HostInput input;
  // One poll of the prompt; true once it sees the input.
  std::function<bool(pc::Machine&)> seen;
};

pc::MouseRegs MouseStatus() {
  pc::MouseRegs regs;
  regs.ax = 3;
  pc::Intr33(regs);
  return regs;
}

TEST(WindowPromptIdle, InputHandedToAnIdlingPromptReachesIt) {
  const InputCase kTable[] = {
      {"a key", pc::HostInput::ForKey(pc::Key::kF1),
       [](pc::Machine&) { return pc::KeyPressed() && pc::ReadKey() == 0 && pc::ReadKey() != 0; }},
      {"a character", pc::HostInput::ForChar('h'),
       [](pc::Machine&) { return pc::KeyPressed() && pc::ReadKey() == 'h'; }},
      // The driver's reset puts the pointer in the middle of the screen.
      {"a pointer move", pc::HostInput::ForMove(0.25, 0.75),
       [](pc::Machine&) { return MouseStatus().cx < 320; }},
      {"a button", pc::HostInput::ForButton(true, true),
       [](pc::Machine&) { return (MouseStatus().bx & 1) != 0; }},
  };
  for (const InputCase& row : kTable) {
    WindowPrompt prompt;
    pc::Machine& m = prompt.machine();
    std::atomic<uint64_t> retraces{0};
    std::atomic<bool> ended{false};
    std::thread window([&] {
      // Once the prompt has idled a few retraces.
      while (retraces.load() < 3 && !ended.load()) std::this_thread::yield();
      prompt.link().input.Push(row.input);
    });
    bool seen = false;
    prompt.Run([&] {
      pc::MouseRegs reset;
      pc::Intr33(reset);
      const uint64_t start = m.vga.Frames();
      while (!seen && m.vga.Frames() < start + kPatienceRetraces) {
        retraces.store(m.vga.Frames() - start);
        seen = row.seen(m);
      }
    });
    ended.store(true);
    window.join();
    EXPECT_TRUE(seen) << row.what;
  }
}

TEST(WindowPromptIdle, ACloseEndsAnIdlingPrompt) {
  WindowPrompt prompt;
  pc::Machine& m = prompt.machine();
  std::atomic<uint64_t> retraces{0};
  std::atomic<bool> ended{false};
  std::thread window([&] {
    while (retraces.load() < 3 && !ended.load()) std::this_thread::yield();
    prompt.link().input.Push(pc::HostInput::ForClose());
  });
  bool closed = true;
  const int code = prompt.Run([&] {
    const uint64_t start = m.vga.Frames();
    while (m.vga.Frames() < start + kPatienceRetraces) {
      retraces.store(m.vga.Frames() - start);
      pc::KeyPressed();
    }
    closed = false;
  });
  ended.store(true);
  window.join();
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(closed);
}

}  // namespace
