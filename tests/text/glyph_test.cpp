// Glyph filter, kernel, cache and the text run.
#include "text/glyph.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

#include "base/sjis.h"
#include "graphics/surface.h"
#include "support/engine_fixture.h"
#include "text/draw_text.h"

namespace pendrelo {
namespace {

using testing::TestEngine;

TEST(ShadeColour, KeepsHueAndScalesLuminance) {
  struct Row {
    uint32_t colour;
    double factor;
    uint32_t expected;
  } rows[] = {
      {0xFFFFFF, 0.2, 0x333333},  // white at 0.2: 51, 51, 51
      {0xFFFFFF, 0.8, 0xCCCCCC},
      {0x000000, 0.3, 0x000000},
  };
  for (const Row& row : rows)
    EXPECT_EQ(shadeColour(row.colour, row.factor), row.expected) << std::hex << row.colour;
}

TEST(AntiAliasKernel, IsARadialLanczosWindowOfRadiusTwo) {
  AntiAliasKernel k = computeKernel();
  EXPECT_EQ(k[10][10], 1.0);
  EXPECT_NEAR(k[10][20], 0.0, 1e-15);  // d = 2: sin(2 pi) is zero up to rounding
  EXPECT_EQ(k[0][0], 0.0);             // corner, d > 2
  EXPECT_NEAR(k[10][15], 0.0, 1e-15);  // d = 1: the first zero of the sinc
  EXPECT_NEAR(k[10][12],
              std::sin(std::numbers::pi * 0.4) / (std::numbers::pi * 0.4) *
                  std::sin(std::numbers::pi * 0.2) / (std::numbers::pi * 0.2),
              1e-15);
  EXPECT_LT(k[10][17], 0.0);  // the negative lobe between 1 and 2
  for (int r = 0; r < kKernelSize; ++r)
    for (int c = 0; c < kKernelSize; ++c) EXPECT_EQ(k[r][c], k[c][r]);
}

TEST(GlyphFilter, PlainExpansionAndFiveTimesFilter) {
  // 2 rows of 4 bytes: row 0 has bits 0 and 2 set, row 1 bit 1.
  uint8_t bits[8] = {0xA0, 0, 0, 0, 0x40, 0, 0, 0};
  GlyphImage plain;
  expandBitmap(bits, 8, 3, 2, plain);
  ASSERT_EQ(plain.width, 4);
  ASSERT_EQ(plain.height, 2);
  // Bottom-up: memory row 0 is the glyph's last row.
  EXPECT_EQ(std::vector<uint8_t>(plain.pixels.begin(), plain.pixels.begin() + 4),
            (std::vector<uint8_t>{0, 255, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(plain.pixels.begin() + 4, plain.pixels.end()),
            (std::vector<uint8_t>{255, 0, 255, 0}));

  TestEngine t;
  TextState& s = t.e().st.text;
  setTextAntiAlias(s, 1);
  // A solid 40 x 40 block (5 bytes of bits per row, stride 8) filters to a full centre.
  std::vector<uint8_t> solid(8 * 40, 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 5; ++x) solid[y * 8 + x] = 0xFF;
  GlyphImage aa;
  filterBitmap(s, solid.data(), static_cast<int32_t>(solid.size()), 40, aa);
  EXPECT_EQ(aa.width, (64 + 4) / 5 + 1);
  EXPECT_EQ(aa.height, (40 + 4) / 5 + 1);
  Surface img = aa.surface();
  EXPECT_EQ(*pixelOf(img, 4, 4), 255);  // inside
  EXPECT_EQ(*pixelOf(img, 12, 4), 0);   // far right of the ink
  int edge = *pixelOf(img, 0, 4);       // the left edge is partly covered
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
}

GlyphImage glyphOf(int32_t width, int32_t height) {
  GlyphImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
  return image;
}

TEST(GlyphCache, KeepsMostRecentlyUsedOrderAndDropsTheOldest) {
  TestEngine t;
  TextState& s = t.e().st.text;
  TextFont f{0, 400, 24};
  const GlyphImage img = glyphOf(4, 1);
  for (int code = 1; code <= 3; ++code) glyphCacheStore(s, code, f, 20, {}, img);
  EXPECT_EQ(s.glyphCache[0].code, 3);
  EXPECT_EQ(glyphCacheFind(s, 1, f), 0);  // a hit moves to the front …
  EXPECT_EQ(s.glyphCache[0].code, 1);
  EXPECT_EQ(s.glyphCache[1].code, 3);  // … the ones before it move back one place
  EXPECT_EQ(s.glyphCache[2].code, 2);
  EXPECT_EQ(glyphCacheFind(s, 1, TextFont{1, 400, 24}), -1);   // another face is another glyph
  EXPECT_EQ(glyphCacheFind(s, 1, TextFont{0, 400, 120}), -1);  // another scale too
  for (int code = 10; code < 10 + kGlyphCacheSize - 1; ++code)
    glyphCacheStore(s, code, f, 20, {}, img);
  EXPECT_EQ(s.glyphCache[kGlyphCacheSize - 1].code, 1);  // 2 and 3 have gone, 1 is the oldest
  EXPECT_EQ(glyphCacheFind(s, 2, f), -1);
  setTextAntiAlias(s, 0);  // every switch empties the cache
  EXPECT_EQ(glyphCacheFind(s, 1, f), -1);
}

TEST(GlyphCache, HoldsNoMoreThanItsByteBound) {
  TestEngine t;
  TextState& s = t.e().st.text;
  TextFont f{0, 400, 5000};
  const GlyphImage huge = glyphOf(1024, static_cast<int32_t>(kGlyphCacheLargestImage / 1024) + 1);
  glyphCacheStore(s, 1, f, 20, {}, huge);  // too large to keep
  EXPECT_EQ(glyphCacheFind(s, 1, f), -1);
  EXPECT_EQ(glyphCacheBytes(s), 0u);

  const GlyphImage large = glyphOf(1024, 1024);  // 1 MiB
  const int fit = static_cast<int>(kGlyphCacheBytes / large.pixels.size());
  for (int code = 1; code <= fit + 3; ++code) glyphCacheStore(s, code, f, 20, {}, large);
  EXPECT_LE(glyphCacheBytes(s), kGlyphCacheBytes);
  EXPECT_EQ(s.glyphCache[fit - 1].code, 4);  // the newest that fit stay, in order
  EXPECT_EQ(s.glyphCache[fit].code, 0);
  EXPECT_EQ(glyphCacheFind(s, 3, f), -1);  // the oldest went first
}

class TextRun : public ::testing::Test {
 protected:
  TestEngine t;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(400 * 4 * 60, 0);
  Surface target{pixels.data(), 400, 60, 4};
  bool fontsPresent() {
    host::GlyphBitmap b;
    return t.host.rasterizeGlyph({"ＭＳ 明朝", U'A', 24}, b);
  }
};

TEST_F(TextRun, SpacesAdvanceWithoutInkAndPitchIsFixed) {
  if (!fontsPresent()) GTEST_SKIP() << "IPA fonts not installed";
  Engine& e = t.e();
  TextFont font = createTextFont(e.st.text, 1, 400, 24);
  Rect blank = drawTextRun(e, target, sjis::fromUtf8(" 　"), font, {0, 0}, 24, 0xFFFFFF, 0);
  EXPECT_TRUE(rectEmpty(blank));
  for (uint8_t p : pixels) ASSERT_EQ(p, 0);
  // "i" and "W" both advance 12: the second glyph of "iW" starts where it does in "WW".
  Rect a = drawTextRun(e, target, sjis::fromUtf8(" W"), font, {0, 0}, 24, 0xFFFFFF, 0);
  std::fill(pixels.begin(), pixels.end(), 0);
  Rect b = drawTextRun(e, target, sjis::fromUtf8("iW"), font, {0, 0}, 24, 0xFFFFFF, 0);
  EXPECT_EQ(a.right, b.right);
  EXPECT_GE(a.left, 12);
}

TEST_F(TextRun, HitsTheCacheTheSecondTime) {
  if (!fontsPresent()) GTEST_SKIP() << "IPA fonts not installed";
  Engine& e = t.e();
  setTextAntiAlias(e.st.text, 1);
  TextFont font = createTextFont(e.st.text, 1, 400, 24);
  std::string text = sjis::fromUtf8("漢字");
  Rect first = drawTextRun(e, target, text, font, {0, 0}, 24, 0xFFFFFF, 0);
  std::vector<uint8_t> once = pixels;
  std::fill(pixels.begin(), pixels.end(), 0);
  EXPECT_EQ(e.st.text.glyphCache[0].code, 0x8E9A);  // 字, the last one drawn
  Rect second = drawTextRun(e, target, text, font, {0, 0}, 24, 0xFFFFFF, 0);
  EXPECT_EQ(pixels, once);
  EXPECT_EQ(first.left, second.left);
  EXPECT_EQ(e.st.text.glyphCache[2].code, 0);  // no new entries
}

}  // namespace
}  // namespace pendrelo
