// The machinery every scene change shares: the pictures of a change, the timed loop and the
// two ending steps. Internal to the transition and screen-effect files.
#pragma once
#include <cstdint>
#include <functional>

#include "graphics/pool.h"
#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

// Where a change goes: the prepared scene (an in-change, possibly half) or colour n.
struct ChangeTarget {
  bool in = true;
  bool half = false;
  int colour = 0;
};

// The time a frame is built at.
struct Progress {
  uint32_t elapsed = 0;  // ms since the change began
  int duration = 1;
  int of(int scale) const {  // elapsed * scale / duration, at most scale
    int64_t v = int64_t{elapsed} * scale / duration;
    return static_cast<int>(v > scale ? scale : v);
  }
};
using FrameBuilder = std::function<void(const Progress&)>;

Surface screenBuffer(Engine& e, int index);
// The skip states every wait skips under (skip mode, Ctrl, resuming to a mark, the right button
// held when "mouse" asks for it).
bool skipStateOn(const Engine& e);
Rect screenRectOf(const Engine& e);

// The old picture (the screen as shown) and the new one (composed over the target's base with
// the interface layers). False when the pool has no room: the change is then skipped.
bool takeOldPicture(Engine& e, PoolPicture& old);
bool composeNewPicture(Engine& e, PoolPicture& picture, const ChangeTarget& target);
bool allocScreenPicture(Engine& e, PoolPicture& picture, int bytesPerPixel);

// Sets the running flags and builds frames until the duration has passed or a skip stops it.
void timedLoop(Engine& e, int durationMs, const FrameBuilder& frame);
// Shows a frame built in virtualbuf.
void showFrame(Engine& e, const Rect& rect);

// The ending steps: the commit of an in-change, the final picture of an out-change.
void endInChange(Engine& e, bool half);
void endOutChange(Engine& e, int colour, bool half);
// Under fast_forward a change only keeps the flags right; true when it was handled so.
bool changeSkippedForFastForward(Engine& e, bool in);

}  // namespace pendrelo

namespace pendrelo {

// A change whose frames are built from the old and the new picture; the ending step follows.
using PictureFrame =
    std::function<void(const Surface& old, const Surface& fresh, const Progress& progress)>;
void runPictureChange(Engine& e, const ChangeTarget& target, int durationMs,
                      const PictureFrame& frame);
// The plain fallback of every effect while effects are off; true when it ran.
bool fellBackToPlainFade(Engine& e, const ChangeTarget& target, int d);

}  // namespace pendrelo
