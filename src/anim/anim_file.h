// The decoded form of an animation entry: a small header, the frame records, then the parts as
// packed top-down B,G,R rows. Reading checks every count and size against the data, so a
// damaged entry is refused with a reason rather than read past its end.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "anim/anim_state.h"

namespace pendrelo {

constexpr size_t kAnimHeaderBytes = 6;
constexpr size_t kAnimFrameBytes = 8;

struct AnimFilePart {
  uint16_t width = 0, height = 0;
  size_t pixelOffset = 0;  // the first pixel byte inside the data
};

struct AnimFile {
  int storedFrames = 0;           // as stored; the parts follow this many records
  std::vector<AnimFrame> frames;  // the first 64 of them
  std::vector<AnimFilePart> parts;
};

// Fills `out` from decoded entry data; returns why the data is refused, or empty when it is
// sound: 1 to 8 parts, every part at most the screen's width and wholly inside the data.
std::string parseAnimFile(std::span<const uint8_t> data, AnimFile& out);

// Lays the parts out in anmbuf from row `firstRow`: left to right, a new band below when the
// next part of this width would pass the right edge. Empty when a part would run past anmbuf's
// last row.
std::vector<AnimPart> placeAnimParts(const AnimFile& file, int firstRow);

// One part to pack: width x height pixels of B,G,R, rows top-down.
struct AnimPartPixels {
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> bgr;
};
// Builds the decoded entry data from frames and parts (at most 255 frames, 1 to 8 parts).
std::vector<uint8_t> encodeAnimFile(const std::vector<AnimFrame>& frames,
                                    const std::vector<AnimPartPixels>& parts);

}  // namespace pendrelo
