// The mosaic and noise screen effects: a preparing call renders distorted frames of the scene
// (mainbuf, or backbuf while a scene is prepared) into anmbuf, eight 800 x 600 frames stacked
// top-down; a playing call shows them one after another. Delays are in 16 ms units.
#pragma once
#include <cstdint>

#include "graphics/surface.h"

namespace pendrelo {

struct Engine;
struct GraphicsState;

constexpr int kEffectFrameCount = 8;
constexpr int kEffectDelayUnitMs = 16;

// Frame k of anmbuf (lines 600k to 600k + 599) as a surface of its own; empty outside 0-7.
Surface effectFrameOf(const GraphicsState& g, int k);

// Part 0: frames 0-1 with blocks unit and 2 unit; part 1: frames 2-3 (3 and 4 units); part 2:
// frames 4-7 (5 to 8 units).
void prepareMosaic(Engine& e, int unit, int part);
// A pulse (0 1 0, scene), a swell (0 1 2 1 0, scene), then the growth 0 … 7 that stays; each
// sequence only when its delay is not 0. A skip jumps to frame 7.
void playMosaic(Engine& e, int pulseDelay, int swellDelay, int growDelay);
// series 0: frame 0 only; series 1: frame 0 the scene, frames 1-3 ever noisier.
void prepareNoise(Engine& e, int radius, int series);
// order 1 plays frames 3 2 1 0, order -1 frames 0 1 2 3.
void playNoise(Engine& e, int delay, int order);
void showNoiseFrame(Engine& e, int frame);
// Forgets a prepared effect (a new background or scrolling display).
void clearScreenEffects(Engine& e);

}  // namespace pendrelo
