// A picture scrolled through a viewport over the scene, with a frame picture drawn over the
// whole screen. The viewport lies at (viewLeft, viewTop) and its third and fourth values are
// its width and height everywhere, so start, steps and end agree wherever it is placed.
#include <algorithm>

#include "core/engine.h"
#include "core/reporters.h"
#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/primitives.h"
#include "graphics/scroll.h"
#include "graphics/scroll_geometry.h"
#include "graphics/scroll_waits.h"

namespace pendrelo {
namespace {

struct Overlay {
  const Surface& picture;
  const Surface& frame;
  Point at;
  int32_t vw, vh;
  int direction;
};

int32_t overlayDistance(const Overlay& o) {
  return std::max(0,
                  verticalScroll(o.direction) ? o.picture.height - o.vh : o.picture.width - o.vw);
}

// The part of the picture shown at position s. Direction 1 rises from the picture's top and 3
// moves right from its right end; 0 and 2 are their mirrors (from the bottom, from the left).
Rect overlayPart(const Overlay& o, int32_t s) {
  s = std::clamp(s, 0, overlayDistance(o));
  const int32_t pw = o.picture.width, ph = o.picture.height;
  switch (o.direction) {
    case kScrollUp:
      return {0, ph - o.vh - s, o.vw, ph - s};
    case kScrollDown:
      return {0, s, o.vw, o.vh + s};
    case kScrollRight:
      return {s, 0, o.vw + s, o.vh};
    default:
      return {pw - o.vw - s, 0, pw - s, o.vh};
  }
}

void drawOverlayView(Engine& e, const Surface& target, const Overlay& o, int32_t s) {
  const GraphicsState& g = e.st.graphics;
  blit(g, target, o.at, o.picture, overlayPart(o, s), kModeBlend);
  if (!o.frame.empty()) blit(g, target, Point{0, 0}, o.frame, wholeRect(o.frame), kModeBlend);
}

// The view over the scene kept in backbuf, moving on by the step, paced like the window scroll.
void runOverlay(Engine& e, const Overlay& o, int step, int seconds) {
  GraphicsState& g = e.st.graphics;
  const Surface main = bufferSurface(g, kMainBuf), back = bufferSurface(g, kBackBuf);
  const int32_t distance = overlayDistance(o), k = std::max(step, 1);
  planSpeed(g.scroll, distance + (verticalScroll(o.direction) ? o.vh : o.vw),
            verticalScroll(o.direction) ? o.vh : o.vw, 0, step, seconds);
  const uint32_t t0 = e.host.nowMs();
  blit(back, Point{0, 0}, bufferSurface(g, kCgBuf), wholeRect(back), kModeCopy);
  const int64_t steps = std::max<int64_t>(1, distance / k);
  const Rect view{o.at.x, o.at.y, o.at.x + o.vw, o.at.y + o.vh};
  int64_t i = 1;
  for (int32_t s = 0; s < distance; s += k, ++i) {
    if (windowScrollStopped(e)) break;
    const uint32_t t = e.host.nowMs();
    blit(main, o.at, back, view, kModeCopy);
    drawOverlayView(e, main, o, s);
    presentRectOf(e, view, true);
    const bool going =
        seconds == 0
            ? waitFor(e, t, static_cast<uint32_t>(g.scroll.stepInterval), false, stoppedByCancel)
            : waitFor(e, t0, static_cast<uint32_t>((i - 1) * seconds * 1000 / steps), false,
                      windowScrollStopped);
    if (!going) break;
  }
  blit(main, Point{0, 0}, back, wholeRect(back), kModeCopy);
  drawOverlayView(e, main, o, distance);
  presentScreen(e);
}

}  // namespace

void scrollOverlay(Engine& e, const Surface& picture, const Surface& frame,
                   const ScrollRequest& request) {
  GraphicsState& g = e.st.graphics;
  if (picture.empty()) return;
  const bool preparing = g.preparing || g.scenePending;
  const int32_t w = e.st.shell.clientWidth, h = e.st.shell.clientHeight;
  const bool run = request.runMode != 0;
  if (!run) {
    if (!createBuffer(g, w, h, kCgBuf)) {
      fatalError(e, FatalCode::BufferCreate, "cgbuf");
      return;
    }
    copyBuffer(e, kCgBuf, preparing ? kBackBuf : kMainBuf, 0, 0, w, h, 0, 0);
  }
  const Overlay o{picture,
                  frame,
                  Point{request.view.left, request.view.top},
                  request.view.right,
                  request.view.bottom,
                  request.direction};
  if (request.startEffect == 0) {
    drawOverlayView(e, bufferSurface(g, preparing ? kBackBuf : kMainBuf), o, 0);
    if (!preparing) presentScreen(e);
  }
  if (run) runOverlay(e, o, request.step, request.seconds);
}

}  // namespace pendrelo
