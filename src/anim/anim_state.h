// State owned by the anim subsystem: the sixteen animation channels. The parts of every loaded
// animation lie in anmbuf, slot 2 of the graphics buffer table.
#pragma once
#include <array>
#include <cstdint>

namespace pendrelo {

// anmbuf: eight screen-sized frames stacked vertically (the mosaic and noise effects prepare
// their frames there too).
constexpr int32_t kAnmBufWidth = 800;
constexpr int32_t kAnmBufHeight = 4800;

constexpr int kAnimChannelCount = 16;
constexpr int kAnimMaxFrames = 64;
constexpr int kAnimMaxParts = 8;

// Flags in the high byte of a frame's blend field.
constexpr uint16_t kAnimControlFlag = 0x1000;
constexpr uint16_t kAnimEndMark = 0x0100;

// One 8-byte frame record. In a control frame holdTicks is the jump target, x the repeats and
// y the range of a random repeat count.
struct AnimFrame {
  uint8_t part = 0;
  uint8_t holdTicks = 0;
  int16_t x = 0, y = 0;
  int16_t blend = 0;
  bool isControl() const { return (static_cast<uint16_t>(blend) & kAnimControlFlag) != 0; }
  bool hasEndMark() const { return (static_cast<uint16_t>(blend) & kAnimEndMark) != 0; }
};

// Where a part lies in anmbuf.
struct AnimPart {
  int16_t width = 0, height = 0, srcX = 0, srcY = 0;
};

// The last load request of a channel, kept for saving; number -1 = none. Mode is always 0.
struct AnimRequest {
  int16_t number = -1, channel = -1, mode = 0, alternative = -1;
};

struct AnimChannel {
  std::array<AnimFrame, kAnimMaxFrames> frames{};
  int8_t frameCount = 0;
  int16_t lastPart = -1;
  std::array<AnimPart, kAnimMaxParts> parts{};
  int16_t current = -1;   // the frame shown last; -1 = not running
  uint32_t lastTick = 0;  // frame-timer tick count when the current frame was drawn
  bool stopAtEnd = false;
  int32_t repeatsLeft = -1;  // control frames' loop counter; -1 = not counting
  AnimRequest request;
  uint32_t drawCount = 0;  // frames stepped to so far; bounds a play-once wait
};

struct AnimState {
  std::array<AnimChannel, kAnimChannelCount> channels{};
};

}  // namespace pendrelo
