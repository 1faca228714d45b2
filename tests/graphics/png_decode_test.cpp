/*
 * Checks decodePng against streams made by the test writer or by hand. Every colour type and bit
 * depth must come out as 3- or 4-byte B,G,R(,A) pixels in bottom-up rows. Truncated, corrupted,
 * foreign or oversized streams must return a failure status and leave the output surface empty.
 * The fixture owns a GraphicsState whose pool backs each decoded surface, and TearDown frees that
 * pool after every test. pixel() reads through pixelOf, so the expected pixels below count y from
 * the top.
 */
#include "graphics/png_decode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <vector>

#include "graphics/pool.h"
#include "test_png.h"

namespace pendrelo {
namespace {

using testing::Bytes;
using testing::PngSpec;
using testing::writePng;

struct PngTest : ::testing::Test {
  std::unique_ptr<GraphicsState> state = std::make_unique<GraphicsState>();
  GraphicsState& g = *state;
  Surface out;
  void TearDown() override { freePool(g); }
  // The pixel at (x, y) from the top, as bytes.
  Bytes pixel(int x, int y) {
    const uint8_t* p = pixelOf(out, x, y);
    return Bytes(p, p + out.bytesPerPixel);
  }
};

// One row of kindCases: the spec handed to writePng, the pixel size decodePng must choose, and the
// expected pixels at the two opposite corners.
struct KindCase {
  const char* name;
  PngSpec spec;
  int bytesPerPixel;
  Bytes topLeft, bottomRight;  // expected B,G,R(,A)
};

// Spec rows are listed top row first, so rgb's first pixel 1,2,3 must read back as 3,2,1. Palette
// index 1 maps to entry {200,100,50} and gives 50,100,200. grey-4bit packs the levels 1 and 15
// into 0x1F, and they are expected as 17 and 255, each level times 17. rgb16 keeps the high byte
// of each 16-bit sample, so 0x0102 gives 1 and 0xAAFF gives 0xAA. Only the tRNS palette and
// grey-with-alpha gain a fourth byte.
std::vector<KindCase> kindCases() {
  return {
      {"rgb",
       {2, 2, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
       3,
       {3, 2, 1},
       {12, 11, 10}},
      {"rgba",
       {2, 1, PNG_COLOR_TYPE_RGBA, 8, false, {10, 20, 30, 40, 50, 60, 70, 0}},
       4,
       {30, 20, 10, 40},
       {70, 60, 50, 0}},
      {"palette",
       {2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {1, 0}, {{9, 8, 7}, {200, 100, 50}}},
       3,
       {50, 100, 200},
       {7, 8, 9}},
      {"palette-trns",
       {2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {1, 0}, {{9, 8, 7}, {200, 100, 50}}, {255, 128}},
       4,
       {50, 100, 200, 128},
       {7, 8, 9, 255}},
      {"grey", {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {17, 250}}, 3, {17, 17, 17}, {250, 250, 250}},
      {"grey-4bit",
       {2, 1, PNG_COLOR_TYPE_GRAY, 4, false, {0x1F}},
       3,
       {17, 17, 17},
       {255, 255, 255}},
      {"grey-alpha",
       {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {5, 6, 7, 8}},
       4,
       {5, 5, 5, 6},
       {7, 7, 7, 8}},
      {"rgb16",
       {1, 2, PNG_COLOR_TYPE_RGB, 16, false, {1, 2, 3, 4, 5, 6, 0xAA, 0xFF, 0xBB, 0, 0xCC, 1}},
       3,
       {5, 3, 1},
       {0xCC, 0xBB, 0xAA}},
  };
}

TEST_F(PngTest, EveryKindDecodesToBottomUpTruecolour) {
  for (const KindCase& c : kindCases()) {
    SCOPED_TRACE(c.name);
    Bytes png = writePng(c.spec);
    // ASSERT ends the whole test at the first kind that fails, since the checks after it would
    // read an empty surface.
    ASSERT_EQ(decodePng(g, png.data(), png.size(), out), PngStatus::Ok);
    EXPECT_EQ(out.width, c.spec.width);
    EXPECT_EQ(out.height, c.spec.height);
    ASSERT_EQ(out.bytesPerPixel, c.bytesPerPixel);
    EXPECT_EQ(pixel(0, 0), c.topLeft);
    EXPECT_EQ(pixel(out.width - 1, out.height - 1), c.bottomRight);
    // The top row of the picture is the last row in memory.
    EXPECT_EQ(pixelOf(out, 0, 0), out.pixels + (out.height - 1) * strideOf(out));
  }
}

TEST_F(PngTest, InterlacedAndOddWidthsLandInTheRightPlaces) {
  const int w = 801, h = 9;
  // The true flag, set only here, asks for an interlaced stream. 801 pixels of 3 bytes make
  // 2,403-byte rows, which are padded to 2,404.
  PngSpec spec{w, h, PNG_COLOR_TYPE_RGB, 8, true, Bytes(w * h * 3)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each pixel holds its own x, y and x^y cut to a byte, so a pixel decoded into the wrong
      // place shows a different triple; x wraps every 256 columns.
      uint8_t* p = &spec.rows[(y * w + x) * 3];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(x ^ y);
    }
  Bytes png = writePng(spec);
  ASSERT_EQ(decodePng(g, png.data(), png.size(), out), PngStatus::Ok);
  EXPECT_EQ(strideOf(out), 2404u);
  // Mismatches fold into one flag, so 801 × 9 = 7,209 pixels yield at most one failure message.
  bool same = true;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The expected bytes are in B,G,R order, so the x^y byte written third comes first.
      Bytes want = {static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(y), static_cast<uint8_t>(x)};
      if (pixel(x, y) != want) same = false;
    }
  EXPECT_TRUE(same);
}

// A stream with a hand-made IHDR (dimensions libpng's writer would refuse).
Bytes pngWithSize(uint32_t width, uint32_t height) {
  // Builds the PNG signature, then an IHDR chunk of length 13 with big-endian width and height and
  // the remaining header fields. Its zlib CRC-32 covers the chunk type and data, 4 + 13 = 17 bytes
  // from offset 12. No picture data follows, so a TooLarge result shows the size is refused before
  // any data is needed.
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(v >> shift));
  png.insert(png.end(), {8, 2, 0, 0, 0});
  uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + 12, 17));
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(crc >> shift));
  return png;
}

TEST_F(PngTest, HostileStreamsFailCleanly) {
  PngSpec spec{16, 16, PNG_COLOR_TYPE_RGBA, 8, false, Bytes(16 * 16 * 4, 0x5A)};
  Bytes good = writePng(spec);
  // Cuts at 0, 7, 14, … are always shorter than the whole stream, so each must fail.
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    // Copy into an exact-size heap block so that a read past the end would be caught by ASan.
    std::unique_ptr<uint8_t[]> part(new uint8_t[cut + 1]);
    // Only cut bytes are copied and passed; the spare byte keeps the block non-empty when cut is
    // 0.
    std::copy(good.begin(), good.begin() + cut, part.get());
    EXPECT_NE(decodePng(g, part.get(), cut, out), PngStatus::Ok) << "cut at " << cut;
    EXPECT_TRUE(out.empty());
  }
  Bytes corrupt = good;
  corrupt[corrupt.size() / 2] ^= 0xFF;  // inside the picture data
  // A corrupted data byte must be reported as BadStream, not as some other failure status.
  EXPECT_EQ(decodePng(g, corrupt.data(), corrupt.size(), out), PngStatus::BadStream);
  EXPECT_TRUE(out.empty());

  Bytes notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  EXPECT_EQ(decodePng(g, notPng.data(), notPng.size(), out), PngStatus::BadStream);
  // A null pointer with length zero is a bad stream too.
  EXPECT_EQ(decodePng(g, nullptr, 0, out), PngStatus::BadStream);

  size_t before = poolBytes(g);
  // 16,385 × 1 is only 49,155 bytes of RGB, yet it is refused, so width alone can exceed the
  // limit. 0x7FFFFFFF each way is the largest size a PNG header allows.
  Bytes huge = pngWithSize(16385, 1);
  EXPECT_EQ(decodePng(g, huge.data(), huge.size(), out), PngStatus::TooLarge);
  Bytes absurd = pngWithSize(0x7FFFFFFF, 0x7FFFFFFF);
  EXPECT_EQ(decodePng(g, absurd.data(), absurd.size(), out), PngStatus::TooLarge);
  // Comparing poolBytes before and after shows that the size checks run before any pool block is
  // made.
  EXPECT_EQ(poolBytes(g), before);  // nothing was allocated for the refused sizes
}

TEST_F(PngTest, FailedDecodeReleasesTheOldPicture) {
  PngSpec spec{1, 1, PNG_COLOR_TYPE_RGBA, 8, false, {1, 2, 3, 4}};
  Bytes png = writePng(spec);
  // The first decode leaves out holding a pool block that the failed decode must give back.
  ASSERT_EQ(decodePng(g, png.data(), png.size(), out), PngStatus::Ok);
  EXPECT_EQ(pixel(0, 0), (Bytes{3, 2, 1, 4}));
  Bytes cut(png.begin(), png.end() - 20);
  // The stream is missing its last 20 bytes.
  EXPECT_NE(decodePng(g, cut.data(), cut.size(), out), PngStatus::Ok);
  EXPECT_TRUE(out.empty());
  for (const PoolEntry& entry : g.dibmaneger.entries) EXPECT_EQ(entry.inUse, 0);
}

}  // namespace
}  // namespace pendrelo
