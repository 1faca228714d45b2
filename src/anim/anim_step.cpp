// Stepping the channels on the frame-timer clock, and the two ways a channel is stopped or
// played through by a command.
#include <vector>

#include "anim/anim.h"
#include "core/engine.h"
#include "core/menus.h"
#include "core/pump.h"
#include "graphics/clip.h"
#include "graphics/compose.h"
#include "graphics/scroll.h"
#include "input/skip.h"
#include "stage/characters.h"

namespace pendrelo {

namespace {

// Draws a play-once wait cannot outlast: a frame list whose last frame is never reached (an
// unconditional jump back over it) must not hold the game for ever.
constexpr uint32_t kPlayOnceMaxDraws = kAnimMaxFrames * kAnimMaxFrames;

bool validChannel(int ch) {
  return ch >= 0 && ch < kAnimChannelCount;
}

int afterFrame(const AnimChannel& c, int i) {
  return i + 1 >= c.frameCount ? 0 : i + 1;
}

// The frame a control frame's jump lands on: target 0, or one the list does not have, is the
// last frame.
int jumpTarget(const AnimChannel& c, const AnimFrame& f) {
  return f.holdTicks == 0 || f.holdTicks >= c.frameCount ? c.frameCount - 1 : f.holdTicks;
}

bool takesJump(Engine& e, AnimChannel& c, const AnimFrame& f) {
  const int repeats = f.x;
  if (repeats == 0) return true;
  if (c.repeatsLeft == 0) {
    c.repeatsLeft = -1;
    return false;
  }
  if (c.repeatsLeft == -1) {
    if (repeats != -1) {
      c.repeatsLeft = repeats - 2;
      return true;
    }
    int r = static_cast<int>(random(e, static_cast<uint32_t>(static_cast<int32_t>(f.y)))) - 1;
    if (r <= 0) {
      c.repeatsLeft = -1;
      return false;
    }
    c.repeatsLeft = r - 1;
    return true;
  }
  c.repeatsLeft -= 1;
  return true;
}

// The stage shows nothing of the live screen while a scene is prepared or waits for its
// change: a frame drawn then would land on a picture about to be replaced, or on the colour
// of a fade-out.
bool stageHidesAnimations(const Engine& e) {
  return stageOffScreen(e);
}

// Where a frame's part goes: the rectangle on the screen and the part's pixel shown at its
// top-left corner.
struct FramePlace {
  Rect screen;
  Point from;
};

bool firstScreenOnly(int32_t start, int32_t size, int32_t screenSize) {
  return start + size <= screenSize;
}

// Over a scrolling display the frame's place is in the picture. On an axis that scrolls, a frame
// that lies within the picture's first screen is not drawn, even while the view is there:
// scenarios place such frames for the screen before the display; the others move with the view
// and are clipped to the viewport.
bool placeOverScroll(const Engine& e, const ScrollView& view, FramePlace& place) {
  const Rect& r = place.screen;
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  if (view.alongX && firstScreenOnly(r.left, w, e.st.shell.clientWidth)) return false;
  if (view.alongY && firstScreenOnly(r.top, h, e.st.shell.clientHeight)) return false;
  const Point at = view.toScreen(Point{r.left, r.top});
  const Rect moved{at.x, at.y, at.x + w, at.y + h};
  const Rect clipped = intersectRect(moved, view.viewport);
  if (clipped.empty()) return false;
  place.from =
      Point{place.from.x + clipped.left - moved.left, place.from.y + clipped.top - moved.top};
  place.screen = clipped;
  return true;
}

// While the window or background scroll runs, the paint handler shows the scroll buffer over
// the viewport, so the frame goes into the picture too, where the view will carry it along.
void stampIntoScrollPicture(Engine& e, const FramePlace& place, const ScrollView& view,
                            bool blend) {
  if (e.st.graphics.displayState != 2) return;
  const Point at{place.screen.left + view.shift.x, place.screen.top + view.shift.y};
  blitBuffer(e, kScrollWindowBuf, kAnmBuf, at.x, at.y, place.screen.right - place.screen.left,
             place.screen.bottom - place.screen.top, place.from.x, place.from.y, blend);
}

// Draws a frame into `target` (mainbuf, presented, or the preparation buffer, not presented).
void drawFrameInto(Engine& e, int target, const AnimChannel& c, const AnimFrame& f) {
  if (f.part > c.lastPart) return;
  const AnimPart& p = c.parts[f.part];
  if (p.width <= 0 || p.height <= 0) return;
  FramePlace place{Rect{f.x, f.y, f.x + p.width, f.y + p.height}, Point{p.srcX, p.srcY}};
  const ScrollView view = scrollViewOf(e.st.graphics);
  if (view.active && !placeOverScroll(e, view, place)) return;
  const Rect& r = place.screen;
  const bool blend = f.blend != 0;
  blitBuffer(e, target, kAnmBuf, r.left, r.top, r.right - r.left, r.bottom - r.top, place.from.x,
             place.from.y, blend);
  if (view.active) stampIntoScrollPicture(e, place, view, blend);
  if (target == kMainBuf)
    showFromBuffer(e, kMainBuf, r.left, r.top, r.right - r.left, r.bottom - r.top, r.left, r.top);
}

void drawFrame(Engine& e, const AnimChannel& c, const AnimFrame& f) {
  if (!stageHidesAnimations(e)) drawFrameInto(e, kMainBuf, c, f);
}

void stepChannel(Engine& e, AnimChannel& c, uint32_t now) {
  if (c.frameCount <= 0) {
    c.current = -1;
    c.stopAtEnd = false;
    return;
  }
  if (c.current < c.frameCount) {
    const int64_t due = int64_t{c.lastTick} + c.frames[static_cast<size_t>(c.current)].holdTicks;
    if (int64_t{now} < due) return;
  }
  // After a start `current` is frameCount, so the next frame is 0.
  int next = c.current >= c.frameCount ? 0 : afterFrame(c, c.current);
  c.current = static_cast<int16_t>(next);
  const AnimFrame& control = c.frames[static_cast<size_t>(next)];
  if (control.isControl()) {
    next = takesJump(e, c, control) ? jumpTarget(c, control) : afterFrame(c, next);
    c.current = static_cast<int16_t>(next);
  }
  c.lastTick = now;
  c.drawCount += 1;
  const AnimFrame& drawn = c.frames[static_cast<size_t>(next)];
  drawFrame(e, c, drawn);
  if (c.stopAtEnd && (drawn.hasEndMark() || next == 0)) {
    c.stopAtEnd = false;
    c.current = -1;
  }
}

bool stepsPaused(Engine& e) {
  return e.st.shell.minimised || e.st.shell.session_locked > 0 || logViewOpen(e);
}

}  // namespace

void animStep(Engine& e) {
  if (stepsPaused(e)) return;
  const uint32_t now = e.st.shell.ticks;
  for (AnimChannel& c : e.st.anim.channels) {
    if (c.current != -1) stepChannel(e, c, now);
  }
}

void animRedrawCurrentFrames(Engine& e) {
  const int target = stageOffScreen(e) ? kBackBuf : kMainBuf;
  for (AnimChannel& c : e.st.anim.channels) {
    if (c.current < 0 || c.current >= c.frameCount) continue;
    const AnimFrame& f = c.frames[static_cast<size_t>(c.current)];
    // The frame holds its whole time from here, as if it had just been stepped to.
    c.lastTick = e.st.shell.ticks;
    if (!f.isControl()) drawFrameInto(e, target, c, f);
  }
}

void animStop(Engine& e, int ch) {
  if (!validChannel(ch)) return;
  AnimChannel& c = e.st.anim.channels[static_cast<size_t>(ch)];
  if (c.current == -1) return;
  c.current = -1;
  if (c.frameCount > 0) drawFrame(e, c, c.frames[0]);
}

void animPlayOnce(Engine& e, int ch) {
  if (!validChannel(ch) || skipping(e)) return;
  AnimChannel& c = e.st.anim.channels[static_cast<size_t>(ch)];
  if (c.frameCount <= 0) return;
  c.current = c.frameCount;
  menusOff(e);
  const uint32_t firstDraw = c.drawCount;
  IdleWait idle{e};
  for (;;) {
    animStep(e);
    if (c.current == c.frameCount - 1 || c.current == -1) break;
    if (c.drawCount - firstDraw >= kPlayOnceMaxDraws || !waitPass(e, idle)) break;
  }
  menusRestore(e);
  c.current = -1;
}

}  // namespace pendrelo
