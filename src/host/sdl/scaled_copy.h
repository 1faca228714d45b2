// Integer scaling of the host's canvas into 32-bit window memory, for the window-surface
// path: nearest neighbour, so each picture pixel becomes a scale x scale block.
#pragma once
#include <cstdint>

#include "host/sdl/canvas.h"

namespace pendrelo::host::sdl {

struct PixelTarget {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitchBytes = 0;
};

// Copies rect of the canvas, enlarged scale times, with the canvas's origin at (originX,
// originY) of the target; whatever falls outside the target is left out.
void copyScaled(const StackedCanvas& canvas, Rect rect, int scale, int originX, int originY,
                const PixelTarget& target);

}  // namespace pendrelo::host::sdl
