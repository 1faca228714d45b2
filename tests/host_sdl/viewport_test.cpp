/*
 * Checks, through tables of cases, how the SDL host picks a window scale, centres the 800 by 600
 * picture in a window or screen, and maps points between window and picture. Each row pairs inputs
 * with the expected result, and the last test checks that a rectangle mapped to the window maps
 * back unchanged.
 */
#include "host/sdl/viewport.h"

#include <gtest/gtest.h>

#include <utility>

namespace pendrelo::host::sdl {
namespace {

TEST(ChooseScale, DoublesOnLargeDesktopsAndHonoursTheEnvironment) {
  struct Case {
    int w, h;
    const char* env;
    int scale;
  };
  // Read the rows by pairs: 1700x1300 doubles but 1699 or 1299 does not; an environment "8" on
  // 3840x2160 gives 3, "2x" gives 2, while "0", "-2" and "" fall back to the size rule.
  const Case cases[] = {
      {1920, 1080, nullptr, 1}, {1700, 1300, nullptr, 2}, {1699, 1300, nullptr, 1},
      {1700, 1299, nullptr, 1}, {3840, 2100, nullptr, 2}, {1920, 1080, "3", 1},
      {3840, 2100, "1", 1},     {1920, 1080, "", 1},      {1920, 1080, "0", 1},
      {1920, 1080, "9", 1},     {3840, 2100, "2x", 2},    {1920, 1080, "-2", 1},
      {0, 0, nullptr, 1},       {3840, 2160, "3", 3},     {3840, 2160, "8", 3},
      {0, 0, "4", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseScale(c.w, c.h, c.env), c.scale)
        << c.w << "x" << c.h << " env " << (c.env ? c.env : "(none)");
  }
}

TEST(FitViewport, CentresAtTheLargestScaleThatFits) {
  struct Case {
    int w, h, wanted;
    Viewport expected;
  };
  // Worked case: 1920x1080 fits only scale 1, so x = (1920 - 800) / 2 = 560 and y = (1080 - 600) /
  // 2 = 240; a 640x480 output gives negative offsets.
  const Case cases[] = {
      {800, 600, 1, {1, 0, 0}},       {1600, 1200, 2, {2, 0, 0}},    {1920, 1080, 8, {1, 560, 240}},
      {3840, 2160, 8, {3, 720, 180}}, {2000, 1300, 2, {2, 200, 50}}, {1000, 700, 2, {1, 100, 50}},
      {640, 480, 1, {1, -80, -60}},
  };
  for (const Case& c : cases) {
    Viewport v = fitViewport(c.w, c.h, c.wanted);
    EXPECT_EQ(v.scale, c.expected.scale) << c.w << "x" << c.h;
    EXPECT_EQ(v.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.expected.y) << c.w << "x" << c.h;
  }
}

TEST(FitViewport, MakesRoomForTheMenuStripAboveThePicture) {
  Viewport v = fitViewport(1600, 1240, 2, 20);
  EXPECT_EQ(v.scale, 2);
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(v.top, 20);
  // At scale 1 the strip and picture take 620 rows, so y = (1200 - 620) / 2 = 290 and the
  // picture's first row lies 20 rows lower.
  v = fitViewport(1600, 1200, 2, 20);  // 2 x 620 rows do not fit
  EXPECT_EQ(v.scale, 1);
  EXPECT_EQ(v.x, 400);
  EXPECT_EQ(v.y, 290);
  EXPECT_EQ(toPictureY(v, 290 + 20), 0);
  EXPECT_EQ(toCanvasY(v, 290), 0);
}

TEST(DensityScale, RoundsTheDisplaysDensityToWholeSteps) {
  const std::pair<float, int> cases[] = {{0, 1},   {96, 1},  {120, 1}, {144, 1},
                                         {168, 2}, {192, 2}, {288, 3}, {2000, kMaxScale}};
  for (const auto& [dpi, scale] : cases) EXPECT_EQ(densityScale(dpi), scale) << dpi;
}

TEST(ToPicture, DividesByTheScaleRoundingDown) {
  // Scale 3 with the origin at (30, 6): division rounds toward minus infinity, so x 29 gives -1,
  // not the 0 that truncation would give.
  const Viewport v{3, 30, 6};
  EXPECT_EQ(toPictureX(v, 30), 0);
  EXPECT_EQ(toPictureX(v, 32), 0);
  EXPECT_EQ(toPictureX(v, 33), 1);
  EXPECT_EQ(toPictureX(v, 29), -1);
  EXPECT_EQ(toPictureX(v, 27), -1);
  EXPECT_EQ(toPictureX(v, 26), -2);
  EXPECT_EQ(toPictureY(v, 6 + 3 * 599 + 2), 599);
}

// The input method's place: a picture rectangle in window points maps back to the same
// picture pixels, with a menu strip above and on a HiDPI desktop alike.
TEST(ToWindowRect, MapsBackToThePicturesPixels) {
  const Viewport views[] = {{1, 0, 0, 0, 1}, {3, 30, 6, 20, 1}, {4, 100, 40, 20, 2}};
  const Rect caret{136, 306, 139, 330};
  for (const Viewport& v : views) {
    const Rect w = toWindowRect(v, caret);
    EXPECT_EQ(toPictureX(v, w.left), caret.left) << v.scale;
    EXPECT_EQ(toPictureY(v, w.top), caret.top) << v.scale;
    EXPECT_EQ(toPictureX(v, w.right), caret.right) << v.scale;
    EXPECT_EQ(toPictureY(v, w.bottom), caret.bottom) << v.scale;
  }
}

}  // namespace
}  // namespace pendrelo::host::sdl
