// The text-mode phase of the start: the configuration or the sound setup, the intro module, the
// player's memory test and the check for VGA.
#pragma once

#include <array>
#include <string_view>

#include "music/module_player.h"

namespace tl2 {

// The start-up's texts, as code page 437 bytes.
inline constexpr std::string_view kSetupBanner =
    "============================ TOLIVARDO #2  SETUP ===============================";
inline constexpr std::string_view kNoSoundMessage =
    "Nem kell zene? Na mindegy...De az intronkat \xa1gy sajnos nem \x82lvezheted!";
inline constexpr std::string_view kSpeakerMessage =
    "Speaker?! V\xa0lassz min\x82l nagyobb mix-et!/Sajnos az introt nem \x82lvezheted!/";
inline constexpr std::string_view kCardMessage =
    "Ez nem speaker! Ha nem akarod, hogy lassuljon a g\x82p, v\xa0lassz 7995-\x94s mix-et!";
inline constexpr std::string_view kMixingTitle = "Input startup mixing speed:";
inline constexpr std::array<std::string_view, 4> kMixingLines = {
    " a., 7995  Khz  /386 SX25, SX40/",
    " b., 10010 Khz  /386 DX33, DX40/",
    " c., 16510 Khz  /486 SLC,DLC,SX/",
    " d., 25025 Khz  /486 DX2,DX4/",
};
inline constexpr std::array<int16_t, 4> kMixingRates = {7'995, 10'010, 16'510, 25'025};
inline constexpr std::string_view kMemoryHungry =
    "A MODlej\xa0tsz\xa2 m\x82g \x82hes, de nincs t\x94"
    "bb mem\xa2ria!";
inline constexpr std::array<std::string_view, 3> kMemoryAdvice = {
    "- Takar\xa1tsd ki a mem\xa2ri\xa0t!/cache,EMS,rezidens programok/",
    "- Az egeret tedd be az autoexec.bat-ba!!!/h\x81ly\x82n hangzik?...Tudom./",
    "- Bootolj \xa3jra/az el\x93"
    "bbi pontok megt\x82tele ut\xa0n!/",
};
inline constexpr std::string_view kMemoryForget = "...Vagy felejtsd el a zen\x82t...";

// The program's entry: from the DOS prompt to the end of the text phase. Never returns.
[[noreturn]] void RunStartup();
// The first start's banner and device choice.
void RunSetup();
// Starts the chosen module once to see that the player has memory enough; ends the program with
// its advice when it has not.
void MemoryTest();
// What MemoryTest does with the start's status: the advice and the end for kNoMemory, else the
// module is stopped again.
void SettleMemoryStatus(PlayStatus status);

}  // namespace tl2
