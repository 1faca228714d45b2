/*
 * Maps between window pixels and picture pixels at an integer scale. chooseScale picks the scale
 * from the environment or the desktop size, and fitViewport centres the picture and any strip
 * above it at the largest scale, no higher than wanted, that fits. The to… functions convert
 * pointer positions and picture rectangles using the viewport's scale, offset, strip rows and
 * pixels per point.
 */
#include "host/sdl/viewport.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "host/host.h"

namespace pendrelo::host::sdl {
namespace {

// C++ division truncates towards zero, so a negative value with a remainder steps down one:
// floorDiv(-1, 2) is -1, not 0, and a point just left of the picture stays outside it.
int floorDiv(int value, int divisor) {
  int q = value / divisor;
  return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

}  // namespace

int chooseScale(int usableWidth, int usableHeight, const char* envValue) {
  if (envValue != nullptr && *envValue != '\0') {
    int value = 0;
    const char* end = envValue + std::strlen(envValue);
    auto [ptr, ec] = std::from_chars(envValue, end, value);
    // The whole string must parse (ptr == end), so "3x" or " 3" falls through to the desktop rule.
    if (ec == std::errc() && ptr == end && value >= 1 && value <= kMaxScale) {
      const int fits = std::min(usableWidth / kPictureWidth, usableHeight / kPictureHeight);
      const bool known = usableWidth > 0 && usableHeight > 0;
      // An unknown area keeps the requested value; a known one caps it, e.g. value 4 on 1600 x
      // 1200 gives fits = 2 and so 2, and never below 1.
      return known ? std::max(1, std::min(value, fits)) : value;
    }
  }
  return (usableWidth >= kDoubleWidth && usableHeight >= kDoubleHeight) ? 2 : 1;
}

Viewport fitViewport(int outputWidth, int outputHeight, int wantedScale, int stripHeight) {
  const int height = kPictureHeight + stripHeight;
  // The strip adds to the height that must fit, e.g. 1920 x 1080 with a 20-row strip gives
  // min(1920 / 800, 1080 / 620) = 1.
  int fits = std::min(outputWidth / kPictureWidth, outputHeight / height);
  Viewport view;
  view.scale = std::max(1, std::min(wantedScale, fits));
  // When even scale 1 is larger than the output the offsets go negative, and the picture overhangs
  // both edges equally.
  view.x = (outputWidth - kPictureWidth * view.scale) / 2;
  view.y = (outputHeight - height * view.scale) / 2;
  view.top = stripHeight;
  return view;
}

int densityScale(float dotsPerInch) {
  constexpr float kBaseDpi = 96.0f;
  // Adding 0.25 rounds up from 1.75 steps: 168 dpi gives 2, 144 dpi (1.5 steps) gives 1; the clamp
  // turns 0 or less into 1.
  const int steps = static_cast<int>(dotsPerInch / kBaseDpi + 0.25f);
  return std::clamp(steps, 1, kMaxScale);
}

int toPictureX(const Viewport& view, int windowX) {
  return floorDiv(windowX * view.pixelsPerPoint - view.x, view.scale);
}
int toPictureY(const Viewport& view, int windowY) {
  // Picture rows start after the strip's rows, so a point over the strip gives a negative row.
  return toCanvasY(view, windowY) - view.top;
}
int toCanvasY(const Viewport& view, int windowY) {
  return floorDiv(windowY * view.pixelsPerPoint - view.y, view.scale);
}

Rect toWindowRect(const Viewport& view, Rect picture) {
  auto x = [&](int px) { return (view.x + px * view.scale) / view.pixelsPerPoint; };
  auto y = [&](int py) { return (view.y + (view.top + py) * view.scale) / view.pixelsPerPoint; };
  return Rect{x(picture.left), y(picture.top), x(picture.right), y(picture.bottom)};
}

}  // namespace pendrelo::host::sdl
