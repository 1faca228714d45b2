// Row work of the PNG decoder: undoing the per-row filters of the inflated picture data, and
// widening every kind of PNG row (palette, grey, 1 to 16 bits, colour keys) to the engine's
// blue-green-red(-alpha) bytes. 16-bit samples keep their high byte.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/png_chunks.h"

namespace pendrelo {

// Packed bytes of a row of `width` pixels, without the filter byte.
size_t pngRowBytes(const PngHeader& h, uint32_t width);
// The distance in bytes between a byte and the one of the pixel before it, at least 1.
int pngFilterStride(const PngHeader& h);
// 4 when the picture has alpha or a colour key, else 3.
int pngOutputBytesPerPixel(const PngInfo& info);

// Undoes `filter` (0-4) on `row` in place; `prior` is the previous row of the same pass, already
// unfiltered (zeros for the first). False for an unknown filter.
bool unfilterPngRow(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t bytes, int stride);

// Writes `width` pixels of an unfiltered row as B,G,R(,A) to `out`, outBytes per pixel.
void expandPngRow(const PngInfo& info, const uint8_t* row, uint32_t width, uint8_t* out,
                  int outBytes);

}  // namespace pendrelo
