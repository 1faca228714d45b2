/*
 * Tests the drawing primitives on small OwnedSurface pictures. It covers blit clipping, blits by
 * pixel size and mode with and without a span index, opacity-scaled blits, mask painting,
 * rectangle fills and edits, queries, averaging and the box blur. The single-pixel cases are
 * traced by hand. A blend of s onto d at alpha a gives d + floor((s − d) × a / 256), and multiply
 * gives floor(s × d / 256). The randomised tests instead rebuild the expected picture pixel by
 * pixel from per-pixel rules or blend helpers and compare whole surfaces.
 */
#include "graphics/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "graphics/blend.h"
#include "graphics/clip.h"
#include "graphics/pixel_rules.h"
#include "graphics/span_index.h"
#include "test_surface.h"

namespace pendrelo {
namespace {

using testing::OwnedSurface;
using Px = std::vector<uint8_t>;

TEST(Clip, BlitClipsAtEveryEdge) {
  // Each case gives the point and source rectangle after clipping to a 10 × 10 destination and a 6
  // × 6 source. When the source starts at (−3, −2) and the point is (1,1), the rectangle is cut to
  // (0,0) and the point moves by 3 and 2 to (4,3). Outputs of the false cases are not checked.
  struct Case {
    Point dp;
    Rect src;
    bool ok;
    Point wantPoint;
    Rect wantSrc;
  } cases[] = {
      {{2, 3}, {0, 0, 4, 4}, true, {2, 3}, {0, 0, 4, 4}},     // inside
      {{-2, 0}, {0, 0, 4, 4}, true, {0, 0}, {2, 0, 4, 4}},    // left of the destination
      {{0, -3}, {0, 0, 4, 4}, true, {0, 0}, {0, 3, 4, 4}},    // above
      {{8, 0}, {0, 0, 4, 4}, true, {8, 0}, {0, 0, 2, 4}},     // past the right
      {{0, 7}, {0, 0, 4, 4}, true, {0, 7}, {0, 0, 4, 3}},     // past the bottom
      {{1, 1}, {-3, -2, 4, 4}, true, {4, 3}, {0, 0, 4, 4}},   // source starts outside
      {{0, 0}, {2, 2, 20, 20}, true, {0, 0}, {2, 2, 6, 6}},   // source past its size
      {{10, 0}, {0, 0, 4, 4}, false, {10, 0}, {0, 0, 0, 4}},  // right of the destination
      {{0, 0}, {3, 0, 3, 4}, false, {0, 0}, {3, 0, 3, 4}},    // empty source
      {{-5, -5}, {0, 0, 4, 4}, false, {0, 0}, {5, 5, 4, 4}},  // wholly above-left
  };
  for (const Case& c : cases) {
    Point dp = c.dp;
    Rect src = c.src;
    EXPECT_EQ(clipBlit({10, 10}, dp, {6, 6}, src), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(dp.x, c.wantPoint.x);
    EXPECT_EQ(dp.y, c.wantPoint.y);
    EXPECT_EQ(src.left, c.wantSrc.left);
    EXPECT_EQ(src.top, c.wantSrc.top);
    EXPECT_EQ(src.right, c.wantSrc.right);
    EXPECT_EQ(src.bottom, c.wantSrc.bottom);
  }
}

TEST(Clip, ClipRectangleMovesTheDestinationIn) {
  Point dp{0, 0};
  Rect src{0, 0, 6, 6};
  // The clip rectangle (2,1)–(5,4) moves the point in from (0,0) to (2,1) and cuts the source by
  // the same amounts. clipRect then cuts r to the 10 × 4 size and fails when nothing remains.
  ASSERT_TRUE(clipBlitTo({2, 1, 5, 4}, {10, 10}, dp, {6, 6}, src));
  EXPECT_EQ(dp.x, 2);
  EXPECT_EQ(dp.y, 1);
  EXPECT_EQ(src.left, 2);
  EXPECT_EQ(src.top, 1);
  EXPECT_EQ(src.right, 5);
  EXPECT_EQ(src.bottom, 4);
  Rect r{-3, 2, 40, 5};
  ASSERT_TRUE(clipRect({10, 4}, r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 4);
  Rect outside{10, 0, 12, 4};
  EXPECT_FALSE(clipRect({10, 4}, outside));
}

TEST(Blit, OnlyTheClippedAreaIsDrawn) {
  OwnedSurface dest(4, 4, 3, 0), src(3, 3, 3, 9);
  // A 3 × 3 source at (2, −1) loses its top row above the destination and its right column past x
  // 3, so only x 2–3, y 0–1 get 9.
  ASSERT_TRUE(blit(dest.s, {2, -1}, src.s, wholeRect(src.s), kModeCopy));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(dest.get(x, y)[0], (x >= 2 && y <= 1) ? 9 : 0) << x << "," << y;
  EXPECT_EQ(dest.bytes.back(), 0);  // nothing past the last row
  // A point at x 4, the destination width, leaves nothing to draw, and an empty destination fails.
  EXPECT_FALSE(blit(dest.s, {4, 0}, src.s, wholeRect(src.s), kModeCopy));
  EXPECT_FALSE(blit(Surface{}, {0, 0}, src.s, wholeRect(src.s), kModeCopy));
}

// One pixel of each source kind onto one destination pixel, by mode.
struct PixelCase {
  const char* name;
  int srcBpp, destBpp, mode;
  Px src, dest, want;
};

TEST(Blit, RowRulesByPixelSizeAndMode) {
  // 3-3 multiply gives floor(255 × 200 / 256) = 199 and 128 × 200 / 256 = 100. The 4-3 opaque
  // blend of 255 onto 0 gives floor(255 × 255 / 256) = 254, and 255 falls to 0 because floor(−255
  // × 255 / 256) is −255. On a 4-byte destination, modes 2 and 4 keep the destination alpha and
  // leave a clear pixel alone, while modes 1 and 3 write alpha 255 from a 3-byte source.
  PixelCase cases[] = {
      {"3-3 copy", 3, 3, 1, {1, 2, 3}, {9, 9, 9}, {1, 2, 3}},
      {"3-3 multiply", 3, 3, 3, {255, 128, 0}, {200, 200, 200}, {199, 100, 0}},
      {"3-4 copy", 3, 4, 1, {1, 2, 3}, {9, 9, 9, 0}, {1, 2, 3, 255}},
      {"3-4 keep alpha, clear", 3, 4, 2, {1, 2, 3}, {9, 9, 9, 0}, {9, 9, 9, 0}},
      {"3-4 keep alpha", 3, 4, 2, {1, 2, 3}, {9, 9, 9, 5}, {1, 2, 3, 5}},
      {"3-4 multiply", 3, 4, 3, {128, 128, 128}, {200, 100, 50, 7}, {100, 50, 25, 255}},
      {"3-4 multiply keep", 3, 4, 4, {128, 128, 128}, {200, 100, 50, 0}, {200, 100, 50, 0}},
      {"4-1 alpha plane", 4, 1, 0, {1, 2, 3, 77}, {0}, {77}},
      {"4-1 blend draws nothing", 4, 1, 1, {1, 2, 3, 77}, {5}, {5}},
      {"4-3 copy", 4, 3, 0, {1, 2, 3, 0}, {9, 9, 9}, {1, 2, 3}},
      {"4-3 opaque blend", 4, 3, 1, {255, 0, 100, 255}, {0, 255, 100}, {254, 0, 100}},
      {"4-3 clear blend", 4, 3, 2, {255, 0, 100, 0}, {0, 255, 100}, {0, 255, 100}},
      {"4-3 half blend", 4, 3, 1, {100, 0, 0, 128}, {200, 0, 0}, {150, 0, 0}},
      {"4-3 multiply opaque", 4, 3, 3, {128, 255, 0, 255}, {200, 200, 200}, {100, 199, 0}},
      {"4-3 multiply half", 4, 3, 5, {128, 255, 0, 128}, {200, 200, 200}, {150, 199, 100}},
      {"4-3 multiply clear", 4, 3, 3, {128, 255, 0, 0}, {200, 200, 200}, {200, 200, 200}},
      {"4-4 copy", 4, 4, 0, {1, 2, 3, 0}, {9, 9, 9, 9}, {1, 2, 3, 0}},
      {"4-4 blend onto clear", 4, 4, 1, {1, 2, 3, 4}, {9, 9, 9, 0}, {1, 2, 3, 4}},
      {"4-4 blend onto opaque", 4, 4, 1, {100, 0, 0, 128}, {200, 0, 0, 255}, {150, 0, 0, 255}},
      {"4-4 blend over", 4, 4, 1, {255, 255, 255, 128}, {0, 0, 0, 128}, {170, 170, 170, 192}},
      {"4-4 keep onto clear", 4, 4, 2, {1, 2, 3, 255}, {9, 9, 9, 0}, {9, 9, 9, 0}},
      {"4-4 keep opaque source", 4, 4, 2, {1, 2, 3, 255}, {9, 9, 9, 3}, {1, 2, 3, 3}},
      {"4-4 keep over", 4, 4, 2, {255, 255, 255, 128}, {0, 0, 0, 128}, {170, 170, 170, 128}},
      {"4-4 multiply onto clear", 4, 4, 3, {1, 2, 3, 4}, {9, 9, 9, 0}, {1, 2, 3, 4}},
      {"4-4 multiply keep onto clear", 4, 4, 4, {1, 2, 3, 4}, {9, 9, 9, 0}, {9, 9, 9, 0}},
      {"4-4 multiply onto opaque",
       4,
       4,
       3,
       {128, 255, 0, 128},
       {200, 200, 200, 255},
       {150, 199, 100, 255}},
      {"1-1 copy", 1, 1, 3, {42}, {0}, {42}},
  };
  // 4-4 blend of white at alpha 128 over black at 128 gives alpha 192 and colour 255 × 128 / 192 =
  // 170. A 4-byte source writes only its alpha onto a 1-byte destination in mode 0 and nothing in
  // mode 1, and 1-1 in mode 3 copies.
  for (const PixelCase& c : cases) {
    OwnedSurface src(1, 1, c.srcBpp), dest(1, 1, c.destBpp);
    std::copy(c.src.begin(), c.src.end(), src.at(0, 0));
    std::copy(c.dest.begin(), c.dest.end(), dest.at(0, 0));
    EXPECT_TRUE(blit(dest.s, {0, 0}, src.s, wholeRect(src.s), c.mode));
    EXPECT_EQ(dest.get(0, 0), c.want) << c.name;
  }
}

TEST(Blit, MultiplyOverMixedAlphaFollowsTheNestedOver) {
  const uint8_t s[4] = {200, 100, 50, 100}, d[4] = {60, 120, 240, 150};
  // The expectation nests blend::over: s over d, then the channel product over d, then those two
  // combined with the alpha pair swapped. Mode 4 differs only by keeping the destination alpha
  // 150.
  uint8_t plain[4], product[4], multiplied[4], want[4];
  blend::over(plain, d, s, 150, 100);
  for (int c = 0; c < 4; ++c) product[c] = blend::mul(d[c], s[c]);
  blend::over(multiplied, d, product, 150, 100);
  blend::over(want, plain, multiplied, 100, 150);
  for (int mode : {3, 4}) {
    OwnedSurface src(1, 1, 4), dest(1, 1, 4);
    std::copy(s, s + 4, src.at(0, 0));
    std::copy(d, d + 4, dest.at(0, 0));
    blit(dest.s, {0, 0}, src.s, wholeRect(src.s), mode);
    Px expect(want, want + 4);
    if (mode == 4) expect[3] = 150;
    EXPECT_EQ(dest.get(0, 0), expect) << mode;
  }
}

// A character-like picture: transparent margins, an opaque body, translucent edges, with runs
// and empty lines longer than one code can hold.
OwnedSurface characterPicture(int w, int h, std::mt19937& rng) {
  // Colours come from randomise and are left random under alpha 0.
  OwnedSurface pic(w, h, 4);
  pic.randomise(rng);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = pic.at(x, y);
      // The top three rows and rows 11–279 (269 rows) are clear, as are the first 5 and last 7
      // columns. Elsewhere, pixels with (x + y) % 37 < 4 get a random alpha of 1–254 and the rest
      // get 255.
      bool empty = y < 3 || (y > 10 && y < 280) || x < 5 || x >= w - 7;
      if (empty)
        p[3] = 0;
      else if ((x + y) % 37 < 4)
        p[3] = static_cast<uint8_t>(1 + rng() % 254);
      else
        p[3] = 255;
    }
  return pic;
}

TEST(Blit, SpanIndexDrawsOpaqueRunsExactlyAndSkipsClearOnes) {
  std::mt19937 rng(7);
  OwnedSurface pic = characterPicture(600, 300, rng);
  std::vector<uint8_t> codes;
  ASSERT_TRUE(encodeSpans(pic.s, codes));
  // The last rectangle spans columns 260–270, so it cuts every line's runs in the middle and
  // crosses the long clear stretch of rows.
  Rect sourceRects[] = {wholeRect(pic.s), {3, 2, 590, 298}, {260, 5, 270, 290}};
  for (int mode : {1, 2, 3}) {
    for (const Rect& r : sourceRects) {
      OwnedSurface base(640, 320, 3);
      base.randomise(rng);
      OwnedSurface viaSpans = base, expected = base;
      // The point (−4, 9) clips four source columns on the left.
      ASSERT_TRUE(blit(viaSpans.s, {-4, 9}, pic.s, r, mode, &codes));
      // The same drawing pixel by pixel from the rules: opaque copies exactly in modes 1-2.
      Point dp{-4, 9};
      Rect clipped = r;
      // clipBlit gives the same clipped point and rectangle the drawing used, so source x maps to
      // dp.x + x − clipped.left.
      ASSERT_TRUE(clipBlit(expected.s.size(), dp, pic.s.size(), clipped));
      for (int y = clipped.top; y < clipped.bottom; ++y)
        for (int x = clipped.left; x < clipped.right; ++x) {
          const uint8_t* s = pic.at(x, y);
          uint8_t* d = expected.at(dp.x + x - clipped.left, dp.y + y - clipped.top);
          if (s[3] == 0) continue;
          // Modes 3 and up take their expectation from a one-pixel blit without a span index.
          if (mode >= 3) {
            OwnedSurface one(1, 1, 4), out(1, 1, 3);
            std::copy(s, s + 4, one.at(0, 0));
            std::copy(d, d + 3, out.at(0, 0));
            blit(out.s, {0, 0}, one.s, wholeRect(one.s), mode);
            std::copy(out.at(0, 0), out.at(0, 0) + 3, d);
          } else if (s[3] == 255) {
            blend::copyColour(d, s);
          } else {
            blend::lerpColour(d, s, s[3]);
          }
        }
      // Comparing whole surfaces also shows that the clipped-away parts of base were not touched.
      EXPECT_TRUE(viaSpans == expected) << "mode " << mode << " rect " << r.left << "," << r.top;
    }
  }
}

TEST(Blit, OpaquePixelsWithoutSpanIndexFallShortOfTheSource) {
  OwnedSurface src(2, 1, 4), dest(2, 1, 3, 0);
  // Without codes, opaque white blended onto black gives floor(255 × 255 / 256) = 254.
  src.set(0, 0, {255, 255, 255, 255});
  src.set(1, 0, {255, 255, 255, 255});
  std::vector<uint8_t> codes;
  ASSERT_TRUE(encodeSpans(src.s, codes));
  blit(dest.s, {0, 0}, src.s, wholeRect(src.s), kModeBlend);
  EXPECT_EQ(dest.get(0, 0), (Px{254, 254, 254}));
  // The second pixel is reset to black so the span-index blit starts from the same value and must
  // copy the opaque run to 255.
  dest.set(1, 0, {0, 0, 0});
  blit(dest.s, {0, 0}, src.s, wholeRect(src.s), kModeBlend, &codes);
  EXPECT_EQ(dest.get(1, 0), (Px{255, 255, 255}));
}

TEST(BlitOpacity, ScalesSourceAlphaInTheBlendModes) {
  // Mode 2 at opacity 255 matches a plain blit: floor(128 × 255 / 256) = 127, and 200 + floor(−100
  // × 127 / 256) = 150.
  struct Case {
    int mode, opacity;
    Px want;
  } cases[] = {
      {1, 0, {200, 0, 0}},    // nothing drawn
      {1, 128, {175, 0, 0}},  // a = floor(128 * 128 / 256) = 64
      {2, 255, {150, 0, 0}},  // plain blit
      {0, 10, {100, 0, 0}},   // colour copied, opacity not applied
      {3, 10, {150, 0, 0}},   // multiply as blit mode 3, opacity not applied
  };
  for (const Case& c : cases) {
    OwnedSurface src(1, 1, 4), dest(1, 1, 3);
    src.set(0, 0, {100, 0, 0, 128});
    dest.set(0, 0, {200, 0, 0});
    // Mode 3 uses blue 128: the multiply gives floor(128 × 200 / 256) = 100, and blending that at
    // alpha 128 gives 150.
    if (c.mode == 3) src.set(0, 0, {128, 0, 0, 128});
    EXPECT_TRUE(blitOpacity(dest.s, {0, 0}, src.s, wholeRect(src.s), c.mode, c.opacity));
    EXPECT_EQ(dest.get(0, 0), c.want) << c.mode << " " << c.opacity;
  }
}

TEST(BlitOpacity, SpanPathBlendsOpaqueRunsToo) {
  // Unlike blit, an opaque run here is still blended when the opacity is below full.
  OwnedSurface src(1, 1, 4), dest(1, 1, 3);
  src.set(0, 0, {0, 0, 0, 255});
  dest.set(0, 0, {200, 200, 200});
  std::vector<uint8_t> codes;
  ASSERT_TRUE(encodeSpans(src.s, codes));
  blitOpacity(dest.s, {0, 0}, src.s, wholeRect(src.s), kModeBlend, 128, &codes);
  // a = floor(128 * 255 / 256) = 127: 200 + floor(-200 * 127 / 256) = 200 - 100.
  EXPECT_EQ(dest.get(0, 0), (Px{100, 100, 100}));
}

TEST(PaintMask, RulesByDestinationAndMode) {
  const uint32_t colour = 0x00FF8000;  // R 255, G 128, B 0
  // The colour lands as B,G,R 0, 128, 255. In mode 1 the mask byte acts as alpha: m 128 takes 200,
  // 0, 0 to 100, 64, 127. Mode 3 multiplies 200 by each colour byte, giving 0, 100 and 199. On a
  // 4-byte destination, mode 0 writes m as alpha, and modes 1 and 3 paint a clear pixel but keep
  // its alpha. Modes 2 and 4 leave a clear pixel alone.
  struct Case {
    int destBpp, mode, m;
    Px dest, want;
  } cases[] = {
      {3, 0, 0, {1, 2, 3}, {0, 128, 255}},
      {3, 1, 128, {200, 0, 0}, {100, 64, 127}},
      {3, 1, 0, {200, 0, 0}, {200, 0, 0}},
      {3, 3, 255, {200, 200, 200}, {0, 100, 199}},
      {4, 0, 9, {1, 2, 3, 4}, {0, 128, 255, 9}},
      {4, 1, 128, {200, 0, 0, 255}, {100, 64, 127, 255}},
      {4, 1, 0, {200, 0, 0, 0}, {0, 128, 255, 0}},
      {4, 2, 128, {200, 0, 0, 0}, {200, 0, 0, 0}},
      {4, 3, 0, {7, 7, 7, 0}, {0, 128, 255, 0}},
      {4, 4, 0, {7, 7, 7, 0}, {7, 7, 7, 0}},
  };
  for (const Case& c : cases) {
    OwnedSurface mask(1, 1, 1), dest(1, 1, c.destBpp);
    mask.set(0, 0, {static_cast<uint8_t>(c.m)});
    std::copy(c.dest.begin(), c.dest.end(), dest.at(0, 0));
    EXPECT_TRUE(paintMask(dest.s, {0, 0}, mask.s, colour, wholeRect(mask.s), c.mode));
    EXPECT_EQ(dest.get(0, 0), c.want) << c.destBpp << " mode " << c.mode << " m " << c.m;
  }
  OwnedSurface notMask(1, 1, 3), dest(1, 1, 3);
  // A mask must have 1-byte pixels; a 3-byte source is refused.
  EXPECT_FALSE(paintMask(dest.s, {0, 0}, notMask.s, colour, wholeRect(notMask.s), 1));
}

TEST(FillRect, RulesByDestinationAndMode) {
  // Colours are 0xAARRGGBB and written B,G,R(,A). The rectangle (1,1)–(9,9) is clipped to the 3 ×
  // 2 surface, so only (1,1) and (2,1) change. Mode 2 on 3 bytes with alpha 0x80 and blue 100
  // gives 200 + floor(−100 × 128 / 256) = 150. Mode 3 with blue 0x80 multiplies 200 to 100 and the
  // zero channels to 0. A 1-byte destination takes the alpha byte in mode 0 and nothing in mode 1.
  struct Case {
    int destBpp, mode;
    uint32_t colour;
    Px dest, want;
  } cases[] = {
      {1, 0, 0x7F000000, {0}, {0x7F}},
      {1, 1, 0x7F000000, {3}, {3}},
      {3, 0, 0x00010203, {9, 9, 9}, {3, 2, 1}},
      {3, 1, 0xFF010203, {9, 9, 9}, {3, 2, 1}},
      {3, 1, 0x00010203, {9, 9, 9}, {9, 9, 9}},
      {3, 2, 0x80000064, {200, 0, 0}, {150, 0, 0}},
      {3, 3, 0xFF000080, {200, 200, 200}, {100, 0, 0}},
      {4, 0, 0x01020304, {9, 9, 9, 9}, {4, 3, 2, 1}},
      {4, 1, 0x80000064, {200, 0, 0, 255}, {150, 0, 0, 255}},
      {4, 1, 0x80000064, {200, 0, 0, 0}, {100, 0, 0, 128}},
      {4, 2, 0xFF000064, {200, 0, 0, 0}, {100, 0, 0, 0}},
      {4, 2, 0x80000064, {200, 0, 0, 0}, {200, 0, 0, 0}},
      {4, 3, 0x80000064, {200, 0, 0, 0}, {100, 0, 0, 128}},
      {4, 4, 0x80000064, {200, 0, 0, 0}, {200, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    OwnedSurface dest(3, 2, c.destBpp);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) std::copy(c.dest.begin(), c.dest.end(), dest.at(x, y));
    EXPECT_TRUE(fillRect(dest.s, {1, 1, 9, 9}, c.colour, c.mode));
    EXPECT_EQ(dest.get(2, 1), c.want) << c.destBpp << " mode " << c.mode;
    EXPECT_EQ(dest.get(0, 1), c.dest);  // outside the rectangle
    EXPECT_EQ(dest.get(2, 0), c.dest);
  }
}

// Long rows go through the vector row routines; each pixel must still follow rules::fill4.
TEST(FillRect, WideRowsOfFourBytePixelsFollowThePixelRule) {
  std::mt19937 rng(8);
  OwnedSurface start(40, 3, 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 40; ++x) {
      uint32_t r = rng();
      // Columns come in groups of eight with alpha 0, 255 and random, so each row mixes clear,
      // opaque and partial pixels.
      uint8_t alpha = (x / 8) % 3 == 0 ? 0 : (x / 8) % 3 == 1 ? 255 : static_cast<uint8_t>(r >> 24);
      start.set(x, y,
                {static_cast<uint8_t>(r), static_cast<uint8_t>(r >> 8),
                 static_cast<uint8_t>(r >> 16), alpha});
    }
  for (int mode = 0; mode <= 4; ++mode)
    for (uint32_t alpha : {0u, 1u, 128u, 254u, 255u}) {
      // The alpha goes in the top byte above the fixed colour 0x30C060; 0, 1, 254 and 255 test the
      // ends of the blend range.
      uint32_t colour = alpha << 24 | 0x30C060u;
      OwnedSurface got = start, want = start;
      EXPECT_TRUE(fillRect(got.s, {0, 0, 40, 3}, colour, mode));
      blend::Colour k(colour);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 40; ++x) rules::fill4(want.at(x, y), k.bytes, mode);
      // Comparing whole byte arrays also shows that no byte beyond the pixel channels changed.
      EXPECT_EQ(got.bytes, want.bytes) << "mode " << mode << " alpha " << alpha;
    }
}

TEST(RectOps, SolidFillOfWholeRowsLeavesTheOtherRows) {
  // 4 pixels wide: rows without padding take the one-run path; 5 wide: padded rows do not.
  for (int width : {4, 5}) {
    // Rows of 4 × 3 = 12 bytes need no padding; rows of 5 × 3 = 15 bytes pad to 16.
    OwnedSurface dest(width, 4, 3);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < width; ++x) dest.set(x, y, {9, 9, 9});
    EXPECT_TRUE(fillRect(dest.s, {0, 1, width, 3}, 0xFF010203, 0));
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < width; ++x) {
        Px want = (y == 1 || y == 2) ? Px{3, 2, 1} : Px{9, 9, 9};
        EXPECT_EQ(dest.get(x, y), want) << "width " << width << " at " << x << "," << y;
      }
    }
  }
}

TEST(RectOps, InvertGreyClear) {
  // greyRect turns pure red (B,G,R 0, 0, 255) into 76 in every channel and leaves white at 255. On
  // 4-byte pixels a clear pixel is skipped while alpha 1 is greyed. invertRect gives 255 − 76 =
  // 179 and keeps the alpha.
  OwnedSurface rgb(2, 1, 3), rgba(2, 1, 4);
  rgb.set(0, 0, {255, 255, 255});
  rgb.set(1, 0, {0, 0, 255});
  ASSERT_TRUE(greyRect(rgb.s, wholeRect(rgb.s)));
  EXPECT_EQ(rgb.get(0, 0), (Px{255, 255, 255}));
  EXPECT_EQ(rgb.get(1, 0), (Px{76, 76, 76}));
  rgba.set(0, 0, {0, 0, 255, 0});
  rgba.set(1, 0, {0, 0, 255, 1});
  greyRect(rgba.s, wholeRect(rgba.s));
  EXPECT_EQ(rgba.get(0, 0), (Px{0, 0, 255, 0}));
  EXPECT_EQ(rgba.get(1, 0), (Px{76, 76, 76, 1}));
  invertRect(rgba.s, {1, 0, 2, 1});
  EXPECT_EQ(rgba.get(1, 0), (Px{179, 179, 179, 1}));
  invertRect(rgb.s, {0, 0, 1, 1});
  EXPECT_EQ(rgb.get(0, 0), (Px{0, 0, 0}));
  // clearRect zeroes all four bytes inside the clipped rectangle and fails when the rectangle
  // starts at the width.
  clearRect(rgba.s, {1, 0, 5, 5});
  EXPECT_EQ(rgba.get(1, 0), (Px{0, 0, 0, 0}));
  EXPECT_EQ(rgba.get(0, 0), (Px{0, 0, 255, 0}));
  EXPECT_FALSE(clearRect(rgba.s, {2, 0, 5, 5}));
}

TEST(Queries, AlphaAtAndOpaqueBounds) {
  // alphaAt gives 255 inside a 3-byte surface, 0 outside it, and a 1-byte surface's own byte.
  // opaqueBounds is the smallest rectangle of pixels with non-zero alpha, with right and bottom
  // exclusive; when there are none, right and bottom are 0.
  OwnedSurface rgba(5, 4, 4), mask(3, 3, 1), rgb(2, 2, 3);
  EXPECT_EQ(alphaAt(rgb.s, {1, 1}), 255);
  EXPECT_EQ(alphaAt(rgb.s, {2, 1}), 0);
  mask.set(1, 2, {33});
  EXPECT_EQ(alphaAt(mask.s, {1, 2}), 33);
  Rect none = opaqueBounds(rgba.s);
  EXPECT_EQ(none.right, 0);
  EXPECT_EQ(none.bottom, 0);
  rgba.set(2, 3, {0, 0, 0, 1});  // only the bottom line
  Rect bottom = opaqueBounds(rgba.s);
  EXPECT_EQ(bottom.left, 2);
  EXPECT_EQ(bottom.top, 3);
  EXPECT_EQ(bottom.right, 3);
  EXPECT_EQ(bottom.bottom, 4);
  rgba.set(4, 1, {0, 0, 0, 200});
  rgba.set(0, 2, {0, 0, 0, 9});
  Rect all = opaqueBounds(rgba.s);
  EXPECT_EQ(all.left, 0);
  EXPECT_EQ(all.top, 1);
  EXPECT_EQ(all.right, 5);
  EXPECT_EQ(all.bottom, 4);
  // A 3-byte surface counts as opaque throughout its width.
  Rect whole = opaqueBounds(rgb.s);
  EXPECT_EQ(whole.right, 2);
}

TEST(Average, BytewiseFloorOfTheMean) {
  OwnedSurface a(2, 1, 3), b(2, 1, 3), out(2, 1, 3);
  // Each byte is floor((a + b) / 2): 255 and 254 give 254, 0 and 3 give 1, 7 and 8 give 7.
  a.set(0, 0, {255, 1, 0});
  b.set(0, 0, {254, 0, 3});
  a.set(1, 0, {255, 255, 7});
  b.set(1, 0, {255, 255, 8});
  ASSERT_TRUE(averageSurfaces(out.s, a.s, b.s));
  EXPECT_EQ(out.get(0, 0), (Px{254, 0, 1}));
  EXPECT_EQ(out.get(1, 0), (Px{255, 255, 7}));
}

TEST(BoxBlur, RunningSumDarkensTheEnds) {
  OwnedSurface src(5, 1, 3), out(5, 1, 3);
  for (int x = 0; x < 5; ++x) src.set(x, 0, {100, 0, 200});
  ASSERT_TRUE(boxBlur(out.s, src.s, 1));
  // Scale floor(65535 / 2) = 32767. Sums per x (blue): 200, 200, 200, 100, 0 — pixel 4
  // never enters and pixel x - 1 leaves.
  Px blue;
  for (int x = 0; x < 5; ++x) blue.push_back(out.get(x, 0)[0]);
  // The output is (sum × 32767) >> 16, so 200 gives 99 and 100 gives 49; the red channel, 200 per
  // pixel, sums to 400 and gives 199.
  EXPECT_EQ(blue, (Px{99, 99, 99, 49, 0}));
  EXPECT_EQ(out.get(0, 0)[2], 199);
  // Radius 0 leaves the output equal to the source.
  ASSERT_TRUE(boxBlur(out.s, src.s, 0));
  EXPECT_TRUE(out == src);
}

// The running sum written out channel by channel, with its 16-bit saturation, on random
// pictures of both pixel sizes: radii around the 16-bit limit and the width, odd and even line
// counts (lines are blurred in pairs), and a picture blurred in place.
TEST(BoxBlur, EveryLineMatchesTheChannelByChannelSum) {
  std::mt19937 rng(11);
  // The sum starts with the first radius pixels. It drops pixel x − radius once x reaches radius,
  // never going below 0. It adds pixel x + radius only while that index is below width − 1 and
  // saturates at 65535. The scale is floor(65535 / (2 × radius)). A window holds up to 2 × radius
  // pixels, so radius 128 stays at most 65,280 while 129 can reach 65,790 and saturate.
  auto expectBlurred = [](const OwnedSurface& src, const OwnedSurface& out, int radius,
                          const std::string& what) {
    uint32_t scale = 65535u / (2u * static_cast<uint32_t>(radius));
    int width = src.s.width;
    for (int y = 0; y < src.s.height; ++y) {
      for (int c = 0; c < src.s.bytesPerPixel; ++c) {
        uint32_t sum = 0;
        for (int i = 0; i < radius && i < width; ++i)
          sum = std::min<uint32_t>(sum + src.at(i, y)[c], 65535);
        for (int x = 0; x < width; ++x) {
          if (x >= radius) sum -= std::min<uint32_t>(sum, src.at(x - radius, y)[c]);
          if (x + radius < width - 1)
            sum = std::min<uint32_t>(sum + src.at(x + radius, y)[c], 65535);
          // ASSERT stops at the first wrong byte, since one fault would otherwise repeat across
          // the line.
          ASSERT_EQ(out.at(x, y)[c], (sum * scale) >> 16)
              << what << " radius " << radius << " width " << width << " x " << x << " y " << y;
        }
      }
    }
  };
  for (int bpp : {3, 4}) {
    for (int radius : {1, 2, 7, 25, 50, 128, 129, 300}) {
      for (int width : {1, 2, 3, 40, 101, 129, 800}) {
        for (int height : {1, 2, 5}) {
          OwnedSurface src(width, height, bpp), out(width, height, bpp);
          src.randomise(rng);
          ASSERT_TRUE(boxBlur(out.s, src.s, radius));
          expectBlurred(src, out, radius, "bpp " + std::to_string(bpp));
        }
      }
    }
  }
  // inPlace starts as a copy of src and is both source and destination, while the expectation is
  // read from the untouched src.
  OwnedSurface src(300, 3, 3), inPlace(300, 3, 3);
  src.randomise(rng);
  std::copy(src.bytes.begin(), src.bytes.end(), inPlace.bytes.begin());
  ASSERT_TRUE(boxBlur(inPlace.s, inPlace.s, 25));
  expectBlurred(src, inPlace, 25, "in place");
}

}  // namespace
}  // namespace pendrelo

namespace pendrelo {
namespace {

// Whole rows that lie back to back are blended as one long row: the result must be what blending
// row by row gives, with and without row padding in the destination.
TEST(Blit, WholeRowsAtOnceEqualRowByRow) {
  std::mt19937 rng(7);
  // Width 40 gives 120-byte destination rows with no padding, so the six rows form one run; width
  // 41 gives 123 bytes padded to 124, which breaks the run.
  for (int width : {40, 41}) {
    for (int mode : {0, 1, 2, 3}) {
      testing::OwnedSurface source(width, 6, 4), byRows(width, 6, 3);
      source.randomise(rng);
      byRows.randomise(rng);
      // The copy is taken after randomising, so both drawings start from identical pixels.
      testing::OwnedSurface whole(byRows);
      for (int y = 0; y < 6; ++y)
        ASSERT_TRUE(blit(byRows.s, {0, y}, source.s, {0, y, width, y + 1}, mode, nullptr));
      ASSERT_TRUE(blit(whole.s, {0, 0}, source.s, {0, 0, width, 6}, mode, nullptr));
      EXPECT_TRUE(whole == byRows) << "width " << width << " mode " << mode;
    }
  }
}

}  // namespace
}  // namespace pendrelo
