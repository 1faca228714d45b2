// The masks of the wipes: a screen-sized picture whose value at each pixel is the moment, in
// 1/256 of the change, at which that pixel goes over (low values first under the hard rule;
// bright values first under the soft rule). The fill functions are pure; the engine forms take
// a pool surface and return an empty one when the pool has no room.
#pragma once
#include <cstdint>
#include <functional>

#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

// 0 … n-1, uniform: the engine's `random`.
using RandomSource = std::function<uint32_t(uint32_t)>;

int32_t approxDistance(int32_t a, int32_t b);

// Every fill writes each pixel of a 1-byte mask (the soft gradient: a 3-byte picture with the
// three bytes equal). Centres are screen points, limited to the picture.
void fillTileMask(const Surface& mask, const RandomSource& random);
void fillCircleMask(const Surface& mask, Point centre, bool inverted);
void fillGradientMask(const Surface& mask, int variant);
void fillSoftGradientMask(const Surface& mask, int variant);
void fillStripeMask(const Surface& mask, int variant);
void fillRaggedMask(const Surface& mask, int variant, const RandomSource& random);
void fillPatternMask(const Surface& mask, int variant);
void fillBoxMask(const Surface& mask, Point centre, bool inverted);
// `tile` is 32 x 32 bytes, its top line first.
void fillTilePatternMask(const Surface& mask, const uint8_t* tile);
// Every byte XOR 255.
void invertMask(const Surface& mask);

enum class MaskKind {
  Tile,
  Circle,
  Gradient,
  SoftGradient,
  Stripe,
  Ragged,
  Pattern,
  Box,
  TileGrid
};
struct MaskRequest {
  MaskKind kind = MaskKind::Gradient;
  int variant = 0;
  Point centre;
  bool inverted = false;
};
// A pool surface of the screen's size holding the mask; empty when none could be had.
Surface makeMask(Engine& e, const MaskRequest& request);

}  // namespace pendrelo
