// What the page around the program does for it: the functions of web/tl2_web.js that the program
// calls, and the events the page queues for it. The page never calls into the program on its own
// except to pull sound, so input is taken at the program's polls, never in the middle of its work.
#pragma once

#include <cstdint>

namespace pc::web {

// One queued event: four numbers, the first of them its kind.
enum class PageEvent : int32_t {
  kKey = 1,     // HID usage (0: none), Unicode character of the key (0: none), modifier bits
  kMove = 2,    // fraction of the picture's width and height, in 1/65536
  kButton = 3,  // 1 for the left button, 1 when pressed
  kClose = 4,
};
inline constexpr int kEventFields = 4;
inline constexpr int32_t kModNumLock = 1;
inline constexpr int32_t kModCtrl = 2;
inline constexpr int32_t kModAlt = 4;
inline constexpr int32_t kFractionOne = 65536;

}  // namespace pc::web

extern "C" {
// Loads the stored files and the magazine into the current folder; false when there is none.
// Returns when done (the program sleeps meanwhile).
int tl2_page_prepare(void);
// The sound device's frame rate, 0 without Web Audio.
int tl2_page_sample_rate(void);
// Waits for the click that lets a later start begin (the sound may only start on a gesture).
void tl2_page_wait_start(void);
void tl2_page_running(void);
void tl2_page_ended(int exitCode);
// Moves up to `max` events of kEventFields numbers each into `out`; returns how many.
int tl2_page_take_events(int32_t* out, int max);
int tl2_page_has_events(void);
// Sleeps up to `ms` milliseconds (0: lets the page run once), less when an event comes.
void tl2_page_sleep(int ms);
int tl2_page_hidden(void);
// Shows `width` × `height` pixels, four bytes each (red, green, blue, opaque).
void tl2_page_present(const uint8_t* rgba, int width, int height);
void tl2_page_sound_playing(int playing);
// The file `name` of the current folder was written, replaced or deleted.
void tl2_page_file_changed(const char* name);
}
