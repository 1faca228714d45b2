// Where a scrolling display stands: the viewport, the picture's size and the part of the
// picture shown at a position. Internal to the scrolling files.
#pragma once
#include <algorithm>
#include <cstdint>

#include "graphics/effect_state.h"
#include "graphics/scroll.h"
#include "graphics/surface.h"

namespace pendrelo {

struct ScrollGeometry {
  int32_t vx = 0, vy = 0, vw = 0, vh = 0;  // the viewport
  int32_t pw = 0, ph = 0;                  // the picture
};

inline ScrollGeometry geometryOf(const ScrollState& s) {
  return {s.viewLeft,     s.viewTop,      s.viewRight - s.viewLeft, s.viewBottom - s.viewTop,
          s.pictureWidth, s.pictureHeight};
}

inline bool verticalScroll(int direction) {
  return direction == kScrollUp || direction == kScrollDown;
}

// The picture's extent along the scroll (P) and the viewport's (V).
inline int32_t pictureExtent(const ScrollGeometry& g, int direction) {
  return verticalScroll(direction) ? g.ph : g.pw;
}
inline int32_t viewExtent(const ScrollGeometry& g, int direction) {
  return verticalScroll(direction) ? g.vh : g.vw;
}
// How far the view travels (never negative: a picture smaller than its viewport stands still).
inline int32_t scrollDistance(const ScrollGeometry& g, int direction) {
  return std::max(0, pictureExtent(g, direction) - viewExtent(g, direction));
}

// The picture position shown at the viewport's top-left at position s of the window form;
// s is kept within 0 … distance so the view never leaves the picture.
inline Point windowSource(const ScrollGeometry& g, int direction, int32_t s) {
  s = std::clamp(s, 0, scrollDistance(g, direction));
  switch (direction) {
    case kScrollUp:
      return {0, g.ph - g.vh - s};
    case kScrollDown:
      return {0, s};
    case kScrollRight:
      return {s, 0};
    default:
      return {g.pw - g.vw - s, 0};
  }
}

}  // namespace pendrelo
