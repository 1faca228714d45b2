// The changes that move pictures: rotation, zoom, slide and the blur crossfade.
#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "graphics/change_loop.h"
#include "graphics/frame_rows.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "graphics/rotation.h"
#include "graphics/stretch.h"
#include "graphics/transition.h"

namespace pendrelo {
namespace {

// Returns the bounding box of both rectangles; an empty side yields the other one.
Rect unite(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

void copyArea(const Surface& dest, const Surface& source, const Rect& r) {
  blit(dest, Point{r.left, r.top}, source, r, kModeCopy);
}

void rotation(Engine& e, const ChangeTarget& target, int d) {
  if (changeSkippedForFastForward(e, target.in) || fellBackToPlainFade(e, target, d)) return;
  Surface frame = screenBuffer(e, kVirtualBuf);
  // previous starts as the whole screen, so the first frame repaints and shows all of it.
  Rect previous = screenRectOf(e);
  runPictureChange(e, target, durationMs(DurationTable::D10, d),
                   [&](const Surface& old, const Surface& fresh, const Progress& p) {
                     // Each frame repaints the area the rotated picture last covered from the new
                     // scene, then shows the union of old and new areas so the vacated part
                     // reaches the screen.
                     copyArea(frame, fresh, previous);
                     RotationStep step = rotationStep(p.elapsed, p.duration, p.of(256));
                     Rect drawn = drawRotated(frame, old, step);
                     showFrame(e, unite(previous, drawn));
                     previous = drawn;
                   });
}

// One zoom frame: the stretched picture goes into cgbuf, then into the frame, alone or
// crossfaded with the picture beneath it.
void zoomFrame(Engine& e, const Surface& under, const Surface& moving, int size, bool crossfade,
               int weight, Rect& previous) {
  Surface frame = screenBuffer(e, kVirtualBuf), work = screenBuffer(e, kCgBuf);
  int32_t w = frame.width, h = frame.height;
  // size is in 256ths of the screen: at 128, an 800 x 600 screen gives a 400 x 300 box at (200,
  // 150).
  int32_t zw = w * size / 256, zh = h * size / 256;
  Rect r{w / 2 - w * size / 512, h / 2 - zh / 2, 0, 0};
  r.right = r.left + zw;
  r.bottom = r.top + zh;
  // Restoring the last box from under erases the previous frame's picture before the new box is
  // drawn.
  copyArea(frame, under, previous);
  stretchBox(work, r, moving);
  // The crossfade runs one box line at a time, reading under and cgbuf at the box's own offsets.
  // At size 0 the box is empty, so the frame only gets the restore.
  if (!r.empty() && crossfade) {
    for (int32_t y = r.top; y < r.bottom; ++y) {
      size_t at = static_cast<size_t>(r.left) * 3, bytes = static_cast<size_t>(zw) * 3;
      frameKernels().crossfade(lineOf(frame, y) + at, lineOf(under, y) + at, lineOf(work, y) + at,
                               bytes, weight);
    }
  } else if (!r.empty()) {
    copyArea(frame, work, r);
  }
  showFrame(e, unite(previous, r));
  previous = r;
}

}  // namespace

void rotateOut(Engine& e, int d, int n) {
  rotation(e, ChangeTarget{false, false, n}, d);
}
void rotateIn(Engine& e, int d) {
  rotation(e, ChangeTarget{true, false, 0}, d);
}

void zoomIn(Engine& e, int d, bool shrinkOld, bool crossfade) {
  ChangeTarget target{true, false, 0};
  if (changeSkippedForFastForward(e, true) || fellBackToPlainFade(e, target, d)) return;
  PoolPicture moving(e);
  // The moving picture is first copied into a pool picture: the old scene when shrinking, the
  // prepared scene when growing. If the copy fails, the change returns without running.
  if (!copySurface(e, moving.get(), screenBuffer(e, shrinkOld ? kMainBuf : kBackBuf))) return;
  Rect previous = screenRectOf(e);
  runPictureChange(e, target, durationMs(DurationTable::D10, d),
                   [&](const Surface& old, const Surface& fresh, const Progress& p) {
                     int grown = p.of(256);
                     // When shrinking, the old scene's size and weight fall from 256 to 0 over the
                     // new one; when growing, the new scene's rise from 0 over the old one.
                     if (shrinkOld) {
                       zoomFrame(e, fresh, *moving, 256 - grown, crossfade, 256 - grown, previous);
                     } else {
                       zoomFrame(e, old, *moving, grown, crossfade, grown, previous);
                     }
                   });
}

void slideChange(Engine& e, const ChangeTarget& target, int d, int direction) {
  if (changeSkippedForFastForward(e, target.in) || fellBackToPlainFade(e, target, d)) return;
  Surface frame = screenBuffer(e, kVirtualBuf);
  runPictureChange(e, target, durationMs(DurationTable::D11, d),
                   [&](const Surface& old, const Surface& fresh, const Progress& p) {
                     // Directions 2 and 3 are vertical, and 0 and 2 move forward. At width 800 and
                     // s = 200, direction 0 puts the new scene at -600 and the old one at 200,
                     // both moving right.
                     bool vertical = direction == 2 || direction == 3;
                     bool forward = direction != 1 && direction != 3;
                     int32_t span = vertical ? frame.height : frame.width;
                     int32_t s = p.of(span);
                     int32_t newAt = forward ? s - span : span - s, oldAt = forward ? s : -s;
                     Point n = vertical ? Point{0, newAt} : Point{newAt, 0};
                     Point o = vertical ? Point{0, oldAt} : Point{oldAt, 0};
                     blit(frame, n, fresh, wholeRect(fresh), kModeCopy);
                     // The two pictures sit edge to edge without overlapping, so the order of the
                     // blits does not change the frame.
                     blit(frame, o, old, wholeRect(old), kModeCopy);
                     showFrame(e, screenRectOf(e));
                   });
}

void slideOut(Engine& e, int d, int direction, int n) {
  slideChange(e, ChangeTarget{false, false, n}, d, direction);
}
void slideIn(Engine& e, int d, int direction) {
  slideChange(e, ChangeTarget{true, false, 0}, d, direction);
}

void blurChange(Engine& e, const ChangeTarget& target, int d) {
  if (changeSkippedForFastForward(e, target.in) || fellBackToPlainFade(e, target, d)) return;
  PoolPicture oldBlur(e), newBlur(e);
  // Makes blurred copies of both scenes; if either allocation fails, the change returns without
  // running.
  if (!allocScreenPicture(e, oldBlur, 3) || !allocScreenPicture(e, newBlur, 3)) return;
  Surface frame = screenBuffer(e, kVirtualBuf);
  constexpr int kMostRadius = 50;
  runPictureChange(e, target, durationMs(DurationTable::D7, d),
                   [&](const Surface& old, const Surface& fresh, const Progress& p) {
                     // The old scene's blur radius grows from 0 to 50 while the new scene's
                     // shrinks from 50 to 0, and the crossfade weight moves with them.
                     int r = p.of(kMostRadius);
                     boxBlur(*oldBlur, old, r);
                     boxBlur(*newBlur, fresh, kMostRadius - r);
                     frameKernels().crossfade(frame.pixels, oldBlur->pixels, newBlur->pixels,
                                              bytesOf(frame), p.of(256));
                     showFrame(e, screenRectOf(e));
                   });
}

void blurOut(Engine& e, int d, int n) {
  blurChange(e, ChangeTarget{false, false, n}, d);
}
void blurIn(Engine& e, int d) {
  blurChange(e, ChangeTarget{true, false, 0}, d);
}

}  // namespace pendrelo
