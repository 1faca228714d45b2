// Placement by position codes, motion durations and the progress of the four motion curves.
#include <gtest/gtest.h>

#include "stage/stage_slot.h"

namespace pendrelo {
namespace {

TEST(PositionCodes, EveryGroupPlacesAsItsTableRow) {
  // A 200 x 300 picture: w / 2 = 100, h = 300.
  struct Case {
    int code;
    int32_t x, y;
  } cases[] = {
      {0, 100, 300},    {7, 100, 600},     {14, 100, -300},   // W/4 - w/2
      {1, 300, 300},    {8, 300, 600},     {15, 300, -300},   // centred
      {2, 500, 300},    {9, 500, 600},     {16, 500, -300},   // 3W/4 - w/2
      {3, 0, 300},      {10, 0, 600},      {17, 0, -300},     // left edge
      {4, 600, 300},    {11, 600, 600},    {18, 600, -300},   // right edge
      {5, -200, 300},   {12, -200, 600},   {19, -200, -300},  // just outside left
      {6, 800, 300},    {13, 800, 600},    {20, 800, -300},   // just outside right
      {21, -100, 300},  {25, 300, 300},    {29, 700, 300},    // centres 0 … 800 on the bottom
      {30, -100, 600},  {38, 700, 600},                       // … below the screen
      {39, -100, -300}, {47, 700, -300},                      // … above it
      {48, 300, -300},  {1000, 300, -300},                    // beyond the table: centred, above
      {-1, 300, 300},   {-40, 300, 300},                      // negative: as code 1
  };
  for (const Case& c : cases) {
    Point p = positionForCode(c.code, 200, 300);
    EXPECT_EQ(p.x, c.x) << "code " << c.code;
    EXPECT_EQ(p.y, c.y) << "code " << c.code;
  }
  // Halves are integer divisions: a 301-pixel picture centred by code 1 starts at 249.
  EXPECT_EQ(positionForCode(1, 301, 10).x, 249);
  EXPECT_EQ(positionForCode(1, 300, 500).x, 250);
  EXPECT_EQ(positionForCode(1, 300, 500).y, 100);
}

TEST(MotionTimes, DurationsAndBlurInClampToTheirTables) {
  int speeds[] = {-5, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12};
  int ms[] = {10, 10, 20, 30, 50, 100, 250, 500, 1000, 1500, 2000, 2000};
  for (size_t k = 0; k < std::size(speeds); ++k) EXPECT_EQ(motionDurationMs(speeds[k]), ms[k]);
  int fades[] = {0, 1, 2, 3, 4, 5, 6, 7};
  int blur[] = {700, 700, 1000, 1500, 2000, 3000, 4000, 4000};
  for (size_t k = 0; k < std::size(fades); ++k) EXPECT_EQ(blurInDurationMs(fades[k]), blur[k]);
}

TEST(MotionCurves, ProgressMatchesTruncatedCosinesOfWholeDegrees) {
  // Worked by hand from cos tables; D = 2000 ms.
  struct Case {
    int curve;
    int64_t elapsed;
    int progress;
  } cases[] = {
      // quarter: a = 22 degrees (curves 1, 3), 45 (curve 2)
      {1, 500, 73},   // 1000 - trunc(0.92718 * 1000)
      {2, 500, 147},  // 500 - trunc(0.70711 * 500)
      {3, 500, 374},  // trunc(cos 68 = 0.37461 * 1000)
      {0, 500, 250},
      {4, 500, 250},
      {-1, 500, 250},
      // half: a = 45 / 90
      {1, 1000, 293},  // 1000 - 707
      {2, 1000, 500},  // cos 90 is a hair above 0: truncated to 0
      {3, 1000, 707},
      // start
      {1, 0, 0},
      {2, 0, 0},
      {3, 0, 0},
      {0, 0, 0},
      // just before the end: a = 89 / 179
      {1, 1999, 983},  // 1000 - trunc(0.017452 * 1000)
      {2, 1999, 999},  // 500 + trunc(0.99985 * 500) = 500 + 499
      {3, 1999, 999},  // trunc(cos 1 = 0.99985 * 1000)
      {0, 1999, 999},
  };
  for (const Case& c : cases)
    EXPECT_EQ(motionProgress(c.curve, c.elapsed, 2000), c.progress)
        << "curve " << c.curve << " at " << c.elapsed;
}

}  // namespace
}  // namespace pendrelo
