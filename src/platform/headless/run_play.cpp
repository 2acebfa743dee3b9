// The runner: a script's run of the program on the headless machine.
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/headless/headless_host.h"

namespace pc {

namespace {

constexpr int kScriptErrorExitCode = 2;
constexpr int kRunnerErrorExitCode = 3;

// Binary mode keeps carriage returns and a byte order mark, which ParseScript deals with itself.
// An empty file gives an empty string, not a failure: inserting nothing sets the fail bit of
// `text`, while only the input stream is tested.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

std::optional<std::vector<ScriptCommand>> LoadScript(const std::string& path) {
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) {
    std::fprintf(stderr, "%s: cannot read the script\n", path.c_str());
    return std::nullopt;
  }
  std::vector<ScriptCommand> commands;
  std::string error;
  if (!ParseScript(*text, commands, error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return std::nullopt;
  }
  return commands;
}

MachineOptions MachineOptionsFor(const PlayOptions& options) {
  MachineOptions machine;
  machine.hasVga = !options.noDisplay;
  machine.hasMouse = !options.noMouse;
  machine.hasSound = !options.noSound;
  return machine;
}

}  // namespace

// The script is loaded before the host and machine exist, so a bad one opens no recording.
int RunPlay(const ProgramEntry& entry, const PlayOptions& options,
            const std::function<void(Machine&)>& prepare) {
  std::optional<std::vector<ScriptCommand>> commands = LoadScript(options.scriptPath);
  if (!commands) return kScriptErrorExitCode;

  HeadlessOptions headless;
  headless.shotsDir = options.shotsDir;
  headless.wavPath = options.wavPath;
  // Declared before the machine built on it, so it is destroyed after it.
  HeadlessHost host(headless);
  host.SetScript(std::move(*commands));
  Machine machine(host, MachineOptionsFor(options));
  host.Attach(machine);
  if (prepare) prepare(machine);

  int exitCode = RunProgram(machine, entry);
  // Must come before Errors() is read: it adds the shots and states never reached and a recording
  // that failed to close.
  host.Finish(machine);
  // The program's output stays apart from the runner's own messages.
  std::fflush(stdout);
  for (const std::string& error : host.Errors()) std::fprintf(stderr, "%s\n", error.c_str());
  // A nonzero code from the run is kept, so errors then show only on stderr.
  if (!host.Errors().empty() && exitCode == 0) exitCode = kRunnerErrorExitCode;
  return exitCode;
}

}  // namespace pc
