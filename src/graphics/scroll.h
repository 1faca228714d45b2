// Scrolling displays: a picture larger than its viewport moves through it up, down, left or
// right at a step in pixels and an overall time in seconds, inside the command or in the
// background on a 20 ms window timer. The picture is kept in cgbuf (the work copy) and the
// scroll buffer (slot 25, what the background timer and the window scroll paint from).
#pragma once
#include <cstdint>

#include "graphics/effect_state.h"
#include "graphics/surface.h"

namespace pendrelo {

struct Engine;
struct GraphicsState;

// Directions: 0 the view starts at the bottom and moves up, 1 top to bottom, 2 left to right,
// 3 right to left.
constexpr int kScrollUp = 0, kScrollDown = 1, kScrollRight = 2, kScrollLeft = 3;

struct ScrollRequest {
  Rect view;  // the viewport on the screen, right and bottom exclusive
  int direction = 0;
  int runMode = 0;  // 0 show the start, 1 run to the end now, 2 run in the background
  int startEffect = 0, endEffect = 0;
  int step = 0, seconds = 0;
};

// The stepInterval for a scroll over pictureSize through viewportSize; false when the drawing
// speed cannot meet the time (the steps then follow each other as fast as they can).
bool planSpeed(ScrollState& s, int32_t pictureSize, int32_t viewportSize, int startEffect, int step,
               int seconds);

// Sets a scrolling display up over `picture` (already loaded by the caller) and runs it as the
// request asks. False when a buffer could not be made (reported) or the game is ending.
bool scrollSetUp(Engine& e, const Surface& picture, const ScrollRequest& request);
// Scrolls the picture already set up on from where it stands.
void scrollContinue(Engine& e, int direction, int startEffect, int endEffect, int step,
                    int seconds);
// Scrolls `picture` over the scene with `frame` drawn over the whole screen; run 0 keeps the
// scene in cgbuf and shows the start, run 1 scrolls over the scene kept so.
void scrollOverlay(Engine& e, const Surface& picture, const Surface& frame,
                   const ScrollRequest& request);

// One scroll through the viewport with its start and end effects.
void scrollRun(Engine& e, int direction, int startEffect, int endEffect, int step, int stepInterval,
               int seconds);

// The background scroll's timer step.
void scrollTimerTick(Engine& e);
// Ends a background scroll and forgets the display and its saved snapshot.
void scrollReset(Engine& e);
// A saved display set up again at its place (no timer): the picture into cgbuf and slot 25,
// the view into backbuf (and mainbuf unless a scene is prepared). False when a buffer could
// not be made (reported).
bool scrollRestoreView(Engine& e, const Surface& picture, const ScrollSnapshot& saved);
// The drawing speed of a restored display, measured once the restored screen is shown (the
// measure takes a second and lets nothing through meanwhile).
void scrollMeasureRestored(Engine& e);
// The snapshot of the live display (what a save keeps).
ScrollSnapshot scrollSnapshotOf(const ScrollState& s);

// Where a display that has been set up shows its picture, for what is drawn over it in the
// picture's coordinates (animation frames, character slots, the background's redraw): picture
// point p is on the screen at p - shift.
struct ScrollView {
  bool active = false;
  bool alongX = false, alongY = false;  // the axes on which the picture is larger than the view
  Point shift;                          // where the view stands minus the viewport's origin
  Rect viewport;
  // A point placed in the picture moves with the view on the axes that scroll only.
  Point toScreen(Point p) const {
    return {alongX ? p.x - shift.x : p.x, alongY ? p.y - shift.y : p.y};
  }
};
// The view as it stands: the window and background scrolls' paint source while they run, else
// the offsets where the display stopped.
ScrollView scrollViewOf(const GraphicsState& g);

}  // namespace pendrelo
