/*
 * Copies a rectangle of the stacked canvas into window memory at a whole-number scale. Each target
 * row is mapped back to its canvas row. At scale 1 the row is copied straight; otherwise the first
 * window row of each canvas row is widened pixel by pixel and the rest of its block copies the
 * line above.
 */
#include "host/sdl/scaled_copy.h"

#include <algorithm>
#include <cstddef>

namespace pendrelo::host::sdl {

void copyScaled(const StackedCanvas& canvas, Rect rect, int scale, int originX, int originY,
                const PixelTarget& target) {
  rect = clipTo(canvas, rect);
  if (rect.empty() || scale < 1) return;
  // The target area in window pixels, clipped to the target.
  const int left = std::max(originX + rect.left * scale, 0);
  const int top = std::max(originY + rect.top * scale, 0);
  const int right = std::min(originX + rect.right * scale, target.width);
  const int bottom = std::min(originY + rect.bottom * scale, target.height);
  if (left >= right || top >= bottom) return;
  auto* base = reinterpret_cast<uint8_t*>(target.pixels);
  for (int y = top; y < bottom; ++y) {
    // The canvas row is (y - originY) / scale; for example, scale 3, originY 10 and y 17 read row
    // 2.
    const uint32_t* src = canvas.row((y - originY) / scale);
    auto* dst = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * target.pitchBytes);
    if (scale == 1) {
      std::copy(src + (left - originX), src + (right - originX), dst + left);
    } else if (y > top && (y - originY) % scale != 0) {
      // The same picture row as the line above: copy that line.
      const auto* above =
          reinterpret_cast<const uint32_t*>(reinterpret_cast<uint8_t*>(dst) - target.pitchBytes);
      // This reuses the line already widened, so each canvas row is scaled only once per block.
      std::copy(above + left, above + right, dst + left);
    } else {
      // For example, scale 2, originX 4 and x 9 read canvas column 2.
      for (int x = left; x < right; ++x) dst[x] = src[(x - originX) / scale];
    }
  }
}

}  // namespace pendrelo::host::sdl
