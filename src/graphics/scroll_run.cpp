// One scroll through the viewport: its start effect, its movement and its end effect. A
// position s moves on by the step after every frame; the frame shows s in the window form (a
// viewport-sized part of the picture) or the edge form (the picture coming in through one edge).
#include <algorithm>
#include <array>

#include "core/engine.h"
#include "core/pump.h"
#include "core/reporters.h"
#include "graphics/buffers.h"
#include "graphics/change_loop.h"
#include "graphics/compose.h"
#include "graphics/primitives.h"
#include "graphics/scroll.h"
#include "graphics/scroll_geometry.h"
#include "graphics/scroll_waits.h"
#include "graphics/transition.h"

namespace pendrelo {
namespace {

constexpr std::array<int, 7> kDissolveOrder = {0, 5, 2, 6, 3, 4, 1};
constexpr int kDissolveFrames = 28;  // four passes over the seven phases

enum class Form { Window, Edge };

struct Run {
  Engine& e;
  int dir;
  ScrollGeometry geo;
  int32_t k, P, V, D;
  uint32_t t0;
  Form form = Form::Window;
  int32_t s = 0;
  int32_t interval = 0;  // > 0: each frame waits for its turn at this many ms (see pacedFrame)
  uint32_t loopStart = 0;
  int32_t frameInLoop = 0;
};

void drawWindowForm(Run& r, int source, int32_t s) {
  const ScrollGeometry& g = r.geo;
  const Point from = windowSource(g, r.dir, s);
  copyToMain(r.e, source, g.vx, g.vy, g.vw, g.vh, from.x, from.y, true);
}

void drawEdgeForm(Run& r, int source, int32_t s) {
  const ScrollGeometry& g = r.geo;
  s = std::clamp(s, 0, r.P);
  const int32_t rows = std::min(g.vh, s), cols = std::min(g.vw, s);
  switch (r.dir) {
    case kScrollUp:
      copyToMain(r.e, source, g.vx, g.vy, g.vw, rows, 0, g.ph - s, true);
      break;
    case kScrollDown:
      copyToMain(r.e, source, g.vx, g.vy + g.vh - rows, g.vw, rows, 0, 0, true);
      break;
    case kScrollRight:
      copyToMain(r.e, source, g.vx + g.vw - cols, g.vy, cols, g.vh, 0, 0, true);
      break;
    default:
      copyToMain(r.e, source, g.vx, g.vy, cols, g.vh, g.pw - s, 0, true);
      break;
  }
}

void draw(Run& r, int source) {
  if (r.form == Form::Window)
    drawWindowForm(r, source, r.s);
  else
    drawEdgeForm(r, source, r.s);
}

// The edge form of directions 1 and 2 lasts while s < V; the window form then takes over at 0.
void advance(Run& r) {
  r.s += r.k;
  const bool edgeEnds = r.dir == kScrollDown || r.dir == kScrollRight;
  if (r.form == Form::Edge && edgeEnds && r.s >= r.V) {
    r.form = Form::Window;
    r.s = 0;
    r.loopStart = r.e.host.nowMs();
    r.frameInLoop = 0;
  }
}

// Whether the form goes on: the window form below its bound, the edge form of directions 0
// and 3 below its own; the edge form of 1 and 2 always (it turns into the window form).
bool below(const Run& r, int32_t windowBound, int32_t edgeBound) {
  if (r.form == Form::Window) return r.s < windowBound;
  if (r.dir == kScrollUp || r.dir == kScrollLeft) return r.s < edgeBound;
  return true;
}

bool pacedFrame(Run& r, uint32_t frameStart) {
  if (r.interval <= 0) return frameWait(r.e, frameStart, 0);
  // The frames of a loop keep to their turns: frame i at (i + 1) intervals after its start.
  const uint32_t due = static_cast<uint32_t>(++r.frameInLoop) * static_cast<uint32_t>(r.interval);
  return waitFor(r.e, r.loopStart, due, false, stoppedByCancel);
}

bool moveWhile(Run& r, int source, int32_t windowBound, int32_t edgeBound) {
  while (below(r, windowBound, edgeBound)) {
    const uint32_t t = r.e.host.nowMs();
    draw(r, source);
    advance(r);
    if (!pacedFrame(r, t)) return false;
  }
  return true;
}

// `passes` passes over the seven phases; each phase moves its bytes of `work` by `amount`
// (towards the picture in cgbuf when dissolving in, towards black when out), then the form is
// drawn from `work` and s moves on.
bool dissolve(Run& r, int work, int passes, int amount, bool in) {
  const GraphicsState& g = r.e.st.graphics;
  const Surface w = bufferSurface(g, work), picture = bufferSurface(g, kCgBuf);
  const size_t n = std::min(bytesOf(w), bytesOf(picture));
  for (int pass = 0; pass < passes; ++pass) {
    for (int phase : kDissolveOrder) {
      const uint32_t t = r.e.host.nowMs();
      for (size_t i = static_cast<size_t>(phase); i < n; i += kDissolveOrder.size()) {
        const int v = in ? std::min<int>(picture.pixels[i], w.pixels[i] + amount)
                         : std::max(0, w.pixels[i] - amount);
        w.pixels[i] = static_cast<uint8_t>(v);
      }
      draw(r, work);
      advance(r);
      if (!frameWait(r.e, t, 1)) return false;
    }
  }
  return true;
}

// Copies the viewport of mainbuf to the window as it stands, without the interface layers.
void showViewportDirect(Engine& e, const ScrollGeometry& g) {
  const Rect view{g.vx, g.vy, g.vx + g.vw, g.vy + g.vh};
  copyBuffer(e, kVirtualBuf, kMainBuf, g.vx, g.vy, g.vw, g.vh, g.vx, g.vy);
  showFrame(e, view);
}

// The final view leaves through the viewport's leading edge, a black band growing behind it.
bool moveOut(Run& r) {
  Engine& e = r.e;
  const ScrollGeometry& g = r.geo;
  const Surface main = bufferSurface(e.st.graphics, kMainBuf);
  for (int32_t b = 0; b < r.V + r.k; b += r.k) {
    const int32_t n = std::min(b, r.V);
    const uint32_t t = e.host.nowMs();
    Rect band;
    switch (r.dir) {
      case kScrollUp:
        band = {g.vx, g.vy, g.vx + g.vw, g.vy + n};
        copyBuffer(e, kMainBuf, kCgBuf, g.vx, g.vy + n, g.vw, g.vh - n, 0, 0);
        break;
      case kScrollDown:
        band = {g.vx, g.vy + g.vh - n, g.vx + g.vw, g.vy + g.vh};
        copyBuffer(e, kMainBuf, kCgBuf, g.vx, g.vy, g.vw, g.vh - n, 0, g.ph - g.vh + n);
        break;
      case kScrollRight:
        band = {g.vx + g.vw - n, g.vy, g.vx + g.vw, g.vy + g.vh};
        copyBuffer(e, kMainBuf, kCgBuf, g.vx, g.vy, g.vw - n, g.vh, g.pw - g.vw + n, 0);
        break;
      default:
        band = {g.vx, g.vy, g.vx + n, g.vy + g.vh};
        copyBuffer(e, kMainBuf, kCgBuf, g.vx + n, g.vy, g.vw - n, g.vh, 0, 0);
        break;
    }
    fillRect(main, band, 0xFF000000u, kModeCopy);
    showViewportDirect(e, g);
    if (!frameWait(e, t, 0)) return false;
  }
  return true;
}

// The plain run after start effects 0 and 1: the view moves on the window itself and the
// paint handler fills it from the scroll buffer.
bool windowScroll(Run& r, int32_t stepInterval, int seconds) {
  Engine& e = r.e;
  GraphicsState& gs = e.st.graphics;
  const ScrollGeometry& g = r.geo;
  const Rect view{g.vx, g.vy, g.vx + g.vw, g.vy + g.vh};
  const int64_t steps = std::max<int64_t>(1, r.D / r.k);
  gs.displayState = 2;
  for (int64_t i = 1; r.s < r.D; ++i) {
    if (windowScrollStopped(e)) return false;
    const uint32_t t = e.host.nowMs();
    const Point from = windowSource(g, r.dir, r.s + r.k);
    gs.scroll.paint = ScrollPaintSource{g.vx, g.vy, g.vw, g.vh, from.x, from.y};
    showFrame(e, view);
    r.s += r.k;
    bool going;
    if (!verticalScroll(r.dir)) {
      going = frameWait(e, t, 1);
    } else if (seconds == 0) {
      going = waitFor(e, t, static_cast<uint32_t>(stepInterval), false, stoppedByCancel);
    } else {
      const int64_t due = (i - 1) * seconds * 1000 / steps;
      going = waitFor(e, r.t0, static_cast<uint32_t>(due), false, windowScrollStopped);
    }
    if (!going) return false;
  }
  return true;
}

void scrollEnd(Run& r, int endEffect) {
  Engine& e = r.e;
  GraphicsState& g = e.st.graphics;
  const ScrollGeometry& geo = r.geo;
  if (endEffect == 0) {
    g.displayState = 0;
    const Point from = windowSource(geo, r.dir, r.D);
    copyToMain(e, kScrollWindowBuf, geo.vx, geo.vy, geo.vw, geo.vh, from.x, from.y, true);
    copyBuffer(e, kBackBuf, kScrollWindowBuf, geo.vx, geo.vy, geo.vw, geo.vh, from.x, from.y);
  } else if (endEffect == 1) {
    g.screenBlank = false;
    fadeOut(e, 1, false, 0);
  }
}

// Runs the start effect; false when it was stopped. Sets the form and s the run goes on in.
bool startEffectRun(Run& r, int startEffect) {
  Engine& e = r.e;
  const ScrollGeometry& g = r.geo;
  switch (startEffect) {
    case 1: {
      const Point from = windowSource(g, r.dir, 0);
      copyBuffer(e, kBackBuf, kCgBuf, g.vx, g.vy, g.vw, g.vh, from.x, from.y);
      fadeIn(e, 1, false);
      return true;
    }
    case 2:
      r.form = Form::Edge;
      return dissolve(r, kCgBuf3, 4, 63, true);
    case 3:
      r.form = Form::Edge;
      return true;
    case 4:
      return dissolve(r, kCgBuf3, 2, 127, true);
    default:
      return true;
  }
}

// The movement and effect after the start; false when it was stopped.
bool endEffectRun(Run& r, int startEffect, int endEffect, int32_t stepInterval, int seconds) {
  // After a dissolve-in, direction 2 goes on from the dissolved copy.
  const bool fromCopy = r.dir == kScrollRight && (startEffect == 2 || startEffect == 4);
  const int moving = fromCopy ? kCgBuf3 : kCgBuf;
  const int32_t fade = kDissolveFrames * r.k;
  switch (endEffect) {
    case 0:
    case 1:
      if (startEffect <= 1) return windowScroll(r, stepInterval, seconds);
      return moveWhile(r, moving, r.D + r.k, r.P + r.k);
    case 2:
      if (startEffect == 4)
        return moveWhile(r, moving, r.D - 13 * r.k, r.P) && dissolve(r, kCgBuf, 2, 127, false);
      return moveWhile(r, kCgBuf, r.D - fade, r.P - fade) && dissolve(r, kCgBuf, 4, 63, false);
    case 3:
      return moveWhile(r, kCgBuf, r.D, r.P) && moveOut(r);
    default:
      return true;
  }
}

}  // namespace

void scrollRun(Engine& e, int direction, int startEffect, int endEffect, int step, int stepInterval,
               int seconds) {
  GraphicsState& gs = e.st.graphics;
  ScrollState& st = gs.scroll;
  const ScrollGeometry geo = geometryOf(st);
  if (!createBuffer(gs, geo.pw, geo.ph, kCgBuf3)) {
    fatalError(e, FatalCode::BufferCreate, "cgbuf3");
    return;
  }
  // A step below 1 would never reach the end.
  Run r{e,
        direction,
        geo,
        std::max(step, 1),
        pictureExtent(geo, direction),
        viewExtent(geo, direction),
        scrollDistance(geo, direction),
        e.host.nowMs()};
  r.loopStart = r.t0;
  if (direction == kScrollDown && startEffect == 3 && (endEffect == 0 || endEffect == 1))
    r.interval = std::max(stepInterval, 1);
  bool finished = startEffect >= 0 && startEffectRun(r, startEffect) &&
                  endEffectRun(r, startEffect, endEffect, stepInterval, seconds);
  // Only end effects 0 and 1 end in scrollEnd; a run stopped early or with nothing to move
  // still shows its end.
  if (!finished || endEffect == 0 || endEffect == 1) scrollEnd(r, endEffect);
  const Point end = windowSource(geo, direction, r.D);
  st.offsetX = static_cast<int16_t>(end.x);
  st.offsetY = static_cast<int16_t>(end.y);
}

}  // namespace pendrelo
