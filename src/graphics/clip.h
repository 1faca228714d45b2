// Rectangle clipping shared by every primitive.
#pragma once
#include <algorithm>

#include "graphics/surface.h"

namespace pendrelo {

// The part both rectangles cover (empty when they do not meet).
inline Rect intersectRect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// Limits rect to {0, 0, size.w, size.h}; true if something is left.
bool clipRect(Size size, Rect& rect);
// Limits a copy of sourceRect to destPoint so that both rectangles stay inside their surfaces;
// a destination point left of or above the surface moves the source in, and a source starting
// left of or above its surface moves the destination point. True if something is left.
bool clipBlit(Size destSize, Point& destPoint, Size sourceSize, Rect& sourceRect);
// First moves destPoint and sourceRect so the destination falls inside clip (destination
// coordinates), then clips as clipBlit.
bool clipBlitTo(const Rect& clip, Size destSize, Point& destPoint, Size sourceSize,
                Rect& sourceRect);

}  // namespace pendrelo
