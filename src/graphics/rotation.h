// The rotation change's geometry: the old picture turns anticlockwise (as seen on the screen)
// about its bottom-left corner P = (0, H - 1) while drifting by T = (-p, -2p). Each screen pixel
// D takes the old picture's pixel at S = P + R (D - P - T), R the rotation by theta, evaluated
// along each line in 16.16 fixed point from the truncated sine and cosine.
#pragma once
#include <cstdint>

#include "graphics/surface.h"

namespace pendrelo {

struct RotationStep {
  int32_t sinFixed = 0, cosFixed = 65536;  // floor(sin theta * 65536), floor(cos theta * 65536)
  int32_t progress = 0;                    // p of 0-256
};

// theta = elapsed * 90 / duration degrees.
RotationStep rotationStep(uint32_t elapsed, int duration, int progress);
// Where the old pixel for screen pixel (x, y) lies, in 16.16 fixed point.
void rotationSource(const RotationStep& step, int32_t height, int32_t x, int32_t y, int64_t& sx,
                    int64_t& sy);
// The screen rectangle the turned picture covers, limited to the frame.
Rect rotatedBounds(const RotationStep& step, int32_t width, int32_t height);
// Draws the turned picture into frame inside its bounds; returns them.
Rect drawRotated(const Surface& frame, const Surface& old, const RotationStep& step);

}  // namespace pendrelo
