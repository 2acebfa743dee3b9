// The intro's animation player: an FLI file (magic 0xAF11) shown frame by frame in the 320×200
// 256-colour mode, decoded straight into video memory, paced in vertical retraces.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos_files.h"

namespace tl2 {

inline constexpr uint16_t kAnimationMagic = 0xAF11;
inline constexpr uint32_t kFrameBufferSize = 65'535;  // Records().frameBuffer: one frame's chunks

// Plays `fileName` (in the current directory) in the mode already set, `passes` times (its
// absolute value; at least once). Keys are read between frames and dropped, except that
// `stopChar` ends the animation and all its remaining passes after the frame it was read in.
// A file that cannot be read as an animation plays nothing, or up to its first damaged frame.
void PlayAnimation(std::string_view fileName, uint8_t stopChar, int16_t passes);

// Reads the next frame from `file`, draws its chunks and waits `speed` whole retraces. False when
// the frame cannot be read or is larger than the frame buffer: nothing of it is drawn.
bool PlayFrame(pc::DosHandle file, uint16_t speed);

}  // namespace tl2
