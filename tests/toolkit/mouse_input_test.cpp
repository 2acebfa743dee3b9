/*
 * Checks the mouse code at two levels: the event handler called directly with chosen event bits,
 * and the full chain in which a simulated host moves or clicks the mouse, the driver calls the
 * installed handler, and the handler writes MouseState in the global records. Each test that
 * installs the handler runs DetectMouse before InstallMouse. The parameterised part repeats the
 * operations on machines whose mouse cannot be used and expects the driver and the mouse state to
 * stay untouched.
 */
#include "toolkit/mouse_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/records.h"
#include "support/test_machine.h"

namespace tl2 {
namespace {

using pc::kMouseLeftPressed;
using pc::kMouseLeftReleased;
using pc::kMouseMoved;

MouseState& State() {
  return Records().mouseState;
}

// When one call carries both bits, the press has to be applied first: a press zeroes leftReleased,
// so the opposite order would end with that flag at 0 instead of 1.
TEST(MouseEventHandlerTest, FlagsFollowTheEventsInOrder) {
  struct Case {
    const char* name;
    MouseState before;
    std::vector<uint16_t> events;
    uint8_t leftPressed, leftReleased;
    uint16_t mouseMoved;
  };
  const Case cases[] = {
      {"a press clears a release left over", {0, 0, 0, 1, 0}, {kMouseLeftPressed}, 1, 0, 0},
      {"press and release before anyone looks",
       {},
       {kMouseLeftPressed, kMouseLeftReleased},
       1,
       1,
       0},
      {"both bits in one call", {}, {kMouseLeftPressed | kMouseLeftReleased}, 1, 1, 0},
      {"a release leaves a pending press", {0, 0, 1, 0, 0}, {kMouseLeftReleased}, 1, 1, 0},
      {"movement stays noted", {}, {kMouseMoved, 0, kMouseLeftReleased}, 0, 1, 1},
      {"nothing clears a flag by itself", {0, 0, 1, 1, 1}, {kMouseMoved}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    ResetRecords();
    State() = c.before;
    uint16_t x = 10;
    // Each call gets a new x. With two events the handler sees 10 and 11, x ends at 12 and mouseX
    // must be 11: the last call sets the position even if it reports a button and no movement.
    for (const uint16_t events : c.events) MouseEventHandler(events, 0, x++, 7);
    EXPECT_EQ(State().leftPressed, c.leftPressed) << c.name;
    EXPECT_EQ(State().leftReleased, c.leftReleased) << c.name;
    EXPECT_EQ(State().mouseMoved, c.mouseMoved) << c.name;
    EXPECT_EQ(State().mouseX, x - 1) << c.name;
    EXPECT_EQ(State().mouseY, 7) << c.name;
  }
}

class MouseInputTest : public testing::MachineTest {
 protected:
  pc::MouseDriver& driver() { return machine().mouse; }
  void Install() {
    DetectMouse();
    InstallMouse();
  }
};

TEST_F(MouseInputTest, InstallTakesOverTheDriverWithLimitsAndShape) {
  Install();
  EXPECT_EQ(Records().mouse.mouseAbsent, 0u);
  EXPECT_TRUE(driver().HandlerInstalled());
  EXPECT_TRUE(driver().PointerVisible());
  EXPECT_EQ(driver().Shape().screenMask, PointerMouse.screenMask);
  EXPECT_EQ(driver().Shape().pointerMask, PointerMouse.pointerMask);
  // The host asks for a point beyond both limits. The driver stops at 623 and 463, 16 short of
  // column 639 and row 479, and the handler must receive these limited values.
  driver().HostMoveTo(700, 600);
  EXPECT_EQ(driver().X(), kPointerMaxX);
  EXPECT_EQ(driver().Y(), kPointerMaxY);
  EXPECT_EQ(State().mouseX, 623);
  EXPECT_EQ(State().mouseY, 463);
  EXPECT_EQ(State().mouseMoved, 1);
  SetPointerPosition(1000, 1000);
  EXPECT_EQ(driver().X(), 623);
  EXPECT_EQ(driver().Y(), 463);
}

TEST_F(MouseInputTest, HostButtonsReachTheRecord) {
  Install();
  driver().HostMoveTo(100, 50);
  driver().HostButton(true, true);
  driver().HostButton(true, false);
  EXPECT_EQ(State().leftPressed, 1);
  EXPECT_EQ(State().leftReleased, 1);
  driver().HostButton(false, true);  // the right button is not asked for
  // Both flags are still 1 from the left click and nothing clears them by itself, so without this
  // the checks after the right button's release would see the old click.
  State() = MouseState{};
  driver().HostButton(false, false);
  EXPECT_EQ(State().leftPressed, 0);
  EXPECT_EQ(State().leftReleased, 0);
}

TEST_F(MouseInputTest, ToggleTwiceSetsTheSameShapeAgain) {
  Install();
  TogglePointerShape();
  EXPECT_EQ(Records().mouse.pointerShape, kPointerArrowShape);
  EXPECT_EQ(driver().Shape().screenMask, PointerArrow.screenMask);
  TogglePointerShape();
  EXPECT_EQ(Records().mouse.pointerShape, kPointerMouseShape);
  EXPECT_EQ(driver().Shape().pointerMask, PointerMouse.pointerMask);
  EXPECT_EQ(driver().Shape().hotX, 0);
  EXPECT_EQ(driver().Shape().hotY, 0);
}

TEST_F(MouseInputTest, RestoreGivesTheDriverBackWithoutTheHandler) {
  Install();
  RestoreMouse();
  EXPECT_FALSE(driver().HandlerInstalled());
  EXPECT_EQ(driver().MaxX(), 639);
  driver().HostMoveTo(20, 20);
  EXPECT_EQ(State().mouseMoved, 0);
  RestoreMouse();  // a second way out finds nothing to restore
  EXPECT_FALSE(driver().HandlerInstalled());
}

TEST_F(MouseInputTest, PointerVisibilityFollowsShowAndHide) {
  Install();
  HidePointer();
  EXPECT_FALSE(driver().PointerVisible());
  // Shows must not add up: after two of them a single hide has to be enough.
  ShowPointer();
  ShowPointer();
  EXPECT_TRUE(driver().PointerVisible());
  HidePointer();
  EXPECT_FALSE(driver().PointerVisible());
}

// mouseAbsent is what DetectMouse must leave in the records. It is 0 for the driver with the large
// state, so that field alone does not tell whether InstallMouse took the driver over.
struct UnusableMouse {
  pc::MachineOptions options;
  uint32_t mouseAbsent;
};

class UnusableMouseTest : public ::testing::TestWithParam<UnusableMouse> {};

TEST_P(UnusableMouseTest, EveryOperationDoesNothing) {
  ResetRecords();
  testing::TestMachine pc(GetParam().options);
  pc::MouseDriver& driver = pc.machine().mouse;
  DetectMouse();
  InstallMouse();
  ShowPointer();
  TogglePointerShape();
  SetPointerPosition(3, 4);
  EXPECT_EQ(Records().mouse.mouseAbsent, GetParam().mouseAbsent);
  EXPECT_FALSE(driver.HandlerInstalled());
  EXPECT_FALSE(driver.PointerVisible());
  EXPECT_EQ(driver.MaxX(), 639);
  EXPECT_EQ(Records().mouse.pointerShape, kPointerMouseShape);
  driver.HostMoveTo(30, 40);
  driver.HostButton(true, true);
  EXPECT_EQ(State().mouseX, 0);
  EXPECT_EQ(State().leftPressed, 0);
  RestoreMouse();
}

pc::MachineOptions WithoutMouse() {
  pc::MachineOptions o;
  o.hasMouse = false;
  return o;
}
pc::MachineOptions WithLargeState() {
  pc::MachineOptions o;
  o.mouseStateSize = 500;
  return o;
}

INSTANTIATE_TEST_SUITE_P(Drivers, UnusableMouseTest,
                         ::testing::Values(UnusableMouse{WithoutMouse(), 1},
                                           UnusableMouse{WithLargeState(), 0}),
                         [](const ::testing::TestParamInfo<UnusableMouse>& param) {
                           // GoogleTest needs a different name for each parameter; a further case
                           // with the same mouseAbsent would collide with one of these.
                           return std::string(param.param.mouseAbsent ? "NoMouse" : "LargeState");
                         });

}  // namespace
}  // namespace tl2
