// The headless machine: a virtual clock, input from a script, no display or sound device needed.
// The screen can be shot and the sound recorded at any moment; the same run gives the same result.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/script.h"
#include "platform/headless/wav_writer.h"
#include "platform/machine.h"

namespace pc {

struct HeadlessOptions {
  std::string shotsDir = ".";  // where shot and state commands write
  std::string wavPath;         // empty: no recording
  // Stop with 124 once the script is used up and the program has waited this long for input (the
  // exit procedures run, the close handler does not).
  int64_t idleLimitNs = 10'000'000'000LL;
  // Stop with 124 when this much virtual time passes after the script is used up, whatever the
  // program does (a guard against a program that never waits for input again).
  int64_t runawayLimitNs = 600'000'000'000LL;
  int sampleRate = 44100;
  bool echoConsole = true;  // text written to the console goes to stdout as UTF-8
};

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(HeadlessOptions options = {});
  ~HeadlessHost() override;

  // The commands to carry out, from the start of the run.
  void SetScript(std::vector<ScriptCommand> commands);
  // Runs once the machine exists (before the program starts): opens the recording.
  void Attach(Machine& machine);
  // Finishes the recording up to the machine's clock (call after the run). Shots and states the
  // program ended before are reported in Errors().
  void Finish(Machine& machine);

  bool IsRealTime() const override { return false; }
  int64_t NextDeadline(const Machine& m) const override;
  void Service(Machine& m) override;
  int64_t TimeOfDayNs(const Machine& m) const override;
  void ConsoleEcho(std::string_view cp437) override;

  // Set the virtual time of day at the start (tests of the real-time clock); until then the
  // machine's options decide.
  void SetStartTimeOfDay(int64_t ns) { startTimeOfDayNs_ = ns; }
  // Errors met while carrying out commands or recording (a shot that could not be written, a shot
  // the program ended before, …).
  const std::vector<std::string>& Errors() const { return errors_; }
  // Every command has run and the time taken by the last one has passed.
  bool ScriptDone() const { return scriptEnded_; }

 private:
  void RunDueCommands(Machine& m);
  void Execute(Machine& m, const ScriptCommand& command);
  void WriteSnapshot(Machine& m, const ScriptCommand& command);
  void StopIfIdle(Machine& m) const;
  uint64_t FramesDueAt(int64_t ns) const;
  void RecordSoundTo(Machine& m, int64_t ns);
  static void SyncHook(void* self);

  HeadlessOptions options_;
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  int64_t nextAt_ = 0;  // when commands_[next_] runs, or when the script ends
  bool scriptEnded_ = false;
  int64_t scriptEndAt_ = 0;
  std::optional<int64_t> startTimeOfDayNs_;
  Machine* machine_ = nullptr;
  WavWriter wav_;
  uint64_t framesRecorded_ = 0;
  std::vector<int16_t> soundChunk_;
  std::vector<std::string> errors_;
  bool heldCarriageReturn_ = false;  // a CR whose meaning the next byte decides
};

struct PlayOptions {
  std::string scriptPath;
  std::string shotsDir = ".";
  std::string wavPath;
  bool noDisplay = false;
  bool noMouse = false;
  bool noSound = false;
};

// The runner: the program on the headless machine, driven by the script. Returns the program's exit
// code, 124 when it was stopped, 2 when the script cannot be read (nothing runs), or 3 when the
// program ended with 0 but a shot, state or recording failed. Messages go to stderr.
// `prepare` runs with the machine before the program starts (the program registers its records).
int RunPlay(const ProgramEntry& entry, const PlayOptions& options,
            const std::function<void(Machine&)>& prepare = {});

// Writes the screen as shown now, pointer included, at the mode's own resolution.
bool WriteShot(Machine& m, const std::string& path, std::string* error = nullptr);
// Writes the machine's snapshot (its own state and the program's records) as one JSON object.
bool WriteState(Machine& m, const std::string& path, std::string* error = nullptr);

}  // namespace pc
