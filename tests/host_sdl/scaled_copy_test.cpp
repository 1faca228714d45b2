#include "host/sdl/scaled_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace pendrelo::host::sdl {
namespace {

constexpr uint32_t kUntouched = 0xDEADBEEFu;

// A small canvas whose every pixel names its place.
Canvas numbered(int w, int h) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.row(y)[x] = static_cast<uint32_t>(y * 100 + x);
  return c;
}

struct Target {
  int width, height, pitchPixels;
  std::vector<uint32_t> pixels;
  Target(int w, int h, int pitch) : width(w), height(h), pitchPixels(pitch) {
    pixels.assign(static_cast<size_t>(pitch) * h, kUntouched);
  }
  PixelTarget view() {
    return {pixels.data(), width, height, pitchPixels * static_cast<int>(sizeof(uint32_t))};
  }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * pitchPixels + x]; }
};

// What the target must hold: the canvas pixel under each target pixel inside the copied
// area, untouched elsewhere (padding included).
void expectScaled(const Canvas& canvas, Rect rect, int scale, int ox, int oy, const Target& t) {
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.pitchPixels; ++x) {
      const int cx = x - ox, cy = y - oy;
      const bool inside = x < t.width && cx >= rect.left * scale && cx < rect.right * scale &&
                          cy >= rect.top * scale && cy < rect.bottom * scale;
      const uint32_t want =
          inside ? canvas.pixels[(cy / scale) * canvas.width + cx / scale] : kUntouched;
      ASSERT_EQ(t.at(x, y), want) << "at " << x << "," << y << " scale " << scale;
    }
  }
}

TEST(ScaledCopy, EachPixelBecomesABlockAtTheOrigin) {
  const Canvas canvas = numbered(7, 5);
  struct Row {
    Rect rect;
    int scale, ox, oy;
    int width, height, pitch;
  };
  const Row rows[] = {
      {{0, 0, 7, 5}, 1, 0, 0, 7, 5, 7},    // same size
      {{0, 0, 7, 5}, 1, 3, 2, 12, 9, 16},  // letterboxed, padded rows
      {{0, 0, 7, 5}, 2, 1, 1, 16, 12, 16},
      {{2, 1, 5, 4}, 3, 2, 0, 24, 16, 25},   // only a changed rectangle
      {{0, 0, 7, 5}, 3, -4, -2, 10, 8, 10},  // larger than the target: clipped
      {{0, 0, 9, 9}, 2, 10, 0, 30, 12, 30},  // rect beyond the canvas: clipped to it
  };
  for (const Row& row : rows) {
    Target t(row.width, row.height, row.pitch);
    copyScaled(canvas, row.rect, row.scale, row.ox, row.oy, t.view());
    expectScaled(canvas, clipTo(canvas, row.rect), row.scale, row.ox, row.oy, t);
  }
}

TEST(ScaledCopy, NothingOutsideTheTargetOrForAnEmptyRect) {
  const Canvas canvas = numbered(4, 4);
  Target t(8, 8, 8);
  copyScaled(canvas, {0, 0, 4, 4}, 2, 8, 0, t.view());  // entirely to the right
  copyScaled(canvas, {2, 2, 2, 4}, 2, 0, 0, t.view());  // empty
  for (uint32_t p : t.pixels) ASSERT_EQ(p, kUntouched);
}

}  // namespace
}  // namespace pendrelo::host::sdl
