// The terminal backend on a pseudo-terminal of the test's own, under a job-control shell in
// miniature: the program runs in its own process group in the foreground, as a shell starts it,
// and the test types on the terminal's other side and reads its settings from there.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/services.h"
#include "platform/terminal/terminal_host.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(20);
constexpr std::string_view kPrompt = "Press q to quit";

// Reports of the shell to the test, one byte each.
constexpr char kStarted = 's';     // followed by the program's pid and the terminal's settings
constexpr char kStopped = 'z';     // the program stopped; the shell holds the terminal
constexpr char kEnded = 'x';       // followed by the wait status
constexpr char kContinued = 'c';   // the shell set its own modes and continued the program
constexpr char kForeground = 'f';  // test to shell: set the shell's modes, continue the program

// What the program does: clears the screen, shows the prompt and reads keys until q.
void PromptUntilQ() {
  pc::ClrScr();
  pc::Write(kPrompt);
  while (pc::ReadKey() != 'q') {
  }
}

bool Raw(const termios& t) {
  return (t.c_lflag & (ICANON | ECHO)) == 0;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

void WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n <= 0) _exit(90);
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

[[noreturn]] void RunProgram(const char* term) {
  setpgid(0, 0);
  std::signal(SIGTTOU, SIG_IGN);
  tcsetpgrp(STDIN_FILENO, getpgrp());
  // A job-control shell gives its foreground jobs the default actions, whatever it inherited: a
  // test started in the background of a plain shell ignores SIGINT and SIGQUIT.
  for (int signal : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) std::signal(signal, SIG_DFL);
  prctl(PR_SET_DUMPABLE, 0);  // the signals that dump core leave no core file behind
  if (term == nullptr) {
    unsetenv("TERM");
  } else {
    setenv("TERM", term, 1);
  }
  int code = 99;
  try {
    code = pc::RunInTerminal(PromptUntilQ);
  } catch (...) {
  }
  _exit(code);
}

// The shell: starts the program as a job in the foreground, takes the terminal back when it stops
// (as it lent it), and on the test's word puts its own modes and the program back.
[[noreturn]] void RunShell(int reports, int commands, const char* term) {
  termios shellModes{};
  tcgetattr(STDIN_FILENO, &shellModes);
  std::signal(SIGTTOU, SIG_IGN);
  const pid_t program = fork();
  if (program == 0) RunProgram(term);
  setpgid(program, program);
  tcsetpgrp(STDIN_FILENO, program);
  WriteAll(reports, &kStarted, 1);
  WriteAll(reports, &program, sizeof program);
  WriteAll(reports, &shellModes, sizeof shellModes);
  for (;;) {
    int status = 0;
    if (waitpid(program, &status, WUNTRACED) != program) _exit(91);
    if (WIFSTOPPED(status)) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
      WriteAll(reports, &kStopped, 1);
      char command = 0;
      if (read(commands, &command, 1) != 1) {
        kill(-program, SIGKILL);
        _exit(92);
      }
      tcsetattr(STDIN_FILENO, TCSANOW, &shellModes);
      tcsetpgrp(STDIN_FILENO, program);
      kill(-program, SIGCONT);
      WriteAll(reports, &kContinued, 1);
      continue;
    }
    WriteAll(reports, &kEnded, 1);
    WriteAll(reports, &status, sizeof status);
    _exit(0);
  }
}

class PtyJob {
 public:
  // `term`: the TERM the program sees (nullptr: unset).
  explicit PtyJob(const char* term) {
    int reports[2];
    int commands[2];
    if (pipe(reports) != 0 || pipe(commands) != 0) return;
    shell_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (shell_ == 0) {
      close(reports[0]);
      close(commands[1]);
      RunShell(reports[1], commands[0], term);
    }
    close(reports[1]);
    close(commands[0]);
    reports_ = reports[0];
    commands_ = commands[1];
    if (shell_ < 0) return;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (NextReport() != kStarted || !Read(&program_, sizeof program_) ||
        !Read(&shellModes_, sizeof shellModes_)) {
      program_ = -1;
    }
  }

  ~PtyJob() {
    if (program_ > 0) kill(-program_, SIGKILL);
    if (shell_ > 0) {
      kill(shell_, SIGKILL);
      waitpid(shell_, nullptr, 0);
    }
    for (int fd : {master_, reports_, commands_}) {
      if (fd >= 0) close(fd);
    }
  }
  PtyJob(const PtyJob&) = delete;
  PtyJob& operator=(const PtyJob&) = delete;

  bool Started() const { return program_ > 0; }
  const termios& ShellModes() const { return shellModes_; }
  const std::string& Output() const { return output_; }

  termios Modes() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
  }

  void Type(std::string_view keys) const { WriteAll(master_, keys.data(), keys.size()); }

  void Signal(int signal) const { kill(program_, signal); }

  // Lets the shell put its modes back and the program go on in the foreground.
  bool Foreground() {
    WriteAll(commands_, &kForeground, 1);
    return NextReport() == kContinued;
  }

  // Reads output until `done` holds or patience runs out; false then.
  bool Await(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      pollfd p{master_, POLLIN, 0};
      poll(&p, 1, 10);
      Drain();
    }
    return true;
  }

  bool AwaitOutput(std::string_view text, size_t from = 0) {
    return Await([&] { return output_.find(text, from) != std::string::npos; });
  }

  // The shell's next report, output read meanwhile; 0 when none came.
  char NextReport() {
    char report = 0;
    const bool got = Await([&] {
      pollfd p{reports_, POLLIN, 0};
      return poll(&p, 1, 0) > 0;
    });
    if (!got || read(reports_, &report, 1) != 1) return 0;
    return report;
  }

  // The wait status of the program once it ended.
  std::optional<int> AwaitEnd() {
    int status = 0;
    if (NextReport() != kEnded || !Read(&status, sizeof status)) return std::nullopt;
    program_ = -1;
    Drain();
    return status;
  }

 private:
  bool Read(void* data, size_t size) const {
    return read(reports_, data, size) == static_cast<ssize_t>(size);
  }

  void Drain() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      output_.append(buffer, static_cast<size_t>(n));
    }
  }

  int master_ = -1;
  int reports_ = -1;
  int commands_ = -1;
  pid_t shell_ = -1;
  pid_t program_ = -1;
  termios shellModes_{};
  std::string output_;
};

// ThreadSanitizer defers a signal to its own next safe point, and now and then (about one Ctrl+Z in
// a hundred on a loaded machine) the stop never reaches the program's handler at all. The stop and
// the continue are checked in the other builds; under ThreadSanitizer they would only be noise.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TL2_SIGNALS_DEFERRED 1
#endif
#endif

void SkipStopsWhereSignalsAreDeferred() {
#ifdef TL2_SIGNALS_DEFERRED
  GTEST_SKIP() << "ThreadSanitizer does not deliver every Ctrl+Z";
#endif
}

// Starts the program and waits for its prompt in raw mode.
void StartAtPrompt(PtyJob& job) {
  ASSERT_TRUE(job.Started()) << "no pseudo-terminal";
  ASSERT_TRUE(job.AwaitOutput(kPrompt)) << job.Output();
  ASSERT_TRUE(job.Await([&] { return Raw(job.Modes()); }));
}

TEST(TerminalPty, CtrlZLendsTheShellItsModesAndFgTakesRawModeAgain) {
  SkipStopsWhereSignalsAreDeferred();
  PtyJob job("xterm");
  StartAtPrompt(job);
  job.Type("\x1a");
  ASSERT_EQ(job.NextReport(), kStopped);
  EXPECT_TRUE(SameModes(job.Modes(), job.ShellModes())) << "the stopped program kept raw mode";

  const size_t before = job.Output().size();
  ASSERT_TRUE(job.Foreground());
  EXPECT_TRUE(job.Await([&] { return Raw(job.Modes()); })) << "raw mode did not come back";
  EXPECT_TRUE(job.AwaitOutput(kPrompt, before)) << "the prompt was not shown again";

  job.Type("q");
  const std::optional<int> status = job.AwaitEnd();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(SameModes(job.Modes(), job.ShellModes()));
}

struct EndCase {
  const char* name;
  const char* keys;  // typed at the prompt, or nullptr
  int signal;        // sent to the program, or 0
  int endingSignal;  // what ends it; 0: exit code 0
};

TEST(TerminalPty, EveryEndGivesTheTerminalItsModesBack) {
  const EndCase kCases[] = {
      {"q", "q", 0, 0},
      {"Ctrl+C", "\x03", 0, 0},
      {"Ctrl+\\", "\x1c", 0, SIGQUIT},
      {"SIGABRT", nullptr, SIGABRT, SIGABRT},
      {"SIGUSR1", nullptr, SIGUSR1, SIGUSR1},
      {"SIGPIPE", nullptr, SIGPIPE, SIGPIPE},
  };
  for (const EndCase& c : kCases) {
    SCOPED_TRACE(c.name);
    PtyJob job("xterm");
    StartAtPrompt(job);
    if (c.keys != nullptr) job.Type(c.keys);
    if (c.signal != 0) job.Signal(c.signal);
    const std::optional<int> status = job.AwaitEnd();
    ASSERT_TRUE(status.has_value());
    if (c.endingSignal == 0) {
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    } else {
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.endingSignal);
    }
    EXPECT_TRUE(SameModes(job.Modes(), job.ShellModes())) << "raw mode was left on";
  }
}

struct DumbCase {
  const char* name;
  const char* term;
};

TEST(TerminalPty, ATerminalThatCannotClearGetsNoEscapeSequence) {
  const DumbCase kCases[] = {{"TERM=dumb", "dumb"}, {"no TERM", nullptr}, {"TERM empty", ""}};
  for (const DumbCase& c : kCases) {
    SCOPED_TRACE(c.name);
    PtyJob job(c.term);
    StartAtPrompt(job);
    EXPECT_EQ(job.Output().find('\x1b'), std::string::npos) << job.Output();
#ifdef TL2_SIGNALS_DEFERRED
    job.Type("q");
    ASSERT_TRUE(job.AwaitEnd().has_value());
    continue;
#endif
    // Shown again after a stop, the screen is not cleared either.
    job.Type("\x1a");
    ASSERT_EQ(job.NextReport(), kStopped);
    const size_t before = job.Output().size();
    ASSERT_TRUE(job.Foreground());
    ASSERT_TRUE(job.AwaitOutput(kPrompt, before));
    job.Type("q");
    ASSERT_TRUE(job.AwaitEnd().has_value());
    EXPECT_EQ(job.Output().find('\x1b'), std::string::npos) << job.Output();
  }
}

}  // namespace
