// The named buffers: 56 slots of engine-owned 24-bit pictures (mainbuf, backbuf, virtualbuf and
// the work buffers), created at start-up and re-created at other sizes by scrolling displays.
#pragma once
#include <cstdint>

#include "graphics/graphics_state.h"

namespace pendrelo {

// Creates slot `index` as a width x height picture of `bitsPerPixel` (8 or 24). A size below 1
// becomes 8. A slot that already has this size and depth keeps its picture. The pixels start
// black.
bool createBufferDepth(GraphicsState& g, int32_t width, int32_t height, int index,
                       int bitsPerPixel);
inline bool createBuffer(GraphicsState& g, int32_t width, int32_t height, int index) {
  return createBufferDepth(g, width, height, index, 24);
}
void destroyBuffer(GraphicsState& g, int index);
void destroyAllBuffers(GraphicsState& g);
// The slot's surface; empty for an empty slot or an index outside 0-55.
Surface bufferSurface(const GraphicsState& g, int index);

// Copies h packed rows of w 3-byte pixels into buffer `index` with their top-left at (x, y).
// anmbuf's source rows run top-down, every other buffer's bottom-up. Rows and columns that
// would fall outside the buffer are left out.
bool putRows(GraphicsState& g, int index, const uint8_t* source, int32_t x, int32_t y, int32_t w,
             int32_t h);

}  // namespace pendrelo
