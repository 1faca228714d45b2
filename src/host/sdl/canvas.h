// A 32-bit X,R,G,B picture in memory (one uint32_t a pixel, rows top-down): the host's copy of
// what the window shows, and what the message box is drawn on.
#pragma once
#include <cstdint>
#include <vector>

#include "host/host.h"

namespace pendrelo::host::sdl {

struct Canvas {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // width * height, row after row

  Canvas() = default;
  Canvas(int w, int h, uint32_t colour = 0xFF000000u)
      : width(w), height(h), pixels(static_cast<size_t>(w) * h, colour) {}
  uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
  const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

// What a presenter shows: a host-drawn strip (the menu bar) stacked above the picture, each
// kept in its own canvas, so that the picture is never copied into one larger canvas just to
// have a strip beside it. A plain canvas converts to a stack without a strip.
struct StackedCanvas {
  const Canvas* strip = nullptr;  // rows 0 … strip->height - 1; null: no strip
  const Canvas* picture = nullptr;
  int width = 0, height = 0;

  StackedCanvas(const Canvas& whole)  // NOLINT: implicit, a canvas is a stack of one
      : picture(&whole), width(whole.width), height(whole.height) {}
  StackedCanvas(const Canvas& top, const Canvas& below)
      : strip(&top), picture(&below), width(below.width), height(top.height + below.height) {}
  int stripRows() const { return strip ? strip->height : 0; }
  const uint32_t* row(int y) const {
    const int top = stripRows();
    return y < top ? strip->row(y) : picture->row(y - top);
  }
};

constexpr uint32_t rgb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// rect clipped to the canvas (may come out empty).
Rect clipTo(const Canvas& canvas, Rect rect);
Rect clipTo(const StackedCanvas& canvas, Rect rect);

// Copies rect of a B,G,R bottom-up picture into the canvas at the same place; the rect is
// first clipped to both.
void copyPicture(const PictureView& picture, Rect rect, Canvas& canvas);

void fillRect(Canvas& canvas, Rect rect, uint32_t colour);
// A one-pixel frame just inside rect.
void frameRect(Canvas& canvas, Rect rect, uint32_t colour);
// Mixes colour into the pixel with a coverage 0 … 255.
void blendPixel(Canvas& canvas, int x, int y, uint32_t colour, uint8_t coverage);

}  // namespace pendrelo::host::sdl
