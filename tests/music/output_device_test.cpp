/*
 * Checks the text-mode menu that picks a sound device, how a sample is shaped for each kind of
 * device, and the lookup of numbers that name no device. A menu test queues its keystrokes first,
 * then runs the menu through Choose() and compares the returned number, and in some tests the text
 * screen. The helpers act on whichever machine is current, so a test that needs other sound
 * options creates its own TestMachine before it types. The last two tests call plain functions and
 * use no fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/module_player.h"
#include "music/output_device.h"
#include "music/player_fixture.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace tl2::testing {
namespace {

// The text screen's rows, trailing blanks cut, down to the last row with text.
std::vector<std::string> ScreenLines() {
  const pc::TextConsole& console = pc::CurrentMachine().console;
  std::vector<std::string> lines;
  for (int row = 0; row < pc::TextConsole::kRows; ++row) {
    std::string line;
    for (int column = 0; column < pc::TextConsole::kColumns; ++column) {
      const uint8_t c = console.CharAt(column, row);
      line.push_back(c == 0 ? ' ' : static_cast<char>(c));
    }
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void Press(std::string_view chars) {
  for (const char c : chars) pc::CurrentMachine().keyboard.Push(pc::KeystrokeForChar(uint8_t(c)));
}

uint16_t Choose() {
  InitPlayer();
  return SelectOutputDevice();
}

using OutputDeviceListTest = PlayerTest;

TEST_F(OutputDeviceListTest, ListsEveryDeviceButTheReservedOneByItsLetter) {
  Press("a");
  ASSERT_EQ(Choose(), kDeviceSpeaker);
  // A device's number is its letter's distance from 'a': c is 2, h is 7, o is 14. The gap at g
  // keeps the later letters in step, and the last line ends with the key that was typed.
  const std::vector<std::string> expected = {
      "a.    PC Speaker",
      "b.    DAC on LPT1",
      "c.    DAC on LPT2",
      "d.    DAC on LPT3",
      "e.    Stereo DAC on LPT1+LPT2",
      "f.    Mono DAC on LPT1+LPT2",
      "h.    Sound Blaster",
      "i.    Mono DAC, user defined",
      "j.    Stereo DAC, user defined",
      "k.    Stereo-on-1 (LPT)",
      "l.    Disney Sound Source on LPT1",
      "m.    Disney Sound Source on LPT2",
      "n.    Disney Sound Source on LPT3",
      "o.    Quad-on-one (LPT)",
      "p.    No sound",
      "Select an output device : a",
  };
  EXPECT_EQ(ScreenLines(), expected);
}

TEST_F(OutputDeviceListTest, WithoutSoundOnlyNoSoundIsListed) {
  // The player is shut down inside the body because TearDown runs only after this local machine is
  // destroyed.
  TestMachine silent(SoundOptions(false));
  Press("p");
  ASSERT_EQ(Choose(), kDeviceNone);
  const std::vector<std::string> expected = {"p.    No sound", "Select an output device : p"};
  EXPECT_EQ(ScreenLines(), expected);
  ShutDownPlayer();
}

TEST_F(OutputDeviceListTest, TakesOnlyTheLowerCaseLetterOfAListedDevice) {
  struct Case {
    const char* why;
    bool sound;
    std::string keys;
    uint16_t device;
  };
  // Each string ends in the one letter that is accepted, so the menu returns and the queue ends up
  // empty. "AHh" drops A and H, then h gives 7.
  const Case cases[] = {
      {"upper case is ignored", true, "AHh", 7},
      {"the reserved device's letter is ignored", true, "gb", 1},
      {"letters past the list are ignored", true, "qz o", 14},
      {"digits and signs are ignored", true, "7.\r\x1bp", kDeviceNone},
      {"without sound, device letters are ignored", false, "abhp", kDeviceNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TestMachine pc(SoundOptions(c.sound));
    // TearDown runs once, after the whole loop, so each pass ends the previous case's player
    // itself.
    ShutDownPlayer();
    Press(c.keys);
    EXPECT_EQ(Choose(), c.device);
    EXPECT_FALSE(pc.machine().keyboard.Available()) << "reads no key after the choice";
  }
}

TEST_F(OutputDeviceListTest, AKeyWithoutACharacterIsDroppedWhole) {
  // Alt+F9 arrives as 0 and then its scan code 70h, which is also the character 'p'.
  pc::Keyboard& keyboard = pc::CurrentMachine().keyboard;
  keyboard.Push(pc::KeystrokeFor(pc::Key::kF1));
  // If only the 0 were dropped, 70h would pick "No sound" before the c is reached.
  keyboard.Push(0x7000);  // Alt+F9
  Press("c");
  EXPECT_EQ(Choose(), 2);
}

// The speaker's levels sit around silence: a quiet passage stays silent and both extremes reach
// the top level without overflowing; the D/A converters keep every step.
TEST(OutputDeviceTest, EachDeviceShapesASampleAsItsHardwareWould) {
  struct Case {
    const char* why;
    SignalKind kind;
    int8_t sample;
    int16_t output;
  };
  // The speaker values fit floor((sample + 8) / 16) steps of 4,096, capped at 7: -9 gives -1,
  // while 127 would give 8, and 8 * 4,096 = 32,768 does not fit in int16_t.
  const Case cases[] = {
      {"the speaker is silent for silence", SignalKind::kSpeaker, 0, 0},
      {"the speaker is silent just above silence", SignalKind::kSpeaker, 7, 0},
      {"the speaker is silent just below silence", SignalKind::kSpeaker, -8, 0},
      {"the speaker's first level up", SignalKind::kSpeaker, 8, 16 * 256},
      {"the speaker's first level down", SignalKind::kSpeaker, -9, -16 * 256},
      {"the speaker's top", SignalKind::kSpeaker, 127, 7 * 16 * 256},
      {"the speaker's bottom", SignalKind::kSpeaker, -128, -8 * 16 * 256},
      {"a mono converter keeps a small step", SignalKind::kMono, 1, 256},
      {"a stereo converter keeps the bottom", SignalKind::kStereo, -128, -128 * 256},
      {"no device is silent", SignalKind::kNone, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ShapeSample(c.kind, c.sample), c.output);
  }
}

TEST(OutputDeviceTest, NumbersThatAreNoDeviceHaveNoNameAndNoSound) {
  // A braced list needs a single element type, hence the int{} around the reserved device.
  for (const int device : {-1, int{kDeviceReserved}, kDeviceSlots, 255}) {
    SCOPED_TRACE(device);
    EXPECT_EQ(DeviceInfo(device).kind, SignalKind::kNone);
    EXPECT_TRUE(DeviceInfo(device).name.empty());
  }
}

}  // namespace
}  // namespace tl2::testing
