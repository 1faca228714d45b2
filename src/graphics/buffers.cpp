/*
 * Keeps the fixed array of buffer slots in GraphicsState, each owning a zero-filled Block with a
 * Surface that views it. createBufferDepth keeps a slot whose size and depth already match;
 * otherwise it destroys the slot and allocates a new block. destroyBuffer drops the span index
 * entry for the block before freeing it. Other files read slots through bufferSurface, and putRows
 * copies packed 3-byte rows into a slot.
 */
#include "graphics/buffers.h"

#include <algorithm>
#include <cstring>

#include "graphics/span_index.h"

namespace pendrelo {
namespace {

bool validIndex(int index) {
  return index >= 0 && index < kBufferSlotCount;
}

}  // namespace

bool createBufferDepth(GraphicsState& g, int32_t width, int32_t height, int index,
                       int bitsPerPixel) {
  if (!validIndex(index) || (bitsPerPixel != 8 && bitsPerPixel != 24)) return false;
  if (width < 1) width = 8;
  if (height < 1) height = 8;
  int32_t bpp = bitsPerPixel / 8;
  BufferSlot& slot = g.buffers[index];
  // A matching slot is returned untouched, so its pixels are not cleared to black.
  if (slot.block && slot.surface.width == width && slot.surface.height == height &&
      slot.surface.bytesPerPixel == bpp) {
    return true;
  }
  // The old slot is emptied first, so a failed allocation leaves the slot empty and returns false.
  destroyBuffer(g, index);
  Block block = allocateZeroedBlock(surfaceBytes(width, height, bpp));
  if (!block) return false;
  slot.surface = Surface{block.get(), width, height, bpp};
  slot.block = std::move(block);
  return true;
}

void destroyBuffer(GraphicsState& g, int index) {
  if (!validIndex(index)) return;
  BufferSlot& slot = g.buffers[index];
  if (!slot.block) return;
  // The span index entry for these pixels goes before the block is freed.
  dropSpanIndex(g, slot.block.get());
  slot.block.reset();
  slot.surface = Surface{};
}

void destroyAllBuffers(GraphicsState& g) {
  for (int i = 0; i < kBufferSlotCount; ++i) destroyBuffer(g, i);
}

Surface bufferSurface(const GraphicsState& g, int index) {
  return validIndex(index) ? g.buffers[index].surface : Surface{};
}

bool putRows(GraphicsState& g, int index, const uint8_t* source, int32_t x, int32_t y, int32_t w,
             int32_t h) {
  Surface dest = bufferSurface(g, index);
  if (dest.empty() || dest.bytesPerPixel != 3 || source == nullptr || w <= 0 || h <= 0)
    return false;
  // Columns are clipped to [max(x, 0), min(x + w, width)). With x = -2, w = 10 and width 5, pixels
  // 0-4 are written from source column 2 (left - x).
  int32_t left = std::max(x, 0);
  int32_t right = std::min(x + w, dest.width);
  size_t sourceStride = static_cast<size_t>(w) * 3;
  for (int32_t r = 0; r < h; ++r) {
    int32_t line = index == kAnmBuf ? y + r : y + h - 1 - r;
    // Rows off the buffer are skipped. The call still returns true when nothing was copied.
    if (line < 0 || line >= dest.height || left >= right) continue;
    const uint8_t* from = source + r * sourceStride + static_cast<size_t>(left - x) * 3;
    std::memcpy(pixelOf(dest, left, line), from, static_cast<size_t>(right - left) * 3);
  }
  return true;
}

}  // namespace pendrelo
