// State of the scrolling display and of the mosaic and noise screen effects. Both survive a save
// through the stage record, so their fields keep the record's 16-bit ranges.
#pragma once
#include <cstdint>

namespace pendrelo {

// Where a shown scrolling display's window part comes from: while displayState is 2 the paint
// handler copies this part of the scroll buffer (slot 25) over virtualbuf.
struct ScrollPaintSource {
  int32_t x = 0, y = 0, w = 0, h = 0;  // the viewport on the screen
  int32_t srcX = 0, srcY = 0;          // the picture position shown at its top-left
};

// The nine values a save keeps, in the record's order.
struct ScrollSnapshot {
  int16_t active = 0;
  int16_t viewLeft = 0, viewTop = 0, viewRight = 0, viewBottom = 0;
  int16_t offsetX = 0, offsetY = 0;
  int16_t step = 0, seconds = 0;
};

struct ScrollState {
  int16_t active = 0;
  int16_t viewLeft = 0, viewTop = 0, viewRight = 0, viewBottom = 0;
  int32_t pictureWidth = 0, pictureHeight = 0;
  int16_t step = 0;
  int16_t seconds = 0;  // 0: the steps follow stepInterval alone
  int16_t offsetX = 0, offsetY = 0;
  int direction = -1;  // of the background scroll; -1 when none runs
  int32_t progress = 0;
  int32_t stepInterval = 1;
  int32_t framesPerSecond = 1;
  ScrollPaintSource paint;
  bool tickRunning = false;  // the 20 ms timer never nests one tick in another
  ScrollSnapshot snapshot;
};

// The background scroll's window timer.
constexpr int kScrollTimerId = 2;
constexpr uint32_t kScrollTimerMs = 20;

struct ScreenEffectState {
  int16_t mosaicLevel = 0;  // block-size unit of the last mosaic preparation
  int16_t noiseFrames = 0;  // 1: a four-frame noise series is prepared
  int16_t noiseRadius = 0;
  int16_t effectFrame = 0;  // the noise frame shown, plus one after showNoiseFrame
  int16_t effectShown = 0;  // 1 after a mosaic played
};

}  // namespace pendrelo
