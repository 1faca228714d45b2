// The screen shake: the shown picture (or, over a plain colour with an empty stage, the message
// windows) moves for 25 ms and comes back for 25 ms.
#include "core/engine.h"
#include "core/pump.h"
#include "graphics/change_loop.h"
#include "graphics/compose.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "graphics/transition.h"

namespace pendrelo {
namespace {

// Each shakeStep shows the displaced frame for kHoldMs, then the restored one until twice that.
constexpr uint32_t kHoldMs = 25;
constexpr int kQuakePixels = 15;
constexpr uint32_t kQuakeTicks = 4;
constexpr int kLastShakenWindow = 14;

struct Displacement {
  Point dest, source;
  int32_t w, h;
  Point offset;
};

// Types 0–7 shift by a pixels up, down, left, right and along the four diagonals. Example: type 0,
// a 15 on a 640×480 client copies rows 15–479 to row 0, so the picture moves up 15 and windows
// move by (0, −15). Any other type moves nothing.
Displacement displacement(int type, int32_t a, int32_t w, int32_t h) {
  switch (type) {
    case 0:
      return {{0, 0}, {0, a}, w, h - a, {0, -a}};
    case 1:
      return {{0, a}, {0, 0}, w, h - a, {0, a}};
    case 2:
      return {{0, 0}, {a, 0}, w - a, h, {-a, 0}};
    case 3:
      return {{a, 0}, {0, 0}, w - a, h, {a, 0}};
    case 4:
      return {{0, 0}, {a, a}, w - a, h - a, {-a, -a}};
    case 5:
      return {{a, 0}, {0, a}, w - a, h - a, {a, -a}};
    case 6:
      return {{0, a}, {a, 0}, w - a, h - a, {-a, a}};
    case 7:
      return {{a, a}, {0, 0}, w - a, h - a, {a, a}};
    default:
      return {{0, 0}, {0, 0}, w, h, {0, 0}};
  }
}

// A picture on the stage moves itself; a plain colour with an empty stage stays and the windows
// move instead.
bool sceneMoves(const Engine& e) {
  // If any of the three holds, the picture itself moves; otherwise only the windows do.
  return e.st.stage.background_code >= 20 || e.st.stage.stage_count != 0 ||
         e.st.graphics.lastChangeHalf;
}

void moveWindows(Engine& e, Point by) {
  // Only visible windows with an index from 0 to 14 move; any others are skipped.
  for (int32_t index : e.st.text.visibleWindows) {
    if (index < 0 || index > kLastShakenWindow) continue;
    Point& pos = e.st.text.windows[static_cast<size_t>(index)].pos;
    pos.x += by.x;
    pos.y += by.y;
  }
}

// Pumps until the clock passes `until`; false when the game is ending.
bool pumpUntil(Engine& e, uint32_t until) {
  // The signed difference keeps the comparison right across a clock wrap; the loop ends once the
  // clock is past `until`.
  while (static_cast<int32_t>(e.host.nowMs() - until) <= 0) {
    e.host.sleepMs(1);
    if (pumpStep(e) == 0) return false;
  }
  return true;
}

}  // namespace

void shakeStep(Engine& e, int type, int pixels) {
  Surface main = screenBuffer(e, kMainBuf);
  Displacement m = displacement(type, pixels, e.st.shell.clientWidth, e.st.shell.clientHeight);
  PoolPicture saved(e);
  bool movesScene = sceneMoves(e);
  if (movesScene) {
    // The pool copy holds the unshaken screen; if the copy fails, the step does nothing.
    if (!copySurface(e, saved.get(), main)) return;
    blit(main, m.dest, *saved, Rect{m.source.x, m.source.y, m.source.x + m.w, m.source.y + m.h},
         kModeCopy);
  } else {
    moveWindows(e, m.offset);
  }
  uint32_t t = e.host.nowMs();
  presentScreen(e);
  if (movesScene) {
    // The main buffer is restored right after the present, so the second present shows the
    // unshaken screen.
    blit(main, Point{0, 0}, *saved, wholeRect(*saved), kModeCopy);
  } else {
    moveWindows(e, Point{-m.offset.x, -m.offset.y});
  }
  if (!pumpUntil(e, t + kHoldMs)) return;
  presentScreen(e);
  pumpUntil(e, t + 2 * kHoldMs);
}

void shake(Engine& e, int pixels, int count) {
  // Each count gives one up step and one down step of about 50 ms each, stopping early once the
  // game is ending.
  for (int i = 0; i < count && e.st.shell.runState != kEnding; ++i) {
    shakeStep(e, 0, pixels);
    shakeStep(e, 1, pixels);
  }
}

void quakeTick(Engine& e) {
  ShellState& s = e.st.shell;
  GraphicsState& g = e.st.graphics;
  // Acts only while a quake is on, when no step is already running, and once more than kQuakeTicks
  // ticks have passed since the last one.
  if (s.quakeState == 0 || g.shakeStepRunning || s.lastQuakeTick + kQuakeTicks >= s.ticks) return;
  g.shakeStepRunning = true;
  bool down = (s.quakeState & 2) != 0;
  shakeStep(e, down ? 1 : 0, kQuakePixels);
  // Bit 2 alternates the direction on each tick, unless quakeState was cleared during the step.
  if (s.quakeState != 0) s.quakeState = down ? (s.quakeState & ~2) : (s.quakeState | 2);
  s.lastQuakeTick = s.ticks;
  g.shakeStepRunning = false;
}

}  // namespace pendrelo
