// The pixel work of the mosaic and noise screen effects, on plain 3-byte surfaces of one size.
#pragma once
#include <cstdint>

#include "graphics/surface.h"

namespace pendrelo {

// Squares of block x block pixels from memory row 0, column 0; each takes the colour of its
// sample pixel (block - 1) / 2 right of and above its first pixel, kept inside the picture.
// A block below 1 counts as 1 (a copy).
void mosaicFrame(const Surface& source, const Surface& dest, int32_t block);

// Every pixel takes the colour of a random pixel at most r away on each axis (kept inside the
// picture). The same seed gives the same frame; r <= 0 copies.
void noiseFrame(const Surface& source, const Surface& dest, int32_t r, uint32_t seed);

// Softens a picture in place: each inner pixel's channel becomes
// ((left + right + above + below) / 4 + 2 * centre) / 3, reading neighbours already softened.
void smooth3(const Surface& picture);

}  // namespace pendrelo
