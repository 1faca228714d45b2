// Where the 800 x 600 picture sits in the window: an integer scale factor and an offset, so
// pixels stay sharp and pointer positions map back exactly.
#pragma once
#include "host/message.h"

namespace pendrelo::host::sdl {

struct Viewport {
  int scale = 1;
  int x = 0, y = 0;        // top-left of the shown canvas in window pixels
  int top = 0;             // canvas rows above the picture (the menu bar's strip)
  int pixelsPerPoint = 1;  // a HiDPI desktop reports the pointer in points, not pixels
};

constexpr int kMaxScale = 8;
// A desktop whose usable area is at least this large shows the picture doubled.
constexpr int kDoubleWidth = 1700, kDoubleHeight = 1300;

// The window's scale factor: PENDRELO_SCALE when it holds a whole number 1 … kMaxScale
// (envValue may be null), reduced to the largest scale whose picture fits the usable area
// when that is known (not 0 x 0); else 2 on a usable area of at least kDoubleWidth x
// kDoubleHeight, else 1. A window larger than the desktop would be squeezed by the window
// manager and fight the host, which keeps the size fixed.
int chooseScale(int usableWidth, int usableHeight, const char* envValue);

// The picture (with a strip of stripHeight rows above it) centred in an output of the given
// size at the wanted scale, reduced until it fits (never below 1).
Viewport fitViewport(int outputWidth, int outputHeight, int wantedScale, int stripHeight = 0);

// The whole-number density of a display from its dots per inch (96 per step; 0 or less: 1).
int densityScale(float dotsPerInch);

// Window pixel to picture pixel (rounding towards minus infinity, so the margins of a
// letterboxed picture give negative or too large coordinates, never a false 0).
int toPictureX(const Viewport& view, int windowX);
int toPictureY(const Viewport& view, int windowY);
// Window point to canvas row (the strip's rows are 0 … top - 1).
int toCanvasY(const Viewport& view, int windowY);
// A rectangle of the picture in window points (the inverse of the mappings above).
Rect toWindowRect(const Viewport& view, Rect picture);

}  // namespace pendrelo::host::sdl
