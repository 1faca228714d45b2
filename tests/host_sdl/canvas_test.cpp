/*
 * Tests copyPicture, which turns a bottom-up, row-padded B,G,R picture into the 32-bit pixels of a
 * Canvas. Only the given rect is copied, clipped to the picture. It also tests blendPixel, which
 * mixes a colour into one pixel by coverage and ignores coordinates outside the canvas.
 */
#include "host/sdl/canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace pendrelo::host::sdl {
namespace {

// A 5 x 3 B,G,R picture, rows padded to 16 bytes and stored bottom-up; pixel (x, y) has
// blue x, green y, red 200.
std::vector<uint8_t> smallPicture(PictureView& view) {
  std::vector<uint8_t> bytes(16 * 3, 0xEE);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      // Rows are stored bottom-up, so picture row y sits at stored row 2 - y; for example, y = 0
      // starts at byte 32. The 0xEE bytes past 15 in each row are padding that must never be read.
      uint8_t* p = bytes.data() + (2 - y) * 16 + x * 3;
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 200;
    }
  }
  view = {bytes.data(), 5, 3, 16};
  return bytes;
}

TEST(CopyPicture, ConvertsOnlyTheRectFromBottomUpRows) {
  PictureView view;
  std::vector<uint8_t> bytes = smallPicture(view);
  // The view is pointed at the vector this test now owns, so it never depends on how the return
  // handed over the buffer.
  view.pixels = bytes.data();
  Canvas canvas(6, 4, 0xFF010203u);
  // Rect is left, top, right, bottom with exclusive ends: {1, 1, 9, 9} clips to columns 1..4 and
  // rows 1..2. Each copied pixel becomes rgb(red 200, green y, blue x); the canvas fill stays
  // everywhere else.
  copyPicture(view, Rect{1, 1, 9, 9}, canvas);  // clipped to the picture's 5 x 3
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x < 5 && y >= 1 && y < 3;
      const uint32_t expected =
          inside ? rgb(200, static_cast<uint8_t>(y), static_cast<uint8_t>(x)) : 0xFF010203u;
      EXPECT_EQ(canvas.row(y)[x], expected) << x << "," << y;
    }
  }
}

TEST(CopyPicture, IgnoresEmptyAndOutsideRects) {
  PictureView view;
  std::vector<uint8_t> bytes = smallPicture(view);
  view.pixels = bytes.data();
  Canvas canvas(6, 4, 7);
  // This rect is empty once clipped (right edge 0), the next has left equal to right, and the
  // third call has a view with no pixels; none of them may touch the canvas.
  copyPicture(view, Rect{-5, -5, 0, 3}, canvas);
  copyPicture(view, Rect{2, 2, 2, 3}, canvas);
  copyPicture(PictureView{}, Rect{0, 0, 6, 4}, canvas);
  for (uint32_t p : canvas.pixels) EXPECT_EQ(p, 7u);
}

TEST(BlendPixel, MixesByCoverageAndStaysInside) {
  Canvas canvas(2, 1, rgb(0, 0, 0));
  blendPixel(canvas, 0, 0, rgb(255, 255, 255), 255);
  // Coverage 128 of 255 over black gives 255 * 128 / 255 = 128 for red and 100 * 128 / 255 = 50
  // for blue.
  blendPixel(canvas, 1, 0, rgb(255, 0, 100), 128);
  // Column 2 is past the two-pixel width and column -1 is before it; both are dropped without
  // writing.
  blendPixel(canvas, 2, 0, rgb(255, 255, 255), 255);
  blendPixel(canvas, -1, 0, rgb(255, 255, 255), 255);
  EXPECT_EQ(canvas.pixels[0], rgb(255, 255, 255));
  EXPECT_EQ(canvas.pixels[1], rgb(128, 0, 50));
}

}  // namespace
}  // namespace pendrelo::host::sdl
