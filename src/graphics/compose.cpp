/*
 * Builds and presents the screen. composeRect fills a target from mainbuf, backbuf or a palette
 * colour, then runs the overlay hooks over the rectangle. presentRect composes into virtualbuf and
 * invalidates that part of the window. It can paint at once through paintWindow, which hands
 * virtualbuf, or mainbuf under pictureView, to the host. The buffer entry points wrap blit and
 * fillRect on bufferSurface; those that check fast_forward do nothing and return false while it is
 * set.
 */
#include "graphics/compose.h"

#include "core/engine.h"
#include "graphics/buffers.h"
#include "graphics/primitives.h"

namespace pendrelo {
namespace {

// Turns a position and size into edges: (10, 20, 30, 40) gives {10, 20, 40, 60}.
Rect rectOf(int32_t x, int32_t y, int32_t w, int32_t h) {
  return Rect{x, y, x + w, y + h};
}

Rect screenRect(const Engine& e) {
  return Rect{0, 0, e.st.shell.clientWidth, e.st.shell.clientHeight};
}

bool fastForward(const Engine& e) {
  return e.st.vm.fast_forward != 0;
}

// A plain rectangle copy between surfaces, clipped as a bitmap copy clips.
bool copyRect(const Surface& dest, const Surface& source, int32_t x, int32_t y, int32_t w,
              int32_t h, int32_t srcX, int32_t srcY) {
  return blit(dest, {x, y}, source, rectOf(srcX, srcY, w, h), kModeCopy);
}

void drawOverlays(Engine& e, const Surface& target, const Rect& clip) {
  Surface writable = target;
  const OverlayHooks& hooks = e.st.graphics.overlays;
  // Later layers draw over earlier ones, so a message box lands above the buttons and windows.
  // Unset hooks are skipped.
  for (const OverlayDrawFn* draw :
       {&hooks.messageWindows, &hooks.overlayPicture, &hooks.systemButtons, &hooks.screenButtons,
        &hooks.messageBox}) {
    if (*draw) (*draw)(e, writable, clip);
  }
}

host::PictureView viewOf(const Surface& s) {
  return host::PictureView{s.pixels, s.width, s.height, static_cast<int>(strideOf(s))};
}

}  // namespace

void drawLayer(const GraphicsState& g, const Surface& target, const Surface& picture, Point at,
               const Rect& clip) {
  blitClipped(g, target, at, picture, wholeRect(picture), kModeBlend, clip);
}

bool composeRect(Engine& e, const Surface& target, int base, bool dim, int32_t x, int32_t y,
                 int32_t w, int32_t h) {
  const GraphicsState& g = e.st.graphics;
  Surface main = bufferSurface(g, kMainBuf);
  if (target.empty()) return false;
  // A colour base with dim first copies mainbuf, so the half-strength fill blends over the scene.
  // Without dim, the fill uses alpha 255 over whatever the target held.
  if (base == -1 || (base >= 0 && dim)) copyRect(target, main, x, y, w, h, x, y);
  if (base == -2 && dim) {
    // Averaging covers the whole target, not only the rectangle.
    averageSurfaces(target, main, bufferSurface(g, kBackBuf));
  } else if (base == -2) {
    copyRect(target, bufferSurface(g, kBackBuf), x, y, w, h, x, y);
  } else if (base >= 0) {
    uint32_t colour = gdiToArgb(paletteColour(e, base), dim ? 127 : 255);
    // The colour fill also covers the whole target.
    fillRect(target, wholeRect(target), colour, kModeBlend);
  }
  // The layers are clipped to the rectangle even when the base covered more.
  drawOverlays(e, target, rectOf(x, y, w, h));
  return true;
}

void presentRect(Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, bool updateNow) {
  if (w <= 0 || h <= 0) return;
  // Base -1: the scene in mainbuf is the picture under the layers.
  composeRect(e, bufferSurface(e.st.graphics, kVirtualBuf), -1, false, x, y, w, h);
  e.host.invalidate(rectOf(x, y, w, h));
  host::Rect due;
  // Without updateNow the rectangle is only marked; a later paint shows it.
  if (updateNow && e.host.takeInvalidRect(due)) paintWindow(e, due);
}

void presentScreen(Engine& e) {
  presentRect(e, 0, 0, e.st.shell.clientWidth, e.st.shell.clientHeight, true);
}

void presentRectOf(Engine& e, const Rect& rect, bool updateNow) {
  presentRect(e, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, updateNow);
}

void paintWindow(Engine& e, host::Rect rect) {
  if (rect.empty()) return;
  GraphicsState& g = e.st.graphics;
  Surface virtualBuf = bufferSurface(g, kVirtualBuf);
  // While a scrolling display runs, its window buffer is copied into virtualbuf before each paint,
  // from the recorded paint source.
  if (g.displayState == 2) {
    const ScrollPaintSource& p = g.scroll.paint;
    copyRect(virtualBuf, bufferSurface(g, kScrollWindowBuf), p.x, p.y, p.w, p.h, p.srcX, p.srcY);
  }
  Surface shown = e.st.shell.pictureView ? bufferSurface(g, kMainBuf) : virtualBuf;
  if (shown.empty()) return;
  e.host.present(viewOf(shown), rect);
}

bool copyToMain(Engine& e, int index, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                int32_t srcY, bool present) {
  const GraphicsState& g = e.st.graphics;
  bool ok = true;
  // Copying mainbuf onto itself at the same place is skipped, leaving ok true. The rectangle is
  // still presented.
  if (index != kMainBuf || x != srcX || y != srcY)
    ok = copyRect(bufferSurface(g, kMainBuf), bufferSurface(g, index), x, y, w, h, srcX, srcY);
  if (present) presentRect(e, x, y, w, h, true);
  return ok;
}

bool showFromBuffer(Engine& e, int index, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                    int32_t srcY) {
  if (fastForward(e) || w <= 0 || h <= 0) return false;
  // The rectangle is marked before the copy; presentRect marks it again.
  e.host.invalidate(rectOf(x, y, w, h));
  return copyToMain(e, index, x, y, w, h, srcX, srcY, true);
}

bool copyBuffer(Engine& e, int destIndex, int srcIndex, int32_t x, int32_t y, int32_t w, int32_t h,
                int32_t srcX, int32_t srcY) {
  if (fastForward(e) || w <= 0 || h <= 0) return false;
  const GraphicsState& g = e.st.graphics;
  return copyRect(bufferSurface(g, destIndex), bufferSurface(g, srcIndex), x, y, w, h, srcX, srcY);
}

bool blitBuffer(Engine& e, int destIndex, int srcIndex, int32_t destX, int32_t destY, int32_t w,
                int32_t h, int32_t srcX, int32_t srcY, bool blend) {
  const GraphicsState& g = e.st.graphics;
  return blit(g, bufferSurface(g, destIndex), {destX, destY}, bufferSurface(g, srcIndex),
              rectOf(srcX, srcY, w, h), blend ? kModeBlend : kModeCopy);
}

bool drawToBuffer(Engine& e, int index, const Surface& picture, int32_t x, int32_t y, int32_t w,
                  int32_t h, int32_t srcX, int32_t srcY, bool blend, bool present) {
  if (fastForward(e) || w <= 0 || h <= 0) return false;
  const GraphicsState& g = e.st.graphics;
  bool ok = blit(g, bufferSurface(g, index), {x, y}, picture, rectOf(srcX, srcY, w, h),
                 blend ? kModeBlend : kModeCopy);
  // Drawing anywhere but backbuf presents the area from mainbuf. The result reflects only the
  // blit, not whether showFromBuffer ran.
  if (present && index != kBackBuf) showFromBuffer(e, kMainBuf, x, y, w, h, x, y);
  return ok;
}

bool clearBuffer(Engine& e, int index) {
  // Only the screen-sized area is cleared. screenBlank is set whatever the index, even when the
  // fill fails.
  bool ok = fillRect(bufferSurface(e.st.graphics, index), screenRect(e), 0, kModeCopy);
  if (index == kMainBuf) presentScreen(e);
  e.st.graphics.screenBlank = true;
  return ok;
}

bool fillBufferRect(Engine& e, int index, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    uint32_t gdiColour) {
  if (right < left) right = left - right;
  if (bottom < top) bottom = top - bottom;
  Rect rect{left, top, right, bottom};
  uint32_t colour = gdiToArgb(gdiColour, 255);
  if (index != kWindowTarget)
    return fillRect(bufferSurface(e.st.graphics, index), rect, colour, kModeCopy);
  // The window shows virtualbuf; paint there and show the rectangle at once.
  Surface shown = bufferSurface(e.st.graphics, kVirtualBuf);
  bool ok = fillRect(shown, rect, colour, kModeCopy);
  // This shows virtualbuf straight to the host without composing, so no layers are redrawn over
  // the fill. It happens only when the fill succeeded.
  if (ok) e.host.present(viewOf(shown), rect);
  return ok;
}

void waitCursorShow(Engine& e, bool updateNow) {
  GraphicsState& g = e.st.graphics;
  Rect r;
  // Nothing happens when the cursor is already on, no hook is set, or the hook reports no
  // rectangle. The flag is set before re-presenting, so the hooks draw the cursor.
  if (g.waitCursorOn || g.overlays.waitCursorRect == nullptr || !g.overlays.waitCursorRect(e, r))
    return;
  g.waitCursorOn = true;
  presentRectOf(e, r, updateNow);
}

void waitCursorHide(Engine& e, bool updateNow) {
  GraphicsState& g = e.st.graphics;
  if (!g.waitCursorOn) return;
  // The flag is cleared before the rectangle is recomposed, so the layers redraw it without the
  // cursor.
  g.waitCursorOn = false;
  Rect r;
  if (g.overlays.waitCursorRect != nullptr && g.overlays.waitCursorRect(e, r))
    presentRectOf(e, r, updateNow);
}

void waitCursorToggle(Engine& e, bool updateNow) {
  if (e.st.graphics.waitCursorOn)
    waitCursorHide(e, updateNow);
  else
    waitCursorShow(e, updateNow);
}

void waitCursorReset(Engine& e) {
  // Only the flag is cleared; nothing is repainted.
  e.st.graphics.waitCursorOn = false;
}

}  // namespace pendrelo
