#include "music/module_player.h"

#include <xmp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <string>

#include "music/resampler.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "platform/sound_output.h"

namespace tl2 {
namespace {

constexpr int kChannelCount = 4;
constexpr int kMaxChannelVolume = 200;
constexpr int kMixerChannelVolumeDivisor = 2;  // the mixer's channel volumes run 0..100
constexpr int kLoopForEver = 0;                // the mixer's loop count that never ends a song
constexpr int kPlayOnce = 1;
constexpr std::string_view kItemSeparator = ".    ";
constexpr std::string_view kNoSoundName = "No sound";
constexpr char kNoSoundLetter = 'p';
constexpr std::string_view kDevicePrompt = "Select an output device : ";

using ChannelVolumes = std::array<int, kChannelCount>;
constexpr ChannelVolumes kFullVolumes = {kMaxChannelVolume, kMaxChannelVolume, kMaxChannelVolume,
                                         kMaxChannelVolume};

PlayStatus StatusForLoadError(int error) {
  switch (-error) {
    case XMP_ERROR_SYSTEM:
      return errno == ENOMEM ? kNoMemory : kModuleUnreadable;
    case XMP_ERROR_FORMAT:
    case XMP_ERROR_LOAD:
    case XMP_ERROR_DEPACK:
      return kNotAModule;
    default:
      return kPlayerFault;
  }
}

int MixFormat(SignalKind kind) {
  return XMP_FORMAT_8BIT | (kind == SignalKind::kStereo ? 0 : XMP_FORMAT_MONO);
}

struct PlayRequest {
  SignalKind kind;
  int mixRate;
  int outputRate;
  int loopCount;
  std::string fileName;
};

struct PlayerView {
  bool playing = false;
  int device = kDeviceNone;
  std::string module;
  int mixRate = 0;
  ChannelVolumes volumes{};
  xmp_frame_info frame{};
};

// The one player of the run. The mixer context is shared between the program's thread and the
// output's pull; the mixer does no locking of its own, so every use of it holds mutex_.
class ModulePlayer final : public pc::SoundSource {
 public:
  ~ModulePlayer() override { ReleaseMixer(); }

  void Render(int16_t* frames, int frameCount) override {
    if (frames == nullptr || frameCount <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!playing_) {
      std::fill_n(frames, static_cast<size_t>(frameCount) * pc::SoundOutput::kChannels, 0);
      return;
    }
    resampler_.Produce(frames, frameCount, [this](int8_t* buffer, int bytes) {
      return xmp_play_buffer(context_, buffer, bytes, loopCount_) == 0;
    });
  }

  PlayStatus Start(int device, const PlayRequest& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (playing_) return kAlreadyPlaying;
    if (context_ == nullptr) context_ = xmp_create_context();
    if (context_ == nullptr) return kNoMemory;
    const int loaded = xmp_load_module(context_, request.fileName.c_str());
    if (loaded != 0) return StatusForLoadError(loaded);
    const int started = xmp_start_player(context_, request.mixRate, MixFormat(request.kind));
    if (started != 0) {
      xmp_release_module(context_);
      return started == -XMP_ERROR_SYSTEM && errno == ENOMEM ? kNoMemory : kPlayerFault;
    }
    resampler_.Begin(request.kind, request.mixRate, request.outputRate);
    loopCount_ = request.loopCount;
    device_ = device;
    mixRate_ = request.mixRate;
    module_ = request.fileName;
    playing_ = true;
    ApplyVolumes();  // starting the mixer put every channel back to full
    return kPlaying;
  }

  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!playing_) return;
    xmp_end_player(context_);
    xmp_release_module(context_);
    playing_ = false;
  }

  void SetVolumes(const ChannelVolumes& volumes) {
    std::lock_guard<std::mutex> lock(mutex_);
    volumes_ = volumes;
    if (playing_) ApplyVolumes();
  }

  bool Playing() {
    std::lock_guard<std::mutex> lock(mutex_);
    return playing_;
  }

  // Back to the state of a fresh run; the caller has taken the player off the output.
  void ReleaseMixer() {
    Stop();
    std::lock_guard<std::mutex> lock(mutex_);
    if (context_ != nullptr) xmp_free_context(context_);
    context_ = nullptr;
    volumes_ = kFullVolumes;
  }

  PlayerView View() {
    std::lock_guard<std::mutex> lock(mutex_);
    PlayerView view;
    view.playing = playing_;
    view.volumes = volumes_;
    if (!playing_) return view;
    view.device = device_;
    view.module = module_;
    view.mixRate = mixRate_;
    xmp_get_frame_info(context_, &view.frame);
    return view;
  }

 private:
  void ApplyVolumes() {
    for (int channel = 0; channel < kChannelCount; ++channel) {
      const int volume = volumes_[static_cast<size_t>(channel)];
      xmp_channel_vol(context_, channel, volume / kMixerChannelVolumeDivisor);
    }
  }

  std::mutex mutex_;
  xmp_context context_ = nullptr;
  bool playing_ = false;
  int loopCount_ = kLoopForEver;
  int device_ = kDeviceNone;
  int mixRate_ = 0;
  std::string module_;
  ChannelVolumes volumes_ = kFullVolumes;
  Resampler resampler_;
};

ModulePlayer& Player() {
  static ModulePlayer player;
  return player;
}

struct Detection {
  bool done = false;
  bool outputFound = false;
};

Detection& OutputDetection() {
  static Detection detection;
  return detection;
}

// The machine's recording catches up before a change, so the change lands at the right sample.
// It renders through the player, so it must run before the player's lock is taken.
void SyncOutput() {
  if (pc::HasCurrentMachine()) pc::Sound().Sync();
}

int VolumeFromByte(int value) {
  return std::min(value & 0xFF, kMaxChannelVolume);
}

std::string ListLine(char letter, std::string_view name) {
  std::string line(1, letter);
  line += kItemSeparator;
  line += name;
  return line;
}

char DeviceLetter(int device) {
  return static_cast<char>('a' + device);
}

// The device a typed character names, if it is offered.
int DeviceForKey(uint8_t key) {
  if (key == kNoSoundLetter) return kDeviceNone;
  const int device = key - 'a';
  if (device < 0 || device >= kDeviceSlots || !DeviceOffered(device)) return -1;
  return device;
}

}  // namespace

void InitPlayer() {
  Detection& found = OutputDetection();
  found.outputFound = pc::HasCurrentMachine() && pc::Sound().Available();
  found.done = true;
}

bool DeviceOffered(int device) {
  if (device == kDeviceNone) return true;
  if (!OutputDetection().done) InitPlayer();
  return OutputDetection().outputFound && DeviceInfo(device).kind != SignalKind::kNone;
}

uint16_t SelectOutputDevice() {
  for (int device = 0; device < kDeviceSlots; ++device) {
    if (DeviceOffered(device)) pc::WriteLn(ListLine(DeviceLetter(device), DeviceInfo(device).name));
  }
  pc::WriteLn(ListLine(kNoSoundLetter, kNoSoundName));
  pc::Write(kDevicePrompt);
  for (;;) {
    const uint8_t key = pc::ReadKey();
    if (key == 0) {
      pc::ReadKey();  // the scan code of a key without a character
      continue;
    }
    const int device = DeviceForKey(key);
    if (device < 0) continue;
    pc::WriteLn(std::string(1, static_cast<char>(key)));
    return static_cast<uint16_t>(device);
  }
}

void SetChannelVolumes(int v1, int v2, int v3, int v4) {
  SyncOutput();
  Player().SetVolumes(
      {VolumeFromByte(v1), VolumeFromByte(v2), VolumeFromByte(v3), VolumeFromByte(v4)});
}

PlayStatus StartModule(int device, int mixRate, std::string_view fileName, int effectOption,
                       int endMode) {
  (void)effectOption;  // every effect of the format is always played
  if (Player().Playing()) return kAlreadyPlaying;
  if (device == kDeviceNone || !DeviceOffered(device)) return kNoSuchDevice;
  if (fileName.empty() || fileName.find('\0') != std::string_view::npos) return kModuleUnreadable;
  // The mixer opens the module by its name and would wait for ever on a FIFO without a writer.
  std::error_code notAFile;
  if (!std::filesystem::is_regular_file(fileName, notAFile)) return kModuleUnreadable;
  PlayRequest request{DeviceInfo(device).kind, std::clamp(mixRate, kMinMixRate, kMaxMixRate),
                      pc::Sound().SampleRate(), endMode == kEndLoop ? kLoopForEver : kPlayOnce,
                      std::string(fileName)};
  SyncOutput();
  const PlayStatus status = Player().Start(device, request);
  if (status == kPlaying) pc::Sound().SetSource(&Player());
  return status;
}

void StopModule() {
  if (!Player().Playing()) return;
  SyncOutput();
  Player().Stop();
  // Nothing plays now: the host's device may stop until the next module.
  if (pc::HasCurrentMachine()) pc::Sound().SetSource(nullptr);
}

bool ModulePlaying() {
  return Player().Playing();
}

void ShutDownPlayer() {
  StopModule();
  // Taking the player off the output waits for a pull in progress; none comes after.
  if (pc::HasCurrentMachine()) pc::Sound().SetSource(nullptr);
  Player().ReleaseMixer();
  OutputDetection() = {};
}

void WritePlayerState(pc::JsonWriter& writer) {
  const PlayerView view = Player().View();
  writer.Key("player");
  writer.BeginObject();
  writer.Field("playing", view.playing);
  writer.Field("device", view.device);
  writer.Field("module", pc::Utf8FromCp437(view.module));
  writer.Field("rate", view.mixRate);
  writer.Key("channelVolumes");
  writer.BeginArray();
  for (const int volume : view.volumes) writer.Value(volume);
  writer.EndArray();
  writer.Key("position");
  writer.BeginObject();
  writer.Field("order", view.frame.pos);
  writer.Field("row", view.frame.row);
  writer.Field("ms", view.frame.time);
  writer.EndObject();
  writer.EndObject();
}

}  // namespace tl2
