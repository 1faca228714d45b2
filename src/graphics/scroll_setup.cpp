// Setting a scrolling display up, continuing it, and bringing a saved one back.
#include <algorithm>

#include "core/engine.h"
#include "core/pump.h"
#include "core/reporters.h"
#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/primitives.h"
#include "graphics/scroll.h"
#include "graphics/scroll_geometry.h"

namespace pendrelo {
namespace {

// The probe lasts one second, so the count measureDrawingSpeed returns is the frames per second
// that planSpeed reads.
constexpr uint32_t kSpeedProbeMs = 1000;

// Either flag sends drawing to backbuf instead of the shown picture; showView, measureDrawingSpeed
// and scrollRestoreView all branch on it.
bool preparingScene(const Engine& e) {
  return e.st.graphics.preparing || e.st.graphics.scenePending;
}

// On failure it reports a fatal error naming the buffer and returns false, so callers only have to
// stop.
bool makeBuffer(Engine& e, int32_t w, int32_t h, int index, const char* name) {
  if (createBuffer(e.st.graphics, w, h, index)) return true;
  fatalError(e, FatalCode::BufferCreate, name);
  return false;
}

// cgbuf and the scroll buffer at the picture's size, both holding it.
bool loadScrollBuffers(Engine& e, const Surface& picture) {
  GraphicsState& g = e.st.graphics;
  if (!makeBuffer(e, picture.width, picture.height, kCgBuf, "cgbuf") ||
      !makeBuffer(e, picture.width, picture.height, kScrollWindowBuf, "scrollbuf"))
    return false;
  // Both buffers get the same copy: cgbuf is what a run draws from, while scrollbuf keeps the
  // picture for scrollContinue, which copies it back into cgbuf.
  for (int index : {kCgBuf, kScrollWindowBuf})
    blit(g, bufferSurface(g, index), Point{0, 0}, picture, wholeRect(picture), kModeCopy);
  return true;
}

// The view at picture position `from` into the screen picture (presented) or, while a scene
// is prepared, into backbuf.
void showView(Engine& e, const ScrollGeometry& geo, Point from) {
  if (preparingScene(e)) {
    copyBuffer(e, kBackBuf, kCgBuf, geo.vx, geo.vy, geo.vw, geo.vh, from.x, from.y);
  } else {
    copyToMain(e, kCgBuf, geo.vx, geo.vy, geo.vw, geo.vh, from.x, from.y, true);
  }
}

// Blits the viewport from cgbuf (or `source`) over and over for a second: how many frames the
// machine draws.
int32_t measureDrawingSpeed(Engine& e, const ScrollGeometry& geo, Point from, int source = kCgBuf) {
  const int target = preparingScene(e) ? kBackBuf : kMainBuf;
  const uint32_t t0 = e.host.nowMs();
  int32_t frames = 0;
  // The unsigned subtraction keeps the elapsed time right even when the millisecond clock wraps.
  while (e.host.nowMs() - t0 < kSpeedProbeMs) {
    blitBuffer(e, target, source, geo.vx, geo.vy, geo.vw, geo.vh, from.x, from.y, false);
    ++frames;
  }
  // Clamped to at least 1, so planSpeed never divides by zero frames.
  return std::max(frames, int32_t{1});
}

// Marks the scroll active and keeps the request's view rectangle, step and seconds together with
// the picture's size.
void storeRequest(ScrollState& s, const Surface& picture, const ScrollRequest& r) {
  s.active = 1;
  s.viewLeft = static_cast<int16_t>(r.view.left);
  s.viewTop = static_cast<int16_t>(r.view.top);
  s.viewRight = static_cast<int16_t>(r.view.right);
  s.viewBottom = static_cast<int16_t>(r.view.bottom);
  s.pictureWidth = picture.width;
  s.pictureHeight = picture.height;
  s.step = static_cast<int16_t>(r.step);
  s.seconds = static_cast<int16_t>(r.seconds);
}

void setOffsets(ScrollState& s, Point at) {
  s.offsetX = static_cast<int16_t>(at.x);
  s.offsetY = static_cast<int16_t>(at.y);
}

// The paint source starts at run position 0. displayState 2 hands the view to the paint handler,
// and the window timer's ticks move it on from progress 0.
void startBackgroundScroll(Engine& e, int direction, int step) {
  GraphicsState& g = e.st.graphics;
  ScrollState& s = g.scroll;
  const ScrollGeometry geo = geometryOf(s);
  s.direction = direction;
  s.step = static_cast<int16_t>(step);
  s.progress = 0;
  const Point from = windowSource(geo, direction, 0);
  s.paint = ScrollPaintSource{geo.vx, geo.vy, geo.vw, geo.vh, from.x, from.y};
  g.displayState = 2;
  e.host.setTimer(kScrollTimerId, kScrollTimerMs);
}

// Once setup or a continuation is over, cgbuf is recreated at the client area's size; a failure is
// reported as fatal and gives false.
bool bigEnoughForScreen(Engine& e) {
  return makeBuffer(e, e.st.shell.clientWidth, e.st.shell.clientHeight, kCgBuf, "cgbuf");
}

}  // namespace

// With start effects 0 and 1 the view starts inside the picture, so the distance is the picture
// minus the viewport; otherwise the whole picture comes in. Example: distance 600, step 2, seconds
// 3, fps 200 gives 1000/200 = 5 and 300 steps; 300 × 4 = 1200 < 3000, so stepInterval = 3000 / 300
// = 10 ms.
bool planSpeed(ScrollState& s, int32_t pictureSize, int32_t viewportSize, int startEffect, int step,
               int seconds) {
  const int32_t distance = startEffect < 2 ? pictureSize - viewportSize : pictureSize;
  s.stepInterval = 1;
  // A step or seconds of 0 leaves stepInterval at 1 and counts as feasible.
  if (step == 0 || seconds == 0) return true;
  const int32_t fps = std::max(s.framesPerSecond, int32_t{1});
  const int64_t steps = distance / step;
  // False when the frames alone, at 1000/fps − 1 ms each, already fill the time; with fps 60 the
  // same run gives 300 × 15 = 4500 ≥ 3000, so stepInterval stays 1.
  if (1000 / fps > 1 && steps * (1000 / fps - 1) >= int64_t{seconds} * 1000) return false;
  s.stepInterval = static_cast<int32_t>(int64_t{seconds} * 1000 / std::max<int64_t>(1, steps));
  return true;
}

bool scrollSetUp(Engine& e, const Surface& picture, const ScrollRequest& request) {
  GraphicsState& g = e.st.graphics;
  ScrollState& s = g.scroll;
  // An empty picture or a failed buffer stops setup before any scroll state changes.
  if (picture.empty() || !loadScrollBuffers(e, picture)) return false;
  if (pumpStep(e) == 0 || e.st.shell.runState == kEnding) return false;
  storeRequest(s, picture, request);
  const ScrollGeometry geo = geometryOf(s);
  const int direction = request.direction;
  const Point start = windowSource(geo, direction, 0);
  setOffsets(s, start);
  // Only start effect 0 shows the first view here; the other start effects bring it in during
  // scrollRun.
  if (request.startEffect == 0) {
    showView(e, geo, start);
    g.screenBlank = false;
  }
  int step = request.step, seconds = request.seconds;
  // Downward scrolls default step and seconds to 2 each when they are 0.
  if (direction == kScrollDown) {
    if (step == 0) step = 2;
    if (seconds == 0) seconds = 2;
  }
  // Otherwise framesPerSecond keeps an earlier measurement, which scrollReset preserves.
  if (verticalScroll(direction) || (step == 0 && seconds == 0))
    s.framesPerSecond = measureDrawingSpeed(e, geo, start);
  planSpeed(s, pictureExtent(geo, direction), viewExtent(geo, direction), request.startEffect, step,
            seconds);
  // runMode 1 runs the whole scroll here with displayState 1; runMode 2 leaves it to the timer;
  // any other mode only shows the first view.
  if (request.runMode == 1) {
    g.displayState = 1;
    scrollRun(e, direction, request.startEffect, request.endEffect, step, s.stepInterval, seconds);
    g.displayState = 0;
  } else if (request.runMode == 2) {
    startBackgroundScroll(e, direction, step);
  }
  // The snapshot is taken after the run, so it holds the offsets scrollRun left.
  s.snapshot = scrollSnapshotOf(s);
  return bigEnoughForScreen(e);
}

void scrollContinue(Engine& e, int direction, int startEffect, int endEffect, int step,
                    int seconds) {
  GraphicsState& g = e.st.graphics;
  ScrollState& s = g.scroll;
  const Surface kept = bufferSurface(g, kScrollWindowBuf);
  // Continuing needs an earlier setup: the active flag and the picture kept in scrollbuf.
  if (s.active == 0 || kept.empty()) return;  // nothing was set up to go on with
  if (!makeBuffer(e, kept.width, kept.height, kCgBuf, "cgbuf")) return;
  blit(bufferSurface(g, kCgBuf), Point{0, 0}, kept, wholeRect(kept), kModeCopy);
  const ScrollGeometry geo = geometryOf(s);
  // When the frames are too slow for the time, planSpeed leaves stepInterval at 1 and the step is
  // doubled instead.
  if (!planSpeed(s, pictureExtent(geo, direction), viewExtent(geo, direction), startEffect, step,
                 seconds))
    step *= 2;
  g.displayState = 1;
  scrollRun(e, direction, startEffect, endEffect, step, s.stepInterval, seconds);
  g.displayState = 0;
  s.snapshot = scrollSnapshotOf(s);
  bigEnoughForScreen(e);
}

bool scrollRestoreView(Engine& e, const Surface& picture, const ScrollSnapshot& saved) {
  GraphicsState& g = e.st.graphics;
  ScrollState& s = g.scroll;
  if (picture.empty() || !loadScrollBuffers(e, picture)) return false;
  // Resetting to defaults also clears framesPerSecond; scrollMeasureRestored measures it again.
  s = ScrollState{};
  s.active = saved.active;
  s.viewLeft = saved.viewLeft;
  s.viewTop = saved.viewTop;
  s.viewRight = saved.viewRight;
  s.viewBottom = saved.viewBottom;
  s.offsetX = saved.offsetX;
  s.offsetY = saved.offsetY;
  s.step = saved.step;
  s.seconds = saved.seconds;
  s.pictureWidth = picture.width;
  s.pictureHeight = picture.height;
  s.snapshot = saved;
  const ScrollGeometry geo = geometryOf(s);
  const Point from{saved.offsetX, saved.offsetY};
  // While a scene is prepared the screen picture keeps what the restore crosses over from.
  if (preparingScene(e)) {
    copyBuffer(e, kBackBuf, kCgBuf, geo.vx, geo.vy, geo.vw, geo.vh, from.x, from.y);
  } else {
    // Outside scene preparation the view goes into both the screen picture and backbuf.
    for (int index : {kMainBuf, kBackBuf})
      copyBuffer(e, index, kCgBuf, geo.vx, geo.vy, geo.vw, geo.vh, from.x, from.y);
  }
  // This overwrites cgbuf's top-left with backbuf's client area, so cgbuf no longer holds only the
  // picture; scrollbuf still does.
  copyBuffer(e, kCgBuf, kBackBuf, 0, 0, e.st.shell.clientWidth, e.st.shell.clientHeight, 0, 0);
  return true;
}

void scrollMeasureRestored(Engine& e) {
  ScrollState& s = e.st.graphics.scroll;
  if (s.active == 0 || bufferSurface(e.st.graphics, kScrollWindowBuf).empty()) return;
  // From slot 25: cgbuf's top now holds the restored screen.
  s.framesPerSecond =
      measureDrawingSpeed(e, geometryOf(s), Point{s.offsetX, s.offsetY}, kScrollWindowBuf);
}

ScrollSnapshot scrollSnapshotOf(const ScrollState& s) {
  return ScrollSnapshot{s.active,  s.viewLeft, s.viewTop, s.viewRight, s.viewBottom,
                        s.offsetX, s.offsetY,  s.step,    s.seconds};
}

// While displayState is 2 the paint source holds the moving position; otherwise the stored offsets
// do. shift is that position minus the viewport's origin. An inactive scroll gives a default
// ScrollView.
ScrollView scrollViewOf(const GraphicsState& g) {
  const ScrollState& s = g.scroll;
  ScrollView v;
  if (s.active == 0 || bufferSurface(g, kScrollWindowBuf).empty()) return v;
  const ScrollGeometry geo = geometryOf(s);
  const bool running = g.displayState == 2;
  const Point at = running ? Point{s.paint.srcX, s.paint.srcY} : Point{s.offsetX, s.offsetY};
  v.active = true;
  v.alongX = geo.pw > geo.vw;
  v.alongY = geo.ph > geo.vh;
  v.shift = Point{at.x - geo.vx, at.y - geo.vy};
  v.viewport = Rect{geo.vx, geo.vy, geo.vx + geo.vw, geo.vy + geo.vh};
  return v;
}

void scrollReset(Engine& e) {
  GraphicsState& g = e.st.graphics;
  // A direction of -1 means no background scroll, so there is no timer to kill.
  if (g.scroll.direction != -1) e.host.killTimer(kScrollTimerId);
  if (g.displayState == 2) g.displayState = 0;
  const int32_t fps = g.scroll.framesPerSecond;
  g.scroll = ScrollState{};
  g.scroll.framesPerSecond = fps;  // the machine's drawing speed outlives one display
}

}  // namespace pendrelo
