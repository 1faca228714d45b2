/*
 * Draws onto a Canvas: copying a bottom-up B,G,R picture, filling and framing rectangles, and
 * blending one anti-aliased pixel. Each drawing function clips to the canvas first, so callers may
 * pass rectangles partly or wholly outside it.
 */
#include "host/sdl/canvas.h"

#include <algorithm>

namespace pendrelo::host::sdl {

namespace {

// Only the edges are clamped, so a rect wholly outside comes out inverted; for example, left 900
// stays 900 while right becomes 800 on an 800-wide canvas.
Rect clipToSize(int width, int height, Rect rect) {
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min(rect.right, width);
  rect.bottom = std::min(rect.bottom, height);
  return rect;
}

}  // namespace

Rect clipTo(const Canvas& canvas, Rect rect) {
  return clipToSize(canvas.width, canvas.height, rect);
}
Rect clipTo(const StackedCanvas& canvas, Rect rect) {
  return clipToSize(canvas.width, canvas.height, rect);
}

void copyPicture(const PictureView& picture, Rect rect, Canvas& canvas) {
  if (picture.pixels == nullptr) return;
  rect = clipTo(canvas, rect);
  // Also clipped to the picture, so a picture smaller than the canvas is never read past its
  // edges.
  rect.right = std::min(rect.right, picture.width);
  rect.bottom = std::min(rect.bottom, picture.height);
  if (rect.empty()) return;
  for (int y = rect.top; y < rect.bottom; ++y) {
    // Rows are stored bottom-up: picture row y lives height - 1 - y rows into the buffer.
    const uint8_t* src = picture.pixels +
                         static_cast<size_t>(picture.height - 1 - y) * picture.stride +
                         static_cast<size_t>(rect.left) * 3;
    uint32_t* dst = canvas.row(y) + rect.left;
    // Source bytes are B,G,R, so src[2] is red.
    for (int x = rect.left; x < rect.right; ++x, src += 3) *dst++ = rgb(src[2], src[1], src[0]);
  }
}

void fillRect(Canvas& canvas, Rect rect, uint32_t colour) {
  rect = clipTo(canvas, rect);
  if (rect.empty()) return;
  for (int y = rect.top; y < rect.bottom; ++y) {
    std::fill(canvas.row(y) + rect.left, canvas.row(y) + rect.right, colour);
  }
}

void frameRect(Canvas& canvas, Rect r, uint32_t colour) {
  fillRect(canvas, {r.left, r.top, r.right, r.top + 1}, colour);
  fillRect(canvas, {r.left, r.bottom - 1, r.right, r.bottom}, colour);
  fillRect(canvas, {r.left, r.top, r.left + 1, r.bottom}, colour);
  // The four strips overlap at the corners, which are simply painted twice.
  fillRect(canvas, {r.right - 1, r.top, r.right, r.bottom}, colour);
}

void blendPixel(Canvas& canvas, int x, int y, uint32_t colour, uint8_t coverage) {
  if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height || coverage == 0) return;
  uint32_t& dst = canvas.row(y)[x];
  uint32_t out = 0xFF000000u;
  // Mixes blue, green and red in turn, and the top byte is always 0xFF. The +127 makes the
  // division round: 255 over 0 at coverage 128 gives (32640 + 127) / 255 = 128.
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t a = (colour >> shift) & 0xFF, b = (dst >> shift) & 0xFF;
    out |= ((a * coverage + b * (255 - coverage) + 127) / 255) << shift;
  }
  dst = out;
}

}  // namespace pendrelo::host::sdl
