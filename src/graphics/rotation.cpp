/*
 * Computes the rotation transition. rotationStep turns the elapsed time into a fixed-point sine,
 * cosine and drift. rotatedBounds maps the picture's corners to a clamped screen rectangle.
 * drawRotated walks that rectangle line by line, copying each pixel from the spot rotationSource
 * gives in the old picture. Both surfaces are read and written as 3-byte pixels.
 */
#include "graphics/rotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace pendrelo {

RotationStep rotationStep(uint32_t elapsed, int duration, int progress) {
  // At half the duration theta is 45 degrees, so sinFixed = cosFixed = floor(0.70711 * 65536) =
  // 46340.
  double theta = static_cast<double>(elapsed) * 90.0 / duration * std::numbers::pi / 180.0;
  RotationStep s;
  s.sinFixed = static_cast<int32_t>(std::floor(std::sin(theta) * 65536.0));
  s.cosFixed = static_cast<int32_t>(std::floor(std::cos(theta) * 65536.0));
  s.progress = progress;
  return s;
}

void rotationSource(const RotationStep& step, int32_t height, int32_t x, int32_t y, int64_t& sx,
                    int64_t& sy) {
  // dx, dy are D - P - T, so the drift is undone before the rotation is applied.
  int64_t dx = x + step.progress, dy = y - (height - 1) + 2 * step.progress;
  sx = step.cosFixed * dx - step.sinFixed * dy;
  sy = int64_t{height - 1} * 65536 + step.sinFixed * dx + step.cosFixed * dy;
}

Rect rotatedBounds(const RotationStep& step, int32_t width, int32_t height) {
  double s = step.sinFixed / 65536.0, c = step.cosFixed / 65536.0;
  double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
  for (int corner = 0; corner < 4; ++corner) {
    double u = corner & 1 ? width : 0, v = corner & 2 ? -height : 1;  // relative to P
    // Corners map to the screen through the inverse rotation; the bounds are padded two pixels
    // before and three after, then clamped.
    double x = -step.progress + c * u + s * v, y = (height - 1) - 2 * step.progress - s * u + c * v;
    lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
    lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
  }
  auto clampTo = [](double v, int32_t limit) {
    return static_cast<int32_t>(std::clamp(v, 0.0, static_cast<double>(limit)));
  };
  return Rect{clampTo(std::floor(lo[0]) - 2, width), clampTo(std::floor(lo[1]) - 2, height),
              clampTo(std::ceil(hi[0]) + 3, width), clampTo(std::ceil(hi[1]) + 3, height)};
}

Rect drawRotated(const Surface& frame, const Surface& old, const RotationStep& step) {
  Rect r = rotatedBounds(step, frame.width, frame.height);
  for (int32_t y = r.top; y < r.bottom; ++y) {
    int64_t sx, sy;
    rotationSource(step, frame.height, r.left, y, sx, sy);
    uint8_t* out = lineOf(frame, y) + static_cast<size_t>(r.left) * 3;
    // A step right adds cos to sx and sin to sy, as rotationSource's formula does, so only each
    // line's start needs the full calculation.
    for (int32_t x = r.left; x < r.right; ++x, out += 3, sx += step.cosFixed, sy += step.sinFixed) {
      int64_t px = sx >> 16, py = sy >> 16;
      // Pixels whose source lies outside the old picture keep the frame's content.
      if (px < 0 || py < 0 || px >= old.width || py >= old.height) continue;
      std::memcpy(out, pixelOf(old, static_cast<int32_t>(px), static_cast<int32_t>(py)), 3);
    }
  }
  return r;
}

}  // namespace pendrelo
