#include "platform/headless/headless_host.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/cp437.h"

namespace pc {

namespace {

constexpr int kSoundChunkFrames = 1024;
constexpr int64_t kNsPerSecond = 1'000'000'000;
constexpr int64_t kNsPerMs = 1'000'000;
// The exit code of a run the runner stopped.
constexpr int kStoppedExitCode = 124;

using Kind = ScriptCommand::Kind;

// Virtual time from a command to the next one.
int64_t TimeTaken(const ScriptCommand& command) {
  switch (command.kind) {
    case Kind::kWait:
      return command.ms * kNsPerMs;
    case Kind::kShot:
    case Kind::kState:
      return 0;
    default:
      return kInputSpacingNs;
  }
}

// A `type` command stands for one key command per character, so that each is its own input.
void AppendExpanded(std::vector<ScriptCommand>& out, ScriptCommand command) {
  if (command.kind != Kind::kType) {
    out.push_back(std::move(command));
    return;
  }
  for (const char c : command.text) {
    ScriptCommand key;
    key.kind = Kind::kKey;
    key.keystroke = ScriptKeystroke(static_cast<uint8_t>(c));
    key.line = command.line;
    out.push_back(key);
  }
}

}  // namespace

HeadlessHost::HeadlessHost(HeadlessOptions options) : options_(std::move(options)) {}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::SetScript(std::vector<ScriptCommand> commands) {
  commands_.clear();
  for (ScriptCommand& command : commands) AppendExpanded(commands_, std::move(command));
  next_ = 0;
  nextAt_ = 0;
  scriptEnded_ = false;
  scriptEndAt_ = 0;
}

void HeadlessHost::Attach(Machine& machine) {
  machine_ = &machine;
  machine.sound.Configure(machine.Options().hasSound, options_.sampleRate);
  machine.sound.SetSyncHook(&HeadlessHost::SyncHook, this);
  if (options_.wavPath.empty()) return;
  std::string error;
  if (!wav_.Open(options_.wavPath, options_.sampleRate, &error)) errors_.push_back(error);
}

void HeadlessHost::Finish(Machine& machine) {
  RecordSoundTo(machine, machine.Now());
  machine.sound.SetSyncHook(nullptr, nullptr);
  machine_ = nullptr;
  if (wav_.IsOpen()) {
    std::string error;
    if (!wav_.Close(&error)) errors_.push_back(error);
  }
  for (size_t i = next_; i < commands_.size(); ++i) {
    const ScriptCommand& command = commands_[i];
    if (command.kind == Kind::kShot || command.kind == Kind::kState) {
      errors_.push_back("line " + std::to_string(command.line) + ": " + command.text +
                        " not written: the program ended first");
    }
  }
  if (heldCarriageReturn_) {
    heldCarriageReturn_ = false;
    std::fputs("\r", stdout);
    std::fflush(stdout);
  }
}

int64_t HeadlessHost::NextDeadline(const Machine& m) const {
  (void)m;
  if (!scriptEnded_) return nextAt_;
  // A program that never polls for input again is still stopped on time.
  return scriptEndAt_ + options_.runawayLimitNs;
}

void HeadlessHost::Service(Machine& m) {
  RunDueCommands(m);
  if (FramesDueAt(m.Now()) >= framesRecorded_ + kSoundChunkFrames) RecordSoundTo(m, m.Now());
  StopIfIdle(m);
}

void HeadlessHost::RunDueCommands(Machine& m) {
  while (next_ < commands_.size() && nextAt_ <= m.Now()) {
    const ScriptCommand& command = commands_[next_++];
    // Set before the command runs: a mouse handler it calls may wait, and its waits must see the
    // deadline of the next command, not this one's.
    nextAt_ += TimeTaken(command);
    m.ResetInputWait();
    Execute(m, command);
  }
  if (!scriptEnded_ && next_ >= commands_.size() && nextAt_ <= m.Now()) {
    // The program's wait for input is counted from the end of the script's last wait.
    scriptEnded_ = true;
    scriptEndAt_ = nextAt_;
    m.ResetInputWait();
  }
}

void HeadlessHost::Execute(Machine& m, const ScriptCommand& command) {
  switch (command.kind) {
    case Kind::kKey:
      m.keyboard.Push(command.keystroke);
      break;
    case Kind::kType:  // expanded into keys by SetScript
      break;
    case Kind::kMove:
      m.mouse.HostMoveTo(command.x, command.y);
      break;
    case Kind::kPress:
      m.mouse.HostButton(true, true);
      break;
    case Kind::kRelease:
      m.mouse.HostButton(true, false);
      break;
    case Kind::kClick:
      m.mouse.HostMoveTo(command.x, command.y);
      m.mouse.HostButton(true, true);
      m.mouse.HostButton(true, false);
      break;
    case Kind::kWait:
      break;
    case Kind::kShot:
    case Kind::kState:
      WriteSnapshot(m, command);
      break;
  }
}

void HeadlessHost::WriteSnapshot(Machine& m, const ScriptCommand& command) {
  std::error_code ignored;
  std::filesystem::create_directories(options_.shotsDir, ignored);
  const std::string path = (std::filesystem::path(options_.shotsDir) / command.text).string();
  std::string error;
  const bool written =
      command.kind == Kind::kShot ? WriteShot(m, path, &error) : WriteState(m, path, &error);
  if (!written) errors_.push_back("line " + std::to_string(command.line) + ": " + error);
}

void HeadlessHost::StopIfIdle(Machine& m) const {
  if (!scriptEnded_) return;
  if (m.InputWaitNs() >= options_.idleLimitNs ||
      m.Now() - scriptEndAt_ >= options_.runawayLimitNs) {
    // The exit procedures run (the player stops, temporary files go), but not the close: a
    // script that ran out is no reader leaving, and saves nothing.
    m.EndProgram(kStoppedExitCode);
  }
}

uint64_t HeadlessHost::FramesDueAt(int64_t ns) const {
  if (ns <= 0) return 0;
  // Split so that the product cannot overflow for any clock value.
  const auto rate = static_cast<uint64_t>(options_.sampleRate);
  const auto seconds = static_cast<uint64_t>(ns / kNsPerSecond);
  const auto rest = static_cast<uint64_t>(ns % kNsPerSecond);
  return seconds * rate + rest * rate / kNsPerSecond;
}

void HeadlessHost::RecordSoundTo(Machine& m, int64_t ns) {
  const uint64_t due = FramesDueAt(ns);
  soundChunk_.resize(static_cast<size_t>(kSoundChunkFrames) * SoundOutput::kChannels);
  while (framesRecorded_ < due) {
    const int count =
        static_cast<int>(std::min<uint64_t>(due - framesRecorded_, kSoundChunkFrames));
    if (m.sound.Available()) {
      m.sound.Pull(soundChunk_.data(), count);
    } else {
      std::fill(soundChunk_.begin(), soundChunk_.end(), int16_t{0});
    }
    wav_.Append(soundChunk_.data(), count);
    framesRecorded_ += static_cast<uint64_t>(count);
  }
}

void HeadlessHost::SyncHook(void* self) {
  auto* host = static_cast<HeadlessHost*>(self);
  if (host->machine_ != nullptr) host->RecordSoundTo(*host->machine_, host->machine_->Now());
}

int64_t HeadlessHost::TimeOfDayNs(const Machine& m) const {
  const int64_t start = startTimeOfDayNs_.value_or(m.Options().startTimeOfDayNs);
  return ((start + m.Now()) % kDayNs + kDayNs) % kDayNs;
}

void HeadlessHost::ConsoleEcho(std::string_view cp437) {
  if (!options_.echoConsole || cp437.empty()) return;
  const std::string utf8 = Utf8FromCp437(cp437);
  std::string out;
  out.reserve(utf8.size() + 1);
  for (const char c : utf8) {
    if (heldCarriageReturn_) {
      heldCarriageReturn_ = false;
      if (c == '\n') {
        out.push_back('\n');
        continue;
      }
      out.push_back('\r');
    }
    if (c == '\r') {
      heldCarriageReturn_ = true;
    } else {
      out.push_back(c);
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

}  // namespace pc
