/*
 * Moves and fades stage slots toward their targets over time, blurs a slot picture into focus, and
 * flashes a character. setMotion records one slot's start, target, speed, curve and fade.
 * runMotions then finds the lowest moving slot and draws the layers below it once into a still
 * image. It repeatedly calls motionFrame, which advances every moving slot through evaluateMotion
 * and redraws only the union of their old and new rectangles. evaluateMotion sets motionSpeed to
 * -1 when a slot arrives, and that value is how every loop here recognises a stopped slot. The
 * loops pump events and end early on a skip, a confirmed movie skip, an interrupt or the game's
 * end.
 */
#include "stage/stage_motion.h"

#include <algorithm>

#include "core/engine.h"
#include "core/pump.h"
#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "graphics/span_index.h"
#include "input/skip.h"
#include "stage/background.h"
#include "stage/characters.h"

namespace pendrelo {

namespace {

// Frames are at least 10 ms apart. The blur radius shrinks from 50 to 0, and a flash swaps the
// slot picture up to 7 times.
constexpr uint32_t kFrameMs = 10;
constexpr int kBlurRadius = 50;
constexpr int kFlashSwaps = 7;
// The fade step is p × 1024 / 65536, that is p / 64; for example, p = 500 gives 7.
constexpr int kFadeStepDivisor = 65536, kFadeStepScale = 1024;

// Skipping passes the stage's own time only while no movie plays over it.
bool skippingStage(Engine& e) {
  return skipping(e) && !e.st.movie.moviePlaying;
}

// A skip, a confirmed movie skip, a system screen or the game's end cuts a stage loop short.
bool loopCut(Engine& e) {
  return skippingStage(e) || e.st.shell.runState == kMovieSkipConfirmed ||
         e.st.shell.runState == kEnding || takeInterrupt(e);
}

StageSlot& slotAt(Engine& e, int i) {
  return e.st.stage.slots[static_cast<size_t>(i)];
}

Point targetOf(const StageSlot& slot) {
  // A targetY of -1 means targetX is a position code, which is resolved against the slot's size.
  if (slot.targetY == -1) return positionForCode(slot.targetX, slot.width, slot.height);
  return Point{slot.targetX, slot.targetY};
}

// The slot's opaque rectangle, moved to at, must be non-empty and overlap the stage area.
bool onScreen(const Engine& e, int i, Point at) {
  const Rect& o = e.st.stage.slotPictures[static_cast<size_t>(i)].opaque;
  Rect r{at.x + o.left, at.y + o.top, at.x + o.right, at.y + o.bottom};
  return r.left < kStageWidth && r.right > 0 && r.top < kStageHeight && r.bottom > 0 &&
         r.right > r.left && r.bottom > r.top;
}

void sleepOrPump(Engine& e) {
  e.host.sleepMs(1);
  pumpStep(e);
}

// Draws one motion frame for elapsed t after t0; true once every slot from i0 up stopped.
bool motionFrame(Engine& e, int i0, const Surface& still, int64_t t0, int64_t t, bool finish) {
  StageState& s = e.st.stage;
  Rect dirty{};
  bool allStopped = true;
  for (int i = i0; i < s.stage_count; ++i) {
    StageSlot& slot = slotAt(e, i);
    if (slot.motionSpeed < 0) continue;
    bool fades = slot.motionFade != 0;
    // Where the slot was last drawn; a finishing frame must clear it even though the
    // evaluation for the previous frame's time would already jump to the target.
    Rect before = slotRect(e, i);
    Point was = slotPosition(e, i);
    if (!finish) evaluateMotion(e, i, t0, false);
    evaluateMotion(e, i, t, finish);
    Point now = slotPosition(e, i);
    // A fading slot is redrawn even when it did not move, because its alpha changes.
    if (fades || was.x != now.x || was.y != now.y)
      dirty = unionRect(dirty, unionRect(before, slotRect(e, i)));
    if (slot.motionSpeed >= 0) allStopped = false;
  }
  // When no slot changed, nothing is drawn or presented.
  if (dirty.right <= dirty.left) return allStopped;
  Surface target = stageTarget(e);
  if (still.empty())
    redrawBackground(e, target, dirty);
  else
    blitClipped(target, Point{0, 0}, still, wholeRect(still), kModeCopy, dirty);
  // Every slot from i0 up is redrawn inside the dirty rectangle over the still image, and then the
  // active filter is blended over the same area.
  for (int i = i0; i < s.stage_count; ++i) drawSlot(e, target, i, dirty);
  blendActiveFilter(e, target, dirty);
  if (!stageOffScreen(e)) presentRectOf(e, dirty, true);
  return allStopped;
}

// The background and the slots below i0, drawn in cgbuf and kept as a pool picture.
Surface stillImage(Engine& e, int i0) {
  GraphicsState& g = e.st.graphics;
  Surface work = bufferSurface(g, kCgBuf);
  Surface still;
  // Without a cgbuf of at least stage size, the still image stays empty and each frame redraws the
  // background instead.
  if (work.empty() || work.width < kStageWidth || work.height < kStageHeight) return still;
  Rect screen{0, 0, kStageWidth, kStageHeight};
  redrawBackground(e, work, screen);
  for (int i = 0; i < i0; ++i) drawSlot(e, work, i, screen);
  if (!allocSurface(e, still, kStageWidth, kStageHeight, 3)) return Surface{};
  blit(still, Point{0, 0}, work, screen, kModeCopy);
  return still;
}

// False when a movie skip, a system screen or the game's end stops the flashing.
bool waitFlashTime(Engine& e, uint32_t ms) {
  uint32_t start = e.host.nowMs();
  // Unsigned subtraction keeps the elapsed time correct across a wrap of the millisecond clock.
  while (e.host.nowMs() - start < ms) {
    if (!waitPass(e) || e.st.shell.runState == kMovieSkipConfirmed || takeInterrupt(e))
      return false;
  }
  return true;
}

}  // namespace

bool evaluateMotion(Engine& e, int i, int64_t elapsed, bool finish) {
  StageSlot& slot = slotAt(e, i);
  SlotPicture& sp = e.st.stage.slotPictures[static_cast<size_t>(i)];
  Point was = slotPosition(e, i);
  int64_t duration = motionDurationMs(slot.motionSpeed);
  // Finishing snaps to the target, marks the slot stopped with speed -1 and sets alpha to 0 for a
  // fade-out or 255 otherwise.
  if (finish || elapsed >= duration) {
    slot.x = slot.targetX;
    slot.y = slot.targetY;
    slot.motionSpeed = -1;
    slot.alpha = static_cast<int16_t>(slot.motionFade < 0 ? 0 : 255);
  } else {
    int p = motionProgress(slot.motionCurve, elapsed, duration);
    Point to = targetOf(slot);
    Point from = sp.motionStart;
    // Example: moving from x 0 to 400 with p = 250 gives x = 400 × 250 / 1000 = 100.
    slot.x = static_cast<int16_t>(from.x + (to.x - from.x) * p / 1000);
    slot.y = static_cast<int16_t>(from.y + (to.y - from.y) * p / 1000);
    int step = p * kFadeStepScale / kFadeStepDivisor;
    if (slot.motionFade != 0) {
      // Alpha is adjusted from its current value on each call rather than set from p directly, and
      // it is clamped to 0..255.
      int alpha = slot.alpha + (slot.motionFade > 0 ? step : -step);
      slot.alpha = static_cast<int16_t>(std::clamp(alpha, 0, 255));
    }
  }
  Point now = slotPosition(e, i);
  return now.x != was.x || now.y != was.y;
}

int setMotion(Engine& e, int key, bool relative, int x, int y, int speed, int fade) {
  int i = findSlot(e, key);
  if (i < 0) return -1;
  StageSlot& slot = slotAt(e, i);
  Point here = slotPosition(e, i);
  // The speed is clamped to 0..9.
  slot.motionSpeed = static_cast<int16_t>(std::clamp(speed, 0, 9));
  if (!relative) {
    // A y of 9999 makes x a position code and stores targetY as -1; otherwise the target is capped
    // at the stage width and height.
    bool code = y == 9999;
    slot.targetX = static_cast<int16_t>(code ? x : std::min(x, kStageWidth));
    slot.targetY = static_cast<int16_t>(code ? -1 : std::min(y, kStageHeight));
  } else {
    // Relative moves start from the current position and target that position plus (x, y).
    slot.x = static_cast<int16_t>(here.x);
    slot.y = static_cast<int16_t>(here.y);
    slot.targetX = static_cast<int16_t>(here.x + x);
    slot.targetY = static_cast<int16_t>(here.y + y);
  }
  bool fromOn = onScreen(e, i, here), toOn = onScreen(e, i, targetOf(slot));
  // The curve is 2 when the slot stays on or off screen, 1 when it leaves the screen and 3 when it
  // enters.
  slot.motionCurve = static_cast<int16_t>(fromOn == toOn ? 2 : fromOn ? 1 : 3);
  slot.motionFade = static_cast<int16_t>(fade);
  // A fade of 1 or more starts fully transparent; any other value starts opaque.
  slot.alpha = static_cast<int16_t>(fade >= 1 ? 0 : 255);
  e.st.stage.slotPictures[static_cast<size_t>(i)].motionStart = here;
  return i;
}

void runMotions(Engine& e) {
  StageState& s = e.st.stage;
  int i0 = 0;
  while (i0 < s.stage_count && s.slots[static_cast<size_t>(i0)].motionSpeed < 0) ++i0;
  if (i0 >= s.stage_count) return;
  Surface still = stillImage(e, i0);
  s.moving = true;
  uint32_t start = e.host.nowMs();
  uint32_t lastFrame = start;
  for (;;) {
    pumpStep(e);
    bool finish = loopCut(e);
    uint32_t now = e.host.nowMs();
    // Until a cut arrives or more than 10 ms have passed since the last frame, the loop sleeps 1
    // ms and pumps events.
    if (!finish && now - lastFrame <= kFrameMs) {
      sleepOrPump(e);
      continue;
    }
    // The previous frame's time and the current time are both measured from start.
    bool done = motionFrame(e, i0, still, lastFrame - start, now - start, finish);
    lastFrame = now;
    if (done) break;
  }
  s.moving = false;
  releaseSurface(e, still);
}

void blurIn(Engine& e, int i, int fade, bool noRedraw) {
  SlotPicture& sp = e.st.stage.slotPictures[static_cast<size_t>(i)];
  Surface sharp;
  if (!copySurface(e, sharp, sp.surface)) return;
  uint32_t duration = static_cast<uint32_t>(blurInDurationMs(fade));
  uint32_t start = e.host.nowMs();
  // Starting one frame interval in the past lets the first pass draw at once.
  uint32_t lastFrame = start - kFrameMs;
  for (;;) {
    if (!waitPass(e) || loopCut(e)) break;
    uint32_t elapsed = e.host.nowMs() - start;
    if (elapsed > duration) break;
    if (elapsed - (lastFrame - start) < kFrameMs) continue;
    lastFrame = start + elapsed;
    // Example: with a duration of 1000 and 250 ms elapsed, the radius is 50 − 12 = 38.
    boxBlur(sp.surface, sharp, kBlurRadius - static_cast<int>(elapsed * kBlurRadius / duration));
    buildSpanIndex(e.st.graphics, sp.surface);
    applyPicturePasses(e, i);
    if (!noRedraw) redrawStage(e, stageTarget(e), slotRect(e, i), true);
  }
  // A final radius of 0 restores the sharp picture; the span index and passes are rebuilt for it
  // even when the loop was cut short.
  boxBlur(sp.surface, sharp, 0);
  buildSpanIndex(e.st.graphics, sp.surface);
  releaseSurface(e, sharp);
  applyPicturePasses(e, i);
}

void flashCharacter(Engine& e, int tenths, int key) {
  if (stageOffScreen(e)) return;
  int i = findSlot(e, key);
  if (i < 0) return;
  SlotPicture& sp = e.st.stage.slotPictures[static_cast<size_t>(i)];
  Surface other;
  if (!allocSurface(e, other, sp.surface.width, sp.surface.height, sp.surface.bytesPerPixel))
    return;
  clearSurface(other);
  // Each wait lasts tenths × 100 ms, or tenths × 33 ms while the stage is skipping; for example, 3
  // gives 300 ms or 99 ms.
  uint32_t each = static_cast<uint32_t>(tenths) * (skippingStage(e) ? 33u : 100u);
  int swaps = 0;
  while (swaps < kFlashSwaps) {
    // The slot alternates between its picture and a cleared picture of the same size.
    std::swap(sp.surface, other);
    ++swaps;
    redrawStage(e, stageTarget(e), slotRect(e, i), true);
    if (!waitFlashTime(e, each)) break;
  }
  // After an odd number of swaps the cleared picture is in the slot, so one more swap restores the
  // character before the final redraw.
  if (swaps % 2 == 1) std::swap(sp.surface, other);
  releaseSurface(e, other);
  redrawStage(e, stageTarget(e), slotRect(e, i), true);
}

}  // namespace pendrelo
