/*
 * Exercises the mouse driver from both sides: the program's calls, with the function number in ax,
 * and the host's reports of movement and buttons. Results are read from the returned registers,
 * from the driver's state and from the events its handler receives. The handler is a plain
 * function, so events go to one global list that has to be emptied before each test. Many cases
 * start with function 0x00, which centres and hides the pointer, restores the limits and removes
 * the handler.
 */
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct Event {
  // The fields follow the order of the handler's arguments, so Record can fill them by position.
  uint16_t events, buttons, x, y;
  bool operator==(const Event&) const = default;
};

// The driver calls a plain function, as it would a far procedure: events go to a global list.
std::vector<Event> gEvents;
void Record(uint16_t events, uint16_t buttons, uint16_t x, uint16_t y) {
  gEvents.push_back({events, buttons, x, y});
}
// Records nothing, so an event in the list can only have come through Record.
void Other(uint16_t, uint16_t, uint16_t, uint16_t) {}

class MouseDriverTest : public ::testing::Test {
 protected:
  // The list outlives each fixture, so events from an earlier test would otherwise be counted
  // here.
  MouseDriverTest() { gEvents.clear(); }

  // The driver answers in the same registers it was called with, so the changed set is returned.
  // Registers not passed go in as zero.
  pc::MouseRegs Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::MouseRegs regs;
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    driver_.Int33(regs);
    return regs;
  }
  // Function 0x14 exchanges handlers: what comes back is the one installed before, or null if
  // there was none.
  pc::MouseHandler Install(uint16_t mask, pc::MouseHandler handler = Record) {
    pc::MouseRegs regs;
    regs.ax = 0x14;
    regs.cx = mask;
    regs.handler = handler;
    driver_.Int33(regs);
    return regs.handler;
  }
  // For the functions that take a pointer in esdx: the shape in 0x09, the save in 0x16 and the
  // restore in 0x17.
  void CallWithBuffer(uint16_t ax, void* buffer, uint16_t bx = 0, uint16_t cx = 0) {
    pc::MouseRegs regs;
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.esdx = buffer;
    driver_.Int33(regs);
  }

  pc::MouseDriver driver_;
};

TEST_F(MouseDriverTest, ResetReportsTheDriverAndItsDefaults) {
  // This size gives the values expected below: the centre at 320,100 and the limits 639 and 199.
  // The handler and the show call that follow give the reset something to undo.
  driver_.SetVirtualScreen(640, 200);
  Install(0x07);
  Call(0x01);
  const pc::MouseRegs regs = Call(0x00);
  EXPECT_EQ(regs.ax, 0xFFFF);
  EXPECT_EQ(regs.bx, 2);
  EXPECT_FALSE(driver_.PointerVisible());
  EXPECT_EQ(driver_.Visibility(), -1);
  EXPECT_EQ(driver_.X(), 320);
  EXPECT_EQ(driver_.Y(), 100);
  EXPECT_EQ(driver_.MaxX(), 639);
  EXPECT_EQ(driver_.MaxY(), 199);
  EXPECT_FALSE(driver_.HandlerInstalled());
  EXPECT_EQ(driver_.Shape().screenMask[0], 0x3FFF);
  EXPECT_EQ(driver_.Shape().pointerMask[8], 0x7F80);
  EXPECT_EQ(driver_.Shape().hotX, 0);
}

TEST_F(MouseDriverTest, ShowNeverRaisesTheCounterAboveVisible) {
  Call(0x00);
  Call(0x01);
  Call(0x01);
  Call(0x01);
  // Reset leaves the counter at -1 and the three shows stop at 0. Were it to rise to 2, the single
  // hide below would leave the pointer visible.
  EXPECT_EQ(driver_.Visibility(), 0);
  Call(0x02);
  EXPECT_FALSE(driver_.PointerVisible());
  // The second hide takes the counter to -2, so one show brings it only to -1, which is still
  // hidden.
  Call(0x02);
  Call(0x01);
  EXPECT_FALSE(driver_.PointerVisible()) << "two hides need two shows";
  Call(0x01);
  EXPECT_TRUE(driver_.PointerVisible());
}

TEST_F(MouseDriverTest, LimitsHoldThePointer) {
  Call(0x00);
  Call(0x07, 0, 623, 0);  // given the wrong way round: taken as 0..623
  Call(0x08, 0, 0, 463);
  EXPECT_EQ(driver_.MinX(), 0);
  EXPECT_EQ(driver_.MaxX(), 623);
  // Host positions are clamped at both ends, negative ones included.
  driver_.HostMoveTo(5000, 5000);
  EXPECT_EQ(driver_.X(), 623);
  EXPECT_EQ(driver_.Y(), 463);
  driver_.HostMoveTo(-20, -20);
  EXPECT_EQ(driver_.X(), 0);
  EXPECT_EQ(driver_.Y(), 0);
  // The program's own set-position call obeys the limits as well: 639,479 becomes 623,463.
  Call(0x04, 0, 639, 479);
  EXPECT_EQ(Call(0x03).cx, 623);
  EXPECT_EQ(Call(0x03).dx, 463);
}

TEST_F(MouseDriverTest, NarrowerLimitsPullThePointerInAtOnce) {
  Call(0x00);
  Call(0x04, 0, 600, 400);
  // No movement follows. Setting the limits alone must bring 600,400 to the nearest allowed point,
  // 200,20.
  Call(0x07, 0, 100, 200);
  Call(0x08, 0, 10, 20);
  EXPECT_EQ(driver_.X(), 200);
  EXPECT_EQ(driver_.Y(), 20);
}

TEST_F(MouseDriverTest, HandlerGetsMovesPressesAndReleases) {
  Call(0x00);
  Install(pc::kMouseMoved | pc::kMouseLeftPressed | pc::kMouseLeftReleased);
  driver_.HostMoveTo(10, 20);
  driver_.HostMoveTo(10, 20);  // no change: no call
  driver_.HostButton(true, true);
  driver_.HostButton(true, false);
  // The second field is the button state after the change: 1 while the left button is down, 0 once
  // it is up.
  const std::vector<Event> expected = {
      {pc::kMouseMoved, 0, 10, 20},
      {pc::kMouseLeftPressed, 1, 10, 20},
      {pc::kMouseLeftReleased, 0, 10, 20},
  };
  EXPECT_EQ(gEvents, expected);
}

TEST_F(MouseDriverTest, MaskFiltersEvents) {
  Call(0x00);
  Install(pc::kMouseLeftPressed);
  driver_.HostMoveTo(50, 60);
  // The mask only holds back the call; the button is still tracked, so the left press below
  // reports both buttons as 3.
  driver_.HostButton(false, true);  // right press: not asked for
  driver_.HostButton(true, true);
  driver_.HostButton(true, false);
  const std::vector<Event> expected = {{pc::kMouseLeftPressed, 3, 50, 60}};
  EXPECT_EQ(gEvents, expected);
  // The left button is up again and the right one still down, which leaves 2.
  EXPECT_EQ(Call(0x03).bx, 2);
}

TEST_F(MouseDriverTest, SetPositionDoesNotCallTheHandler) {
  Call(0x00);
  Install(0x1F);
  Call(0x04, 0, 100, 150);
  // Handlers hear of the host's movements, not of positions that the program sets itself.
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(driver_.X(), 100);
  EXPECT_EQ(driver_.Y(), 150);
}

TEST_F(MouseDriverTest, SwapReturnsTheOldHandlerAndMask) {
  Call(0x00);
  EXPECT_EQ(Install(0x07, Record), nullptr);
  // Written out because Install returns only the handler, and the old mask comes back in cx.
  pc::MouseRegs regs;
  regs.ax = 0x14;
  regs.cx = 0x01;
  regs.handler = Other;
  driver_.Int33(regs);
  EXPECT_EQ(regs.handler, &Record);
  EXPECT_EQ(regs.cx, 0x07);
  driver_.HostMoveTo(1, 1);
  EXPECT_TRUE(gEvents.empty()) << "the old handler is no longer called";
}

TEST_F(MouseDriverTest, GraphicsPointerTakesMasksAndHotSpot) {
  Call(0x00);
  std::array<uint16_t, 32> words{};
  // Each word has its own value, so a shifted or swapped half would show. Words 0 to 15 are the
  // screen mask and 16 to 31 the pointer mask, which therefore starts at 0x1010.
  for (int i = 0; i < 32; ++i) words[i] = static_cast<uint16_t>(0x1000 + i);
  const uint64_t before = driver_.Generation();
  CallWithBuffer(0x09, words.data(), 3, 4);
  EXPECT_EQ(driver_.Shape().screenMask[0], 0x1000);
  EXPECT_EQ(driver_.Shape().screenMask[15], 0x100F);
  EXPECT_EQ(driver_.Shape().pointerMask[0], 0x1010);
  EXPECT_EQ(driver_.Shape().pointerMask[15], 0x101F);
  EXPECT_EQ(driver_.Shape().hotX, 3);
  EXPECT_EQ(driver_.Shape().hotY, 4);
  EXPECT_GT(driver_.Generation(), before);
}

TEST_F(MouseDriverTest, SaveAndRestoreRoundTripTheWholeState) {
  Call(0x00);
  // The driver states in bx how many bytes it needs, and the caller supplies a buffer of that size
  // for the save and the restore.
  const uint16_t size = Call(0x15).bx;
  ASSERT_GE(size, 1);
  std::vector<uint8_t> saved(size);
  CallWithBuffer(0x16, saved.data());

  // The program changes everything, then puts the driver back.
  Install(0x07);
  Call(0x07, 0, 0, 623);
  Call(0x08, 0, 0, 463);
  Call(0x01);
  Call(0x04, 0, 5, 6);
  std::array<uint16_t, 32> words{};
  CallWithBuffer(0x09, words.data(), 1, 1);
  CallWithBuffer(0x17, saved.data());

  // The expected values are those of the reset at the top, when the state was saved, not those the
  // program set later.
  EXPECT_FALSE(driver_.HandlerInstalled());
  EXPECT_EQ(driver_.Visibility(), -1);
  EXPECT_EQ(driver_.X(), 320);
  EXPECT_EQ(driver_.Y(), 240);
  EXPECT_EQ(driver_.MaxX(), 639);
  EXPECT_EQ(driver_.MaxY(), 479);
  EXPECT_EQ(driver_.Shape().screenMask[0], 0x3FFF);
  EXPECT_EQ(driver_.Shape().hotX, 0);
  driver_.HostMoveTo(1, 1);
  EXPECT_TRUE(gEvents.empty());
}

TEST_F(MouseDriverTest, SaveKeepsTheHandler) {
  Call(0x00);
  Install(pc::kMouseMoved);
  std::vector<uint8_t> saved(Call(0x15).bx);
  CallWithBuffer(0x16, saved.data());
  // An empty mask with a null handler uninstalls it, so the event below can come only from the
  // restored one.
  Install(0, nullptr);
  CallWithBuffer(0x17, saved.data());
  driver_.HostMoveTo(7, 8);
  ASSERT_EQ(gEvents.size(), 1u);
  EXPECT_EQ(gEvents[0], (Event{pc::kMouseMoved, 0, 7, 8}));
}

TEST_F(MouseDriverTest, RestoreRefusesABufferItDidNotWrite) {
  Call(0x00);
  Call(0x04, 0, 11, 12);
  std::vector<uint8_t> saved(Call(0x15).bx);
  CallWithBuffer(0x16, saved.data());
  // Each buffer has the right size but the wrong content. A refused restore leaves the pointer at
  // 99,98; an accepted one could move it.
  for (const uint8_t fill : {0x00, 0xFF, 0x5A}) {
    std::vector<uint8_t> junk(saved.size(), fill);
    Call(0x04, 0, 99, 98);
    CallWithBuffer(0x17, junk.data());
    EXPECT_EQ(driver_.X(), 99);
    EXPECT_EQ(driver_.Y(), 98);
  }
  // One changed byte is enough to refuse it.
  saved[10] ^= 0x01;
  CallWithBuffer(0x17, saved.data());
  // Accepting the altered buffer would have brought back 11, the position at the time of the save.
  EXPECT_EQ(driver_.X(), 99);
}

TEST(MouseDriverAbsent, DoesNothing) {
  gEvents.clear();
  // Passing false builds a driver that acts as if it were not there.
  pc::MouseDriver driver(false);
  pc::MouseRegs regs;
  driver.Int33(regs);
  // A present driver answers the reset with 0xFFFF; here ax stays 0, which is how a program can
  // tell.
  EXPECT_EQ(regs.ax, 0);
  regs = {};
  regs.ax = 0x14;
  regs.cx = 0x07;
  regs.handler = Record;
  driver.Int33(regs);
  regs = {};
  regs.ax = 0x01;
  driver.Int33(regs);
  driver.HostMoveTo(10, 10);
  driver.HostButton(true, true);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_FALSE(driver.PointerVisible());
  EXPECT_FALSE(driver.HandlerInstalled());
  // The press above is not even tracked, let alone reported.
  EXPECT_EQ(driver.Buttons(), 0);
}

TEST_F(MouseDriverTest, GenerationMarksVisibleChanges) {
  Call(0x00);
  uint64_t last = driver_.Generation();
  // Each call also moves the baseline on, so a check covers only what happened since the one
  // before it.
  const auto bumped = [&] {
    const bool changed = driver_.Generation() != last;
    last = driver_.Generation();
    return changed;
  };
  Call(0x01);
  EXPECT_TRUE(bumped()) << "show";
  Call(0x02);
  EXPECT_TRUE(bumped()) << "hide";
  driver_.HostMoveTo(3, 3);
  EXPECT_TRUE(bumped()) << "move";
  driver_.HostMoveTo(3, 3);
  EXPECT_FALSE(bumped()) << "no move";
  Call(0x04, 0, 9, 9);
  EXPECT_TRUE(bumped()) << "set position";
}

TEST_F(MouseDriverTest, VirtualScreenChangeDoesNotMoveThePointer) {
  Call(0x00);
  Call(0x04, 0, 400, 300);
  // The pointer stays at y 300 although the new screen is only 200 high. The new size takes effect
  // at the next reset, which centres it at 100.
  driver_.SetVirtualScreen(640, 200);
  EXPECT_EQ(driver_.X(), 400);
  EXPECT_EQ(driver_.Y(), 300);
  Call(0x00);
  EXPECT_EQ(driver_.Y(), 100);
}

}  // namespace
