// Animation channels: sixteen small frame animations laid over the scene and stepped on the
// frame-timer clock by every wait.
#pragma once
#include <cstdint>
#include <span>

namespace pendrelo {

struct Engine;

// Loads animation `number` (or `alternative` when that is not -1 and "hair" is off) into
// channel `channel`; the channel stays idle until started. False when nothing was loaded.
bool animLoad(Engine& e, int number, int channel, int mode, int alternative);
// The next step shows frame 0.
void animStart(Engine& e, int channel);
// A running channel stops at its next end mark or wrap to frame 0.
void animStopAtEnd(Engine& e, int channel);
// Stops a running channel and draws its frame 0 (its rest picture) again.
void animStop(Engine& e, int channel);
// Plays the channel once from frame 0, waiting until its last frame has been drawn.
void animPlayOnce(Engine& e, int channel);
// One step of every running channel; the waits call it through InputHooks::animStep.
void animStep(Engine& e);
// Stops the channel where it is; its picture stays.
void animHalt(Engine& e, int channel);
// Empties the draw lists: no channel runs and no request is kept.
void animClearDrawLists(Engine& e);

// The stage record's two channel fields: 16 requests of four int16 (128 bytes) and 16 current
// frames (32 bytes).
constexpr size_t kAnimRequestBytes = 128;
constexpr size_t kAnimCurrentBytes = 32;
void animCapture(const Engine& e, std::span<uint8_t> requests, std::span<uint8_t> current);
// Loads every saved request again in channel order, puts each channel's frame back and draws
// it again, so a restored screen shows the frames it was saved with.
void animRestore(Engine& e, std::span<const uint8_t> requests, std::span<const uint8_t> current);
// Draws every running channel's current frame into the stage's picture (the preparation buffer
// while a scene is prepared) and lets it hold from now.
void animRedrawCurrentFrames(Engine& e);

}  // namespace pendrelo
