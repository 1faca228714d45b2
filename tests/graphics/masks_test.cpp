#include "graphics/masks.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/test_surface.h"

namespace pendrelo {
namespace {

using testing::OwnedSurface;

int line(const OwnedSurface& m, int x, int y) {
  return *m.at(x, y);
}
// Memory row k counts from the bottom.
int memoryRow(const OwnedSurface& m, int x, int k) {
  return *m.at(x, m.s.height - 1 - k);
}

TEST(Masks, ApproxDistance) {
  struct {
    int a, b, want;
  } cases[] = {{3, 4, 5}, {0, 7, 7}, {0, 0, 0}, {-3, 4, 5}, {7, 0, 7}, {-7, -7, 9}};
  for (auto c : cases) EXPECT_EQ(approxDistance(c.a, c.b), c.want) << c.a << "," << c.b;
}

TEST(Masks, CircleRunsFromTheCentreToTheFarthestCorner) {
  OwnedSurface m(800, 600, 1);
  fillCircleMask(m.s, Point{200, 150}, false);
  EXPECT_EQ(line(m, 200, 150), 0);
  EXPECT_EQ(line(m, 799, 599), 255);
  EXPECT_LT(line(m, 300, 150), line(m, 500, 150));
  // A centre outside the picture is limited to it; the inverted mask closes the circle.
  fillCircleMask(m.s, Point{-50, 9000}, true);
  EXPECT_EQ(line(m, 0, 599), 255);
  EXPECT_EQ(line(m, 799, 0), 0);
}

TEST(Masks, GradientVariants) {
  OwnedSurface m(800, 600, 1);
  struct {
    int variant, x, y, want;
  } cases[] = {
      {0, 0, 0, 0},       {0, 400, 9, 128},
      {0, 799, 599, 255},                  // left to right
      {1, 0, 0, 255},     {1, 799, 0, 0},  // right to left
      {4, 0, 0, 0},       {4, 799, 0, 0},
      {4, 399, 0, 255},   {4, 200, 0, 128},
      {5, 0, 0, 255},     {5, 400, 0, 0},              // middle outwards
      {3, 0, 599, 0},     {3, 0, 0, 599 * 256 / 600},  // memory rows: bottom first
      {2, 0, 599, 255},   {6, 0, 0, 0},
      {6, 0, 599, 0},     {7, 5, 300, 255 ^ 255},
  };
  for (auto c : cases) {
    fillGradientMask(m.s, c.variant);
    EXPECT_EQ(line(m, c.x, c.y), c.want) << "variant " << c.variant << " at " << c.x << "," << c.y;
  }
}

TEST(Masks, SoftGradientIsThreeEqualBytesWithBrightFirst) {
  OwnedSurface m(800, 600, 3);
  fillSoftGradientMask(m.s, 1);
  EXPECT_EQ(m.get(400, 0), (std::vector<uint8_t>{128, 128, 128}));
  fillSoftGradientMask(m.s, 0);  // left to right: bright on the left
  EXPECT_EQ(m.get(0, 7), (std::vector<uint8_t>{255, 255, 255}));
  fillSoftGradientMask(m.s, 2);  // top to bottom: memory row i has i * 256 / H
  EXPECT_EQ(*m.at(3, 0), 599 * 256 / 600);
  EXPECT_EQ(*m.at(3, 599), 0);
}

TEST(Masks, StripesFillColumnByColumnEachStripeTwoStepsLater) {
  OwnedSurface m(800, 600, 1);
  fillStripeMask(m.s, 0);  // N = 80 steps
  struct {
    int x, want;
  } cases[] = {{0, 0}, {31, 31 * 256 / 80}, {32, 2 * 256 / 80}, {799, (31 + 48) * 256 / 80}};
  for (auto c : cases) EXPECT_EQ(line(m, c.x, 300), c.want) << c.x;
  fillStripeMask(m.s, 1);
  EXPECT_EQ(line(m, 799, 0), 0);
  fillStripeMask(m.s, 2);  // bands of 24 lines from the top, N = 72
  EXPECT_EQ(line(m, 5, 0), 0);
  EXPECT_EQ(line(m, 5, 23), 23 * 256 / 72);
  EXPECT_EQ(line(m, 5, 24), 2 * 256 / 72);
  fillStripeMask(m.s, 4);  // from both edges over half the width: N = 2 * 12 + 30
  EXPECT_EQ(line(m, 799, 0), 0);
  EXPECT_EQ(line(m, 31, 0), 31 * 256 / 54);
}

TEST(Masks, PatternGroupsAndRows) {
  OwnedSurface m(800, 8, 1);
  fillPatternMask(m.s, 1);  // A(256 i, 128), q(t) = t / 400
  std::vector<int> group2 = {255 - 512 / 400, 512 / 400, 255 - 640 / 400, 640 / 400};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(line(m, 8 + c, 3), group2[c]);
  fillPatternMask(m.s, 2);  // B(256 i)
  std::vector<int> b0 = {127, 128, 127, 128};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(line(m, c, 0), b0[c]);
  fillPatternMask(m.s, 4);  // whole rows: 128 k / H + 128 even, 127 - 128 k / H odd
  EXPECT_EQ(memoryRow(m, 0, 2), 2 * 128 / 8 + 128);
  EXPECT_EQ(memoryRow(m, 0, 3), 127 - 3 * 128 / 8);
  fillPatternMask(m.s, 5);  // group form A capped by the row value
  EXPECT_EQ(memoryRow(m, 0, 3), std::min(255, 127 - 3 * 128 / 8));
  EXPECT_EQ(memoryRow(m, 1, 3), 0);
  fillPatternMask(m.s, 12);
  EXPECT_EQ(memoryRow(m, 0, 7), 255 - 7 * 256 / 8);
  fillPatternMask(m.s, 0);  // no rule: everything at once
  EXPECT_EQ(line(m, 100, 4), 0);
}

TEST(Masks, BoxOpensFromTheCentre) {
  OwnedSurface m(800, 600, 1);
  fillBoxMask(m.s, Point{400, 300}, false);
  EXPECT_EQ(line(m, 400, 300), 0);
  EXPECT_EQ(line(m, 0, 300), 255);
  EXPECT_EQ(line(m, 600, 300), 200 * 255 / 400);
  EXPECT_EQ(line(m, 600, 0), 255);  // the larger of the two ramps
  fillBoxMask(m.s, Point{400, 300}, true);
  EXPECT_EQ(line(m, 400, 300), 255);
}

TEST(Masks, TilesAreTwentyPixelSquaresInDrawingOrder) {
  OwnedSurface m(50, 30, 1);
  uint32_t next = 0;
  fillTileMask(m.s, [&next](uint32_t n) { return next++ % n; });
  // Three squares a row, from the top-left; the last ones are cut by the edges.
  EXPECT_EQ(line(m, 0, 0), 0);
  EXPECT_EQ(line(m, 19, 19), 0);
  EXPECT_EQ(line(m, 20, 0), 1);
  EXPECT_EQ(line(m, 49, 19), 2);
  EXPECT_EQ(line(m, 0, 20), 3);
  EXPECT_EQ(line(m, 49, 29), 5);
}

TEST(Masks, RaggedRampsStartBeforeTheEdge) {
  OwnedSurface m(800, 4, 1);
  // Always 0: one piece (j = 1) over the whole line plus the lead-in of 100.
  fillRaggedMask(m.s, 0, [](uint32_t) { return 0u; });
  EXPECT_EQ(line(m, 0, 0), 100 * 256 / 900);
  EXPECT_EQ(line(m, 799, 3), 899 * 256 / 900);
  fillRaggedMask(m.s, 1, [](uint32_t) { return 0u; });
  EXPECT_EQ(line(m, 0, 0), 255 ^ (100 * 256 / 900));
  // Two pieces (j = 2): the first 2/3 of 900 / 2 = 300 long with no random extra, the second
  // the remaining 600, each rising by at most 128.
  uint32_t calls = 0;
  fillRaggedMask(m.s, 0, [&calls](uint32_t n) { return calls++ % 2 == 0 ? 1u % n : 0u; });
  EXPECT_EQ(line(m, 0, 0), 100 * 256 / 300 / 2);
  EXPECT_EQ(line(m, 200, 0), 128);
  EXPECT_EQ(line(m, 799, 0), 128 + 599 * 256 / 600 / 2);
  // Alternate memory rows run the other way.
  fillRaggedMask(m.s, 4, [](uint32_t) { return 0u; });
  EXPECT_EQ(memoryRow(m, 0, 0) ^ 255, memoryRow(m, 0, 1));
}

TEST(Masks, TilePatternRepeatsAcrossAndDown) {
  OwnedSurface m(70, 40, 1);
  std::vector<uint8_t> tile(32 * 32);
  for (size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<uint8_t>(i % 251);
  fillTilePatternMask(m.s, tile.data());
  EXPECT_EQ(line(m, 0, 0), tile[0]);
  EXPECT_EQ(line(m, 33, 1), tile[32 + 1]);
  EXPECT_EQ(line(m, 69, 39), tile[7 * 32 + 5]);
}

}  // namespace
}  // namespace pendrelo
