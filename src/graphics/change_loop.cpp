/*
 * Runs the common path of a scene change. runPictureChange takes the old picture from virtualbuf
 * and composes the new one into pool pictures. timedLoop then calls the frame builder about every
 * 10 ms until the duration passes, a skip state stops it, or pumpStep returns 0. endInChange or
 * endOutChange then commits the final picture into mainbuf and presents it. The GraphicsState
 * flags are set at the loop's start and reset by the ending step, or by
 * changeSkippedForFastForward under fast_forward.
 */
#include "graphics/change_loop.h"

#include "core/engine.h"
#include "core/pump.h"
#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/frame_rows.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "graphics/transition.h"

namespace pendrelo {
namespace {

constexpr uint32_t kFramePeriodMs = 10;
constexpr int kMouseSkipWhileHeld = 2;  // "mouse": the right button held skips

// The skip states that stop a change.
bool skipStopsChange(const Engine& e) {
  // A demo section ignores the skip states, but a skip request, a changed block or the ending run
  // state always stop the change.
  return (skipStateOn(e) && !e.st.shell.demoSection) || e.st.shell.skipRequest ||
         e.st.vm.blockChanged || e.st.shell.runState == kEnding;
}

// The final picture of an out-change, in mainbuf.
void finalOutPicture(Engine& e, int colour, bool half) {
  Surface main = screenBuffer(e, kMainBuf);
  const FrameKernels& k = frameKernels();
  // Colours 0 and 15 run the subtract and add kernels over all of mainbuf at strength 127 for
  // half, else 255. Any other colour fills it from the palette, blended at alpha 127 for half or
  // copied.
  if (colour == 0 || colour == 15) {
    auto rule = colour == 0 ? k.subtract : k.add;
    rule(main.pixels, main.pixels, bytesOf(main), half ? 127 : 255);
  } else {
    uint32_t c = paletteColour(e, colour);
    fillRect(main, wholeRect(main), gdiToArgb(c, half ? 127 : 255), half ? kModeBlend : kModeCopy);
  }
}

}  // namespace

bool skipStateOn(const Engine& e) {
  const InputState& in = e.st.input;
  return in.skip_mode || in.ctrl_skip || e.st.vm.resume_to_mark ||
         (in.cancel_held && e.st.persist.config.mouse == kMouseSkipWhileHeld);
}

Surface screenBuffer(Engine& e, int index) {
  return bufferSurface(e.st.graphics, index);
}

Rect screenRectOf(const Engine& e) {
  return Rect{0, 0, e.st.shell.clientWidth, e.st.shell.clientHeight};
}

bool allocScreenPicture(Engine& e, PoolPicture& picture, int bytesPerPixel) {
  return allocSurface(e, picture.get(), e.st.shell.clientWidth, e.st.shell.clientHeight,
                      bytesPerPixel);
}

bool takeOldPicture(Engine& e, PoolPicture& old) {
  return copySurface(e, old.get(), screenBuffer(e, kVirtualBuf));
}

bool composeNewPicture(Engine& e, PoolPicture& picture, const ChangeTarget& target) {
  // The new picture is screen sized with 3 bytes per pixel. An in-change composes over backbuf
  // (base -2), an out-change over the target colour, dimmed when half.
  if (!allocScreenPicture(e, picture, 3)) return false;
  Rect r = screenRectOf(e);
  return composeRect(e, *picture, target.in ? -2 : target.colour, target.half, 0, 0, r.right,
                     r.bottom);
}

void showFrame(Engine& e, const Rect& rect) {
  if (rect.empty()) return;
  e.host.invalidate(rect);
  host::Rect due;
  // Only what the host reports as due is painted, which can be more than rect.
  if (e.host.takeInvalidRect(due)) paintWindow(e, due);
}

void timedLoop(Engine& e, int durationMs, const FrameBuilder& frame) {
  GraphicsState& g = e.st.graphics;
  uint32_t t0 = e.host.nowMs();
  // The flags are set before the duration check, so a zero or negative duration returns with them
  // set; the caller's ending step clears them.
  g.transitionActive = 1;
  g.displayState = 1;
  g.scenePending = true;
  if (durationMs <= 0) return;
  uint32_t lastFrame = t0;
  for (;;) {
    if (pumpStep(e) == 0) break;
    uint32_t t = e.host.nowMs();
    // Unsigned differences survive a wrap of the millisecond clock: t0 = 0xFFFFFFF0 and t = 0x10
    // give 32 ms. The change ends only once elapsed exceeds the duration.
    if (skipStopsChange(e) || t - t0 > static_cast<uint32_t>(durationMs)) break;
    // Frames are spaced at least 10 ms apart: 4 ms after the last frame, the loop sleeps 6 ms and
    // pumps again. The first frame comes no earlier than 10 ms in.
    if (t - lastFrame < kFramePeriodMs) {
      e.host.sleepMs(kFramePeriodMs - (t - lastFrame));
      continue;
    }
    lastFrame = t;
    frame(Progress{t - t0, durationMs});
  }
}

void endInChange(Engine& e, bool half) {
  GraphicsState& g = e.st.graphics;
  g.scenePending = false;
  g.preparing = false;
  g.displayState = 0;
  g.transitionActive = 0;
  g.screenBlank = false;
  g.lastFadeColour = -1;
  g.lastChangeHalf = half;
  Surface main = screenBuffer(e, kMainBuf), back = screenBuffer(e, kBackBuf);
  // For half, mainbuf becomes the byte average of itself and backbuf; otherwise backbuf replaces
  // it.
  if (half) {
    averageSurfaces(main, main, back);
  } else {
    blit(main, Point{0, 0}, back, wholeRect(back), kModeCopy);
  }
  presentScreen(e);
}

void endOutChange(Engine& e, int colour, bool half) {
  GraphicsState& g = e.st.graphics;
  // The screen counts as blank only after a full change to colour 0.
  g.screenBlank = colour == 0 && !half;
  g.lastChangeHalf = half;
  g.lastFadeColour = colour;
  g.displayState = 0;
  g.transitionActive = 0;
  g.scenePending = true;
  finalOutPicture(e, colour, half);
  presentScreen(e);
}

bool changeSkippedForFastForward(Engine& e, bool in) {
  GraphicsState& g = e.st.graphics;
  // Under fast_forward there are no pictures or frames. An in-change clears the flags as
  // endInChange does, without touching mainbuf; an out-change only marks the scene pending.
  if (e.st.vm.fast_forward == 0) return false;
  if (in) {
    g.scenePending = false;
    g.displayState = 0;
    g.transitionActive = 0;
    g.screenBlank = false;
  } else {
    g.scenePending = true;
  }
  return true;
}

}  // namespace pendrelo

namespace pendrelo {

void runPictureChange(Engine& e, const ChangeTarget& target, int durationMs,
                      const PictureFrame& frame) {
  PoolPicture old(e), fresh(e);
  // If either picture fails, the change returns before the loop, so no flags are set and no ending
  // step runs.
  if (!takeOldPicture(e, old) || !composeNewPicture(e, fresh, target)) return;
  timedLoop(e, durationMs, [&](const Progress& p) { frame(*old, *fresh, p); });
  if (target.in) {
    endInChange(e, target.half);
  } else {
    endOutChange(e, target.colour, target.half);
  }
}

bool fellBackToPlainFade(Engine& e, const ChangeTarget& target, int d) {
  // With effects off, every effect runs as the plain fade over the same duration d.
  if (effectsEnabled(e)) return false;
  if (target.in) {
    fadeIn(e, d, false);
  } else {
    fadeOut(e, d, false, target.colour);
  }
  return true;
}

}  // namespace pendrelo
