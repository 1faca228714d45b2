/*
 * Hand-worked cases for the blend helpers: lerp and mul on single 0–255 values, lerpColour on the
 * first three bytes of a four-byte colour, and over, which composites a source colour with its own
 * alpha onto a destination with its alpha. Each expected value is checked exactly, so a change in
 * rounding fails at once.
 */
#include "graphics/blend.h"

#include <gtest/gtest.h>

#include <vector>

namespace pendrelo {
namespace {

// The cases fit d + floor((s − d) × a / 256): 200, 100, 128 gives 200 − 50 = 150, and 255, 0, 1
// gives 255 − 255/256, which floors to 254.
TEST(Blend, LerpRoundsTowardsMinusInfinity) {
  struct Case {
    int d, s, a, want;
  } cases[] = {
      {0, 255, 255, 254}, {200, 100, 128, 150}, {37, 200, 0, 37},   {255, 0, 0, 255},
      {0, 255, 1, 0},     {255, 0, 1, 254},     {0, 255, 254, 253}, {255, 0, 254, 1},
      {10, 0, 255, 0},    {255, 255, 255, 255}, {1, 0, 128, 0},     {0, 1, 128, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(blend::lerp(c.d, c.s, c.a), c.want) << c.d << " " << c.s << " " << c.a;
}

TEST(Blend, LerpColourLeavesTheFourthByte) {
  uint8_t d[4] = {0, 100, 255, 77};
  const uint8_t s[4] = {255, 100, 0, 1};
  // 255 × 128 / 256 = 127.5 floors to 127 from both sides.
  blend::lerpColour(d, s, 128);
  EXPECT_EQ(std::vector<uint8_t>(d, d + 4), (std::vector<uint8_t>{127, 100, 127, 77}));
}

TEST(Blend, Multiply) {
  // 255 × 255 / 256 = 254.00…, so full times full stays one below 255.
  EXPECT_EQ(blend::mul(255, 255), 254);
  EXPECT_EQ(blend::mul(128, 2), 1);
  EXPECT_EQ(blend::mul(0, 255), 0);
  EXPECT_EQ(blend::mul(200, 128), 100);
}

TEST(Blend, OverByHand) {
  struct Case {
    uint8_t d[4], s[4];
    int dA, sA;
    uint8_t want[4];
  } cases[] = {
      // e = 65408, inv = 129; x = 12800 + 2 * 3187 = 19174 -> 150.
      {{100, 100, 100, 0}, {200, 200, 200, 0}, 255, 128, {150, 150, 150, 255}},
      {{9, 9, 9, 9}, {9, 9, 9, 9}, 0, 0, {0, 0, 0, 0}},
      // e = 65280, inv = 129; x = 1275 -> 10.
      {{50, 60, 70, 0}, {10, 20, 30, 0}, 0, 255, {10, 20, 30, 255}},
      // e = 256 makes the reciprocal -32768: channels 0.
      {{200, 200, 200, 0}, {255, 255, 255, 0}, 1, 0, {0, 0, 0, 1}},
      // e = 49152, inv = 171; x = 16320 -> 170; alpha 192.
      {{0, 0, 0, 0}, {255, 255, 255, 0}, 128, 128, {170, 170, 170, 192}},
  };
  // Both alphas zero give an all-zero pixel, not the destination colour.
  for (const Case& c : cases) {
    uint8_t out[4];
    blend::over(out, c.d, c.s, c.dA, c.sA);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(c.want, c.want + 4))
        << "dA " << c.dA << " sA " << c.sA;
  }
}

}  // namespace
}  // namespace pendrelo
