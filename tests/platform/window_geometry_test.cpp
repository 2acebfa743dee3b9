#include "platform/sdl/window_geometry.h"

#include <gtest/gtest.h>

namespace {

using pc::PixelRect;
using pc::ScaleFactors;

struct RectCase {
  int width, height;
  PixelRect expected;
};

TEST(WindowGeometry, PictureIsTheLargestCentredFourThreeRectangle) {
  const RectCase kTable[] = {
      {960, 720, {0, 0, 960, 720}},        // the default window: no bars
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
      {1003, 750, {1, 0, 1000, 750}},      // an odd pixel left over goes to one side
      {640, 481, {0, 0, 640, 480}},
      {1, 1, {0, 0, 1, 0}},
      {0, 720, {}},
      {-5, 100, {}},
      {100000, 100000, {0, 12500, 100000, 75000}},
  };
  for (const RectCase& row : kTable) {
    EXPECT_EQ(pc::PictureRect(row.width, row.height), row.expected)
        << row.width << "x" << row.height;
  }
}

struct ScaleCase {
  int frameW, frameH, rectW, rectH;
  ScaleFactors expected;
};

TEST(WindowGeometry, FramesAreEnlargedByWholePixelsToTheFinalSizeOrJustAbove) {
  const ScaleCase kTable[] = {
      {640, 480, 960, 720, {2, 2}},   {640, 480, 1280, 960, {2, 2}},
      {640, 480, 1440, 1080, {3, 3}}, {640, 400, 1440, 1080, {3, 3}},  // text: taller pixels
      {320, 200, 960, 720, {3, 4}},   {320, 200, 1440, 1080, {5, 6}},
      {640, 480, 320, 240, {1, 1}},  // smaller than the frame: at least 1
      {0, 480, 960, 720, {1, 1}},
  };
  for (const ScaleCase& row : kTable) {
    EXPECT_EQ(pc::PrescaleFactors(row.frameW, row.frameH, row.rectW, row.rectH), row.expected)
        << row.frameW << "x" << row.frameH << " in " << row.rectW << "x" << row.rectH;
  }
}

TEST(WindowGeometry, WindowEdgesAndBarsMapToTheDriversLimits) {
  const PixelRect rect = pc::PictureRect(1920, 1080);  // picture from x 240 to 1679
  auto driverX = [&](int x) {
    return pc::CoordinateAt(pc::FractionAcross(x, rect.x, rect.w), 640);
  };
  EXPECT_EQ(driverX(240), 0);
  EXPECT_EQ(driverX(1679), 639);
  EXPECT_EQ(driverX(0), 0);       // in the left bar
  EXPECT_EQ(driverX(1919), 639);  // in the right bar
  EXPECT_EQ(driverX(-50), 0);     // outside the window while a button is held
  EXPECT_EQ(driverX(5000), 639);
  EXPECT_EQ(driverX(960), 320);  // the middle
  // The text mode's driver screen is 640×200: the same window row lands proportionally.
  auto driverY = [&](int y, int extent) {
    return pc::CoordinateAt(pc::FractionAcross(y, rect.y, rect.h), extent);
  };
  EXPECT_EQ(driverY(540, 480), 240);
  EXPECT_EQ(driverY(540, 200), 100);
  EXPECT_EQ(driverY(1079, 200), 199);
}

TEST(WindowGeometry, ProgramPositionsSurviveTheRoundTripThroughTheWindow) {
  // Where the program puts the pointer, the window puts the host's pointer; the motion that comes
  // back from there must name the same driver position whenever the window has a pixel for each.
  for (const auto& [width, height] : {std::pair{960, 720}, {640, 480}, {2000, 1500}, {1366, 768}}) {
    const PixelRect rect = pc::PictureRect(width, height);
    for (int x = 0; x < 640; ++x) {
      const int wx = pc::WindowPositionAt(pc::FractionOfCoordinate(x, 640), rect.x, rect.w);
      ASSERT_EQ(pc::CoordinateAt(pc::FractionAcross(wx, rect.x, rect.w), 640), x)
          << width << "x" << height << " x=" << x;
    }
    for (int y = 0; y < 480; ++y) {
      const int wy = pc::WindowPositionAt(pc::FractionOfCoordinate(y, 480), rect.y, rect.h);
      ASSERT_EQ(pc::CoordinateAt(pc::FractionAcross(wy, rect.y, rect.h), 480), y)
          << width << "x" << height << " y=" << y;
    }
  }
}

TEST(WindowGeometry, DegenerateExtentsGiveZeroNotADivisionByZero) {
  EXPECT_EQ(pc::FractionAcross(10, 0, 0), 0.0);
  EXPECT_EQ(pc::CoordinateAt(0.5, 0), 0);
  EXPECT_EQ(pc::FractionOfCoordinate(3, 0), 0.0);
  EXPECT_EQ(pc::CoordinateAt(-1.0, 640), 0);
  EXPECT_EQ(pc::CoordinateAt(2.0, 640), 639);
}

}  // namespace
