// Scene changes: the picture commands draw the coming scene into backbuf (while `preparing` or
// `scenePending`), then an in-change moves the screen over to it with an effect and commits it
// into mainbuf; an out-change takes the screen away to a plain colour. Each change runs to its
// end inside the call, pumping messages between frames (at most one frame per 10 ms). A skip
// stops the frames and the change still completes; under `fast_forward` nothing is drawn.
#pragma once
#include <cstdint>

#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

// The duration tables, one per effect family.
enum class DurationTable { D1, D2, D3, D4, D5, D6, D7, D8, D9, D10, D11 };
// Milliseconds for a duration index (below 1 counts as 0, above 4 as 5).
int durationMs(DurationTable table, int index);
// Colour n of the scenario: 0 black, 15 white, else the palette (as 0x00BBGGRR).
uint32_t changeColour(Engine& e, int n);
// The "bcgeffect" setting: off means every change falls back to the plain fade.
bool effectsEnabled(const Engine& e);

// The plain fade: a fade out to black or white subtracts or adds per byte (other colours go to
// fadeOutColour); a fade in crossfades. `half` stops half way (the average of the two scenes).
void fadeOut(Engine& e, int d, bool half, int n);
void fadeIn(Engine& e, int d, bool half);
void fadeOutColour(Engine& e, int d, int n);
// The commit without a transition.
void commitScene(Engine& e, bool half);
// The picture of a finished half out-change.
void halfFade(Engine& e, const Surface& dest, const Surface& source, int n);

// The wipes. Out: to colour n; in: to the prepared scene.
void tileWipeOut(Engine& e, int d, int n);
void tileWipeIn(Engine& e, int d);
void circleWipeOut(Engine& e, int d, Point centre, int n);
void circleWipeIn(Engine& e, int d, Point centre);
void gradientWipeOut(Engine& e, int d, int variant, int n);
void gradientWipeIn(Engine& e, int d, int variant);
void softWipeOut(Engine& e, int d, int variant, int n);
void softWipeIn(Engine& e, int d, int variant);
// The mask is a rule picture (3 bytes a pixel, the screen's size; anything else is refused
// and the change becomes a crossfade); bright areas go first.
bool ruleMaskUsable(const Engine& e, const Surface& rule);
void ruleWipeIn(Engine& e, int d, const Surface& rule, bool invert);
void stripeWipeOut(Engine& e, int d, int variant, int n);
void stripeWipeIn(Engine& e, int d, int variant);
void raggedWipeOut(Engine& e, int d, int variant, int n);
void raggedWipeIn(Engine& e, int d, int variant);
void patternWipeOut(Engine& e, int d, int variant, int n);
void patternWipeIn(Engine& e, int d, int variant);
void boxWipeOut(Engine& e, int d, Point centre, bool invert, int n);
void boxWipeIn(Engine& e, int d, Point centre, bool invert);
void tileGridWipeOut(Engine& e, int d, int n);
void tileGridWipeIn(Engine& e, int d);

// Moving pictures: the old scene swings away about the bottom-left corner; a zoom (direction 0
// grows the new scene from the centre, 1 shrinks the old one into it); two blurs crossfaded; a
// slide (0 to the right, 1 to the left, 2 down, 3 up).
void rotateOut(Engine& e, int d, int n);
void rotateIn(Engine& e, int d);
void zoomIn(Engine& e, int d, bool shrinkOld, bool crossfade);
void blurOut(Engine& e, int d, int n);
void blurIn(Engine& e, int d);
void slideOut(Engine& e, int d, int direction, int n);
void slideIn(Engine& e, int d, int direction);

// The screen shake: one displacement of `pixels` (type 0 up, 1 down, 2 left, 3 right, 4-7 the
// diagonals, others none) held 25 ms, then 25 ms as it was; `shake` does count up-down pairs.
void shakeStep(Engine& e, int type, int pixels);
void shake(Engine& e, int pixels, int count);
// The frame timer's share: every fifth tick while `quakeState` is set, a 15-pixel step.
void quakeTick(Engine& e);

}  // namespace pendrelo
