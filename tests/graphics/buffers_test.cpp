/*
 * Tests the buffer slots of a GraphicsState that the fixture keeps on the heap. Calling
 * createBuffer again at the same size keeps the pixels, while a new size clears them. Bad slot
 * indices and a depth of 32 are refused, and tiny or negative sizes become 8 x 8. putRows lays
 * rows down top-down in the animation buffer and bottom-up in the cg buffer, cutting whatever
 * falls outside.
 */
#include "graphics/buffers.h"

#include <gtest/gtest.h>

#include <memory>

namespace pendrelo {
namespace {

struct BuffersTest : ::testing::Test {
  std::unique_ptr<GraphicsState> state = std::make_unique<GraphicsState>();
  GraphicsState& g = *state;
};

TEST_F(BuffersTest, RecreatingWithTheSameSizeKeepsThePicture) {
  ASSERT_TRUE(createBuffer(g, 800, 600, kCgBuf));
  Surface s = bufferSurface(g, kCgBuf);
  EXPECT_EQ(s.bytesPerPixel, 3);
  EXPECT_EQ(s.pixels[0], 0);  // starts black
  s.pixels[5] = 77;
  ASSERT_TRUE(createBuffer(g, 800, 600, kCgBuf));
  EXPECT_EQ(bufferSurface(g, kCgBuf).pixels[5], 77);
  ASSERT_TRUE(createBuffer(g, 640, 480, kCgBuf));
  Surface t = bufferSurface(g, kCgBuf);
  EXPECT_EQ(t.width, 640);
  EXPECT_EQ(t.pixels[5], 0);
}

TEST_F(BuffersTest, BadArgumentsAndTinySizes) {
  EXPECT_FALSE(createBuffer(g, 10, 10, -1));
  EXPECT_FALSE(createBuffer(g, 10, 10, kBufferSlotCount));
  EXPECT_FALSE(createBufferDepth(g, 10, 10, 3, 32));
  // Width 0 and height -5 both come out as 8, as the two checks below show.
  ASSERT_TRUE(createBuffer(g, 0, -5, 3));
  EXPECT_EQ(bufferSurface(g, 3).width, 8);
  EXPECT_EQ(bufferSurface(g, 3).height, 8);
  // Depth 8 gives one byte per pixel, against the default three.
  ASSERT_TRUE(createBufferDepth(g, 9, 2, 4, 8));
  EXPECT_EQ(bufferSurface(g, 4).bytesPerPixel, 1);
  destroyBuffer(g, 3);
  EXPECT_TRUE(bufferSurface(g, 3).empty());
  // The window target has no buffer of its own here, so it reads as empty.
  EXPECT_TRUE(bufferSurface(g, kWindowTarget).empty());
}

TEST_F(BuffersTest, PutRowsOrdersRowsByBuffer) {
  ASSERT_TRUE(createBuffer(g, 4, 4, kAnmBuf));
  ASSERT_TRUE(createBuffer(g, 4, 4, kCgBuf));
  // Two source rows of two 3-byte pixels: row 0 holds pixels 1 and 2, row 1 holds 3 and 4.
  const uint8_t rows[2 * 2 * 3] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  ASSERT_TRUE(putRows(g, kAnmBuf, rows, 1, 1, 2, 2));
  ASSERT_TRUE(putRows(g, kCgBuf, rows, 1, 1, 2, 2));
  Surface anm = bufferSurface(g, kAnmBuf), cg = bufferSurface(g, kCgBuf);
  EXPECT_EQ(pixelOf(anm, 1, 1)[0], 1);  // top-down: first source row on line 1
  EXPECT_EQ(pixelOf(anm, 2, 2)[0], 4);
  EXPECT_EQ(pixelOf(cg, 1, 2)[0], 1);  // bottom-up: last source row on line 1
  EXPECT_EQ(pixelOf(cg, 2, 1)[0], 4);
  // Rows reaching outside the buffer are cut, not written past it.
  EXPECT_TRUE(putRows(g, kCgBuf, rows, 3, 3, 2, 2));
  // Only (3,3) of the 2 x 2 block lies inside the 4 x 4 buffer. Bottom-up, that line takes the
  // last source row {3, 4}.
  EXPECT_EQ(pixelOf(cg, 3, 3)[0], 3);  // the last source row, first pixel
}

}  // namespace
}  // namespace pendrelo
