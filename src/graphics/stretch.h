// Area-averaging (box) shrinking of a picture: each destination pixel is the mean of the
// source pixels its box covers. Used by the zoom change.
#pragma once
#include "graphics/surface.h"

namespace pendrelo {

// Draws the whole 3-byte `source` shrunk (or kept) to `rect` of the 3-byte `dest`, clipped to
// dest. A rectangle larger than the source repeats source pixels.
void stretchBox(const Surface& dest, const Rect& rect, const Surface& source);

}  // namespace pendrelo
