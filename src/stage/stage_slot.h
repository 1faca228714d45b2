// The character slots of the stage: 32 entries kept in drawing order, their pictures and the
// screen placement rules (position codes, motion curves and durations).
#pragma once
#include <array>
#include <cstdint>

#include "graphics/surface.h"

namespace pendrelo {

constexpr int kSlotCount = 32;
constexpr int kStageWidth = 800, kStageHeight = 600;

// One slot as save records store it: every field int16, in this order. An unused entry holds
// -1 in every field.
struct StageSlot {
  int16_t x = -1;  // left edge, or a position code while y is -1
  int16_t y = -1;
  int16_t width = -1, height = -1;
  int16_t picture = -1;  // asked-for number plus pictureOffset, before the hint raise
  int16_t key = -1;      // 0: anonymous
  int16_t blend = -1;    // 1: alpha blending, 0: opaque copy
  int16_t kind = -1;     // 0 normal, 1 the "hair" layer, 2 stamped into the work buffers
  int16_t deferral = -1;
  int16_t hintVariant = -1;
  int16_t targetX = -1, targetY = -1;
  int16_t motionSpeed = -1;  // 0-9, -1 not moving
  int16_t motionCurve = -1;  // 1 ease-in, 2 ease-in-out, 3 ease-out, other linear
  int16_t alpha = -1;
  int16_t motionFade = -1;  // > 0 fade in, < 0 fade out
};

// What the stage keeps beside each slot: the picture (a pool surface owned by the slot), its
// opaque rectangle relative to the picture, and where the running motion began.
struct SlotPicture {
  Surface surface;
  Rect opaque;
  Point motionStart;
};

// The screen position of a w x h picture placed by a position code.
Point positionForCode(int code, int32_t w, int32_t h);

// The smallest rectangle holding both; an empty one adds nothing.
inline Rect unionRect(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Rect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
              a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// Duration of motion speed 0-9 (clamped) and of blur-in index 1-6 (clamped), in milliseconds.
int motionDurationMs(int speed);
int blurInDurationMs(int index);

// Progress 0-1000 of a motion with the given curve at elapsed ms of duration ms (elapsed <
// duration).
int motionProgress(int curve, int64_t elapsed, int64_t duration);

}  // namespace pendrelo
