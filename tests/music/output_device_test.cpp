#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/module_player.h"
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

using ModulePlayerDeviceListTest = PlayerTest;

TEST_F(ModulePlayerDeviceListTest, ListsEveryDeviceButTheReservedOneByItsLetter) {
  Press("a");
  ASSERT_EQ(Choose(), kDeviceSpeaker);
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

TEST_F(ModulePlayerDeviceListTest, WithoutSoundOnlyNoSoundIsListed) {
  TestMachine silent(SoundOptions(false));
  Press("p");
  ASSERT_EQ(Choose(), kDeviceNone);
  const std::vector<std::string> expected = {"p.    No sound", "Select an output device : p"};
  EXPECT_EQ(ScreenLines(), expected);
  ShutDownPlayer();
}

TEST_F(ModulePlayerDeviceListTest, TakesOnlyTheLowerCaseLetterOfAListedDevice) {
  struct Case {
    const char* why;
    bool sound;
    std::string keys;
    uint16_t device;
  };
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
    ShutDownPlayer();
    Press(c.keys);
    EXPECT_EQ(Choose(), c.device);
    EXPECT_FALSE(pc.machine().keyboard.Available()) << "reads no key after the choice";
  }
}

TEST_F(ModulePlayerDeviceListTest, AKeyWithoutACharacterIsDroppedWhole) {
  // Alt+F9 arrives as 0 and then its scan code 70h, which is also the character 'p'.
  pc::Keyboard& keyboard = pc::CurrentMachine().keyboard;
  keyboard.Push(pc::KeystrokeFor(pc::Key::kF1));
  keyboard.Push(0x7000);  // Alt+F9
  Press("c");
  EXPECT_EQ(Choose(), 2);
}

}  // namespace
}  // namespace tl2::testing
