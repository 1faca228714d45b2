// The mosaic, noise and softening passes on small pictures.
#include "graphics/effect_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "graphics/test_surface.h"

namespace pendrelo {
namespace {

using testing::OwnedSurface;

// Each pixel names its own place: B = x, G = memory row, R = 7 (odd widths pad their rows).
OwnedSurface coordinatePicture(int32_t w, int32_t h) {
  OwnedSurface p(w, h, 3);
  for (int32_t row = 0; row < h; ++row)
    for (int32_t x = 0; x < w; ++x)
      p.set(x, h - 1 - row, {static_cast<uint8_t>(x), static_cast<uint8_t>(row), 7});
  return p;
}

TEST(MosaicFrame, EverySquareTakesItsSamplePixel) {
  // 11 x 7 leaves partial squares on the right and at the top (memory order runs bottom-up).
  const OwnedSurface source = coordinatePicture(11, 7);
  for (int32_t block : {2, 3, 4, 8}) {
    SCOPED_TRACE(block);
    OwnedSurface out(11, 7, 3);
    mosaicFrame(source.s, out.s, block);
    for (int32_t row = 0; row < 7; ++row) {
      for (int32_t x = 0; x < 11; ++x) {
        const int32_t sx = std::min(x / block * block + (block - 1) / 2, 10);
        const int32_t sRow = std::min(row / block * block + (block - 1) / 2, 6);
        EXPECT_EQ(out.get(x, 6 - row), source.get(sx, 6 - sRow)) << x << "," << row;
      }
    }
  }
}

TEST(MosaicFrame, BlockOfOneOrLessCopies) {
  std::mt19937 rng(5);
  OwnedSurface source(13, 9, 3);
  source.randomise(rng);
  for (int32_t block : {1, 0, -4}) {
    OwnedSurface out(13, 9, 3);
    mosaicFrame(source.s, out.s, block);
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < 13; ++x) EXPECT_EQ(out.get(x, y), source.get(x, y));
  }
}

TEST(NoiseFrame, PixelsComeFromWithinTheRadiusAndTheSeedFixesTheFrame) {
  const OwnedSurface source = coordinatePicture(40, 30);
  for (int32_t r : {1, 3, 9}) {
    SCOPED_TRACE(r);
    OwnedSurface a(40, 30, 3), b(40, 30, 3), c(40, 30, 3);
    noiseFrame(source.s, a.s, r, 1234);
    noiseFrame(source.s, b.s, r, 1234);
    noiseFrame(source.s, c.s, r, 99);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    int moved = 0;
    for (int32_t y = 0; y < 30; ++y) {
      for (int32_t x = 0; x < 40; ++x) {
        auto px = a.get(x, y);
        const int row = 29 - y;
        EXPECT_LE(std::abs(px[0] - x), r);
        EXPECT_LE(std::abs(px[1] - row), r);
        moved += px[0] != x || px[1] != row;
      }
    }
    EXPECT_GT(moved, 40 * 30 / 2);
  }
}

// The frame as one xorshift32 sequence makes it, pixel by pixel in memory order: the frames a
// save brings back and the replays of a run depend on every byte staying this way.
OwnedSurface sequentialNoise(const OwnedSurface& source, int32_t r, uint32_t seed) {
  OwnedSurface out(source.s.width, source.s.height, 3);
  const int32_t w = source.s.width, h = source.s.height;
  const uint32_t span = static_cast<uint32_t>(2 * r + 1);
  uint32_t state = seed != 0 ? seed : 0x9E3779B9u;
  for (int32_t row = 0; row < h; ++row) {
    for (int32_t x = 0; x < w; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const int32_t du = static_cast<int32_t>(((state & 0xFFFF) * uint64_t{span}) >> 16) - r;
      const int32_t dv = static_cast<int32_t>(((state >> 16) * uint64_t{span}) >> 16) - r;
      const int32_t sx = std::clamp(x + du, 0, w - 1), sRow = std::clamp(row + dv, 0, h - 1);
      // Memory row k is picture line h - 1 - k.
      const uint8_t* in = source.at(sx, h - 1 - sRow);
      std::copy(in, in + 3, out.at(x, h - 1 - row));
    }
  }
  return out;
}

TEST(NoiseFrame, MatchesTheSingleSequenceByteForByte) {
  std::mt19937 rng(11);
  // Heights below, at and off a multiple of the frame's bands; the screen; a radius larger than
  // the picture; seed 0 (which the generator cannot start from).
  struct Case {
    int32_t w, h, r;
    uint32_t seed;
  } cases[] = {{40, 1, 2, 7},  {13, 3, 1, 8},  {13, 4, 3, 9},       {17, 11, 4, 10},
               {31, 27, 9, 0}, {5, 9, 40, 12}, {800, 600, 8, 1234}, {801, 601, 24, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " r " << c.r);
    OwnedSurface source(c.w, c.h, 3);
    source.randomise(rng);
    OwnedSurface out(c.w, c.h, 3);
    noiseFrame(source.s, out.s, c.r, c.seed);
    EXPECT_TRUE(out == sequentialNoise(source, c.r, c.seed));
  }
}

TEST(NoiseFrame, RadiusZeroCopies) {
  const OwnedSurface source = coordinatePicture(17, 5);
  OwnedSurface out(17, 5, 3);
  noiseFrame(source.s, out.s, 0, 42);
  EXPECT_TRUE(out == source);
}

TEST(Smooth3, InnerPixelsMixWithNeighboursAlreadySoftened) {
  // A 4 x 3 picture with one bright pixel; memory row 1 is the only inner row.
  OwnedSurface p(4, 3, 3);
  p.set(1, 1, {90, 90, 90});
  p.set(2, 0, {40, 40, 40});
  smooth3(p.s);
  // (1,1): (0 + 0 + 0 + 0) / 4 = 0; (0 + 180) / 3 = 60.
  EXPECT_EQ(p.get(1, 1)[0], 60);
  // (2,1) reads its left neighbour already softened: (60 + 0 + 40 + 0) / 4 = 25; 25 / 3 = 8.
  EXPECT_EQ(p.get(2, 1)[0], 8);
  // The border is left alone.
  EXPECT_EQ(p.get(2, 0)[0], 40);
  EXPECT_EQ(p.get(0, 1)[0], 0);
}

}  // namespace
}  // namespace pendrelo
