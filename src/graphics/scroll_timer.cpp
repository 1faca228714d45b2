// The background scroll: one step on every tick of the 20 ms window timer.
#include "core/engine.h"
#include "graphics/compose.h"
#include "graphics/scroll.h"
#include "graphics/scroll_geometry.h"

namespace pendrelo {
namespace {

void stopBackgroundScroll(Engine& e) {
  GraphicsState& g = e.st.graphics;
  g.scroll.direction = -1;
  g.scroll.progress = 0;
  if (g.displayState == 2) g.displayState = 0;
  e.host.killTimer(kScrollTimerId);
}

// Where the view stands after `moved` pixels (the first position of the run is 0).
Point backgroundPosition(const ScrollGeometry& geo, int direction, int32_t moved) {
  switch (direction) {
    case kScrollUp:
      return {0, geo.ph - geo.vh - moved};
    case kScrollDown:
      return {0, moved};
    case kScrollRight:
      return {moved, 0};
    default:
      return {geo.pw - geo.vw - moved, 0};
  }
}

}  // namespace

void scrollTimerTick(Engine& e) {
  GraphicsState& g = e.st.graphics;
  ScrollState& s = g.scroll;
  if (s.tickRunning || s.direction < 0) return;
  // A scene change or picture command that took the screen over ends the scroll; so does a
  // step that would never move it.
  if (g.displayState != 2 || s.active == 0 || s.step <= 0) return stopBackgroundScroll(e);
  const ScrollGeometry geo = geometryOf(s);
  if (s.progress + s.step > scrollDistance(geo, s.direction)) return stopBackgroundScroll(e);
  s.tickRunning = true;
  const Point from = backgroundPosition(geo, s.direction, s.progress + s.step);
  s.paint = ScrollPaintSource{geo.vx, geo.vy, geo.vw, geo.vh, from.x, from.y};
  // The position reached is what a save keeps, so a loaded game shows this very view.
  s.offsetX = s.snapshot.offsetX = static_cast<int16_t>(from.x);
  s.offsetY = s.snapshot.offsetY = static_cast<int16_t>(from.y);
  copyToMain(e, kScrollWindowBuf, geo.vx, geo.vy, geo.vw, geo.vh, from.x, from.y, true);
  s.progress += s.step;
  s.tickRunning = false;
}

}  // namespace pendrelo
