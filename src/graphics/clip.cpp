/*
 * Clips rectangles and blits by rewriting their reference arguments in place; the bool says
 * whether any area is left. clipRect clamps a rectangle to a surface. clipBlitTo first narrows the
 * destination to a clip rectangle in destination coordinates, then hands off to clipBlit, which
 * keeps both the destination point and the source rectangle inside their surfaces.
 */
#include "graphics/clip.h"

#include <algorithm>

namespace pendrelo {

bool clipRect(Size size, Rect& rect) {
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min(rect.right, size.w);
  rect.bottom = std::min(rect.bottom, size.h);
  // A rectangle wholly outside comes back with left >= right or top >= bottom.
  return rect.left < rect.right && rect.top < rect.bottom;
}

bool clipBlit(Size destSize, Point& destPoint, Size sourceSize, Rect& sourceRect) {
  // A point left of the surface trims the source: x = -5 with source left 10 gives x 0 and source
  // left 15.
  if (destPoint.x < 0) {
    sourceRect.left -= destPoint.x;
    destPoint.x = 0;
  }
  if (destPoint.y < 0) {
    sourceRect.top -= destPoint.y;
    destPoint.y = 0;
  }
  // A source starting left of its surface pushes the destination: source left -3 with x 4 gives
  // source left 0 and x 7.
  if (sourceRect.left < 0) {
    destPoint.x -= sourceRect.left;
    sourceRect.left = 0;
  }
  if (sourceRect.top < 0) {
    destPoint.y -= sourceRect.top;
    sourceRect.top = 0;
  }
  sourceRect.right = std::min(sourceRect.right, sourceSize.w);
  sourceRect.bottom = std::min(sourceRect.bottom, sourceSize.h);
  // 64-bit so that a point far outside the surface cannot wrap round.
  int64_t fitRight = int64_t{sourceRect.left} + destSize.w - destPoint.x;
  int64_t fitBottom = int64_t{sourceRect.top} + destSize.h - destPoint.y;
  // Destination width 100 at x 90 with source columns 0-50 gives fitRight 10. The cast cannot
  // overflow, since fitRight is below a 32-bit right edge.
  if (fitRight < sourceRect.right) sourceRect.right = static_cast<int32_t>(fitRight);
  if (fitBottom < sourceRect.bottom) sourceRect.bottom = static_cast<int32_t>(fitBottom);
  return sourceRect.left < sourceRect.right && sourceRect.top < sourceRect.bottom;
}

bool clipBlitTo(const Rect& clip, Size destSize, Point& destPoint, Size sourceSize,
                Rect& sourceRect) {
  // The clip's left and top edges move the point and source together, as a negative point does in
  // clipBlit.
  if (destPoint.x < clip.left) {
    sourceRect.left += clip.left - destPoint.x;
    destPoint.x = clip.left;
  }
  if (destPoint.y < clip.top) {
    sourceRect.top += clip.top - destPoint.y;
    destPoint.y = clip.top;
  }
  int64_t clipRight = int64_t{sourceRect.left} + clip.right - destPoint.x;
  int64_t clipBottom = int64_t{sourceRect.top} + clip.bottom - destPoint.y;
  if (clipRight < sourceRect.right) sourceRect.right = static_cast<int32_t>(clipRight);
  if (clipBottom < sourceRect.bottom) sourceRect.bottom = static_cast<int32_t>(clipBottom);
  // clipBlit still applies the surface limits, so a clip larger than the destination cannot widen
  // the copy.
  return clipBlit(destSize, destPoint, sourceSize, sourceRect);
}

}  // namespace pendrelo
