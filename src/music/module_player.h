// The module player as the program sees it: four-channel "M.K." modules played in the background
// through the output device chosen at the first start. The mixing is libxmp's; the result goes to
// the machine's sound output, which pulls it on its own thread (or, in the headless machine, on
// the program's thread as the virtual clock moves). Every operation is called from the program's
// thread and is safe against that pull.
#pragma once

#include <cstdint>
#include <string_view>

#include "music/output_device.h"
#include "platform/json_writer.h"

namespace tl2 {

inline constexpr uint16_t kDeviceSpeaker = 0;
inline constexpr uint16_t kDeviceNone = 255;
inline constexpr uint16_t kDeviceReserved = 6;  // never offered

inline constexpr uint16_t kEffectsAll = 0;  // effect option: every effect of the format is played
inline constexpr uint16_t kEndLoop = 4;     // end mode: the song restarts at its first position

// What StartModule reports. The program tells only kNoMemory apart; every value but kPlaying and
// kAlreadyPlaying means that nothing plays.
enum PlayStatus : uint16_t {
  kPlaying = 0,
  kModuleUnreadable = 1,  // the file is missing or cannot be read
  kAlreadyPlaying = 2,    // a module plays already; nothing changed
  kNotAModule = 3,        // the file is no module the player can play
  kNoMemory = 4,
  kNoSuchDevice = 5,  // the device is not one InitPlayer found
  kPlayerFault = 6,   // the mixer refused to start
};

// The lowest mixing rate the mixer accepts and the highest it is asked for.
inline constexpr int kMinMixRate = 4'000;
inline constexpr int kMaxMixRate = 48'000;

// Finds the output hardware: with the machine's sound output every device but the reserved one,
// without it none. Prints nothing.
void InitPlayer();
// Whether `device` is among those InitPlayer found (kDeviceNone always is).
bool DeviceOffered(int device);
// The device list, the prompt and the choice on the text console: returns the device number of
// the letter typed, kDeviceNone for "No sound".
uint16_t SelectOutputDevice();

// Channel volumes 0..200 for channels 1 to 4 (each taken as one byte), in force at once and kept
// for the next start.
void SetChannelVolumes(int v1, int v2, int v3, int v4);
// Loads `fileName` from the current directory and plays it on `device` mixed at `mixRate` Hz.
PlayStatus StartModule(int device, int mixRate, std::string_view fileName, int effectOption,
                       int endMode);
// Stops the module and frees it; the output falls silent. Nothing when no module plays.
void StopModule();
bool ModulePlaying();

// The program's end (and a test's): stops the module and lets go of the mixer and the output.
void ShutDownPlayer();

// The snapshot's "player" record.
void WritePlayerState(pc::JsonWriter& writer);

}  // namespace tl2
