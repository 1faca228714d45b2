/*
 * Keeps a fixed table of entries, each owning a heap block and the surface currently placed in it;
 * surfaces are matched to entries by their pixel pointer. Allocation first releases the caller's
 * old surface, then reuses the smallest free block within blockFits, then asks the picture cache
 * to evict until one fits, and only then gives an empty entry a new block of exactly the needed
 * size. Release marks the entry free and drops its span index but keeps the block for later
 * requests.
 */
#include "graphics/pool.h"

#include <cstdlib>
#include <cstring>

#include "base/heap_trim.h"
#include "graphics/picture_cache.h"
#include "graphics/span_index.h"

namespace pendrelo {
namespace {

// Negative dimensions are taken by their magnitude.
int32_t magnitude(int32_t v) {
  return v < 0 ? -v : v;
}

// Null pixels match no entry, so an empty surface is never found.
PoolEntry* findEntry(GraphicsState& g, const uint8_t* pixels) {
  if (pixels == nullptr) return nullptr;
  for (PoolEntry& entry : g.dibmaneger.entries) {
    if (entry.block.get() == pixels) return &entry;
  }
  return nullptr;
}

// Smallest free block that fits, the first in table order on ties.
PoolEntry* bestFit(GraphicsState& g, size_t needed) {
  PoolEntry* best = nullptr;
  for (PoolEntry& entry : g.dibmaneger.entries) {
    if (entry.inUse != 0 || !entry.block || !blockFits(entry.blockSize, needed)) continue;
    // The strict comparison keeps the first entry in table order on ties.
    if (best == nullptr || entry.blockSize < best->blockSize) best = &entry;
  }
  return best;
}

PoolEntry* firstEmpty(GraphicsState& g) {
  for (PoolEntry& entry : g.dibmaneger.entries) {
    if (!entry.block) return &entry;
  }
  return nullptr;
}

bool giveBlock(PoolEntry& entry, size_t bytes) {
  entry.block = allocateBlock(bytes);
  if (!entry.block) return false;
  entry.blockSize = bytes;
  entry.inUse = 0;
  entry.surface = Surface{entry.block.get(), 0, 0, 0};
  return true;
}

}  // namespace

bool poolAllocate(GraphicsState& g, Surface& surface, int32_t width, int32_t height,
                  int32_t bytesPerPixel) {
  width = magnitude(width);
  height = magnitude(height);
  bytesPerPixel = magnitude(bytesPerPixel);
  // Releasing first lets the old block be picked again for this request.
  releaseSurface(g, surface);
  size_t needed = surfaceBytes(width, height, bytesPerPixel);
  PoolEntry* entry = bestFit(g, needed);
  if (entry == nullptr && cacheEvictFitting(g, needed)) entry = bestFit(g, needed);
  if (entry == nullptr) {
    entry = firstEmpty(g);
    if (entry == nullptr) {
      // Exhaustion is recorded only when every entry already holds a block; a failed new block
      // returns false without the flag.
      g.dibmaneger.exhausted = true;
      return false;
    }
    if (!giveBlock(*entry, needed)) return false;
  }
  entry->inUse = 1;
  entry->surface = Surface{entry->block.get(), width, height, bytesPerPixel};
  surface = entry->surface;
  return true;
}

bool poolCopy(GraphicsState& g, Surface& dest, const Surface& source) {
  Surface from = source;  // dest and source may be the same record
  if (from.empty()) return false;
  if (!poolAllocate(g, dest, from.width, from.height, from.bytesPerPixel)) return false;
  // When source and dest are one record, the release inside poolAllocate can hand back the same
  // block, whose pixels are untouched, so no copy is needed.
  if (dest.pixels != from.pixels) std::memcpy(dest.pixels, from.pixels, bytesOf(from));
  return true;
}

bool releaseSurface(GraphicsState& g, Surface& surface) {
  PoolEntry* entry = findEntry(g, surface.pixels);
  // Surfaces whose pixels are not a pool block return false and are left as they are.
  if (entry == nullptr) return false;
  dropSpanIndex(g, entry->block.get());
  surface = Surface{};
  entry->inUse = 0;
  entry->surface = Surface{entry->block.get(), 0, 0, 0};
  return true;
}

bool canAllocate(GraphicsState& g, int32_t width, int32_t height, int32_t bytesPerPixel) {
  size_t needed = surfaceBytes(magnitude(width), magnitude(height), magnitude(bytesPerPixel));
  if (bestFit(g, needed) != nullptr) return true;
  // Unlike poolAllocate this neither evicts from the cache nor sets the exhausted flag; a new
  // block made here stays free, not in use.
  if (poolBytes(g) + needed >= kPoolBudgetBytes) return false;
  PoolEntry* entry = firstEmpty(g);
  return entry != nullptr && giveBlock(*entry, needed);
}

size_t poolBytes(const GraphicsState& g) {
  size_t total = 0;
  for (const PoolEntry& entry : g.dibmaneger.entries) {
    if (entry.block) total += entry.blockSize;
  }
  return total;
}

size_t poolBlockSize(const GraphicsState& g, const uint8_t* pixels) {
  if (pixels == nullptr) return 0;
  for (const PoolEntry& entry : g.dibmaneger.entries) {
    if (entry.block.get() == pixels) return entry.blockSize;
  }
  return 0;
}

void returnFreeBlockPages(GraphicsState& g) {
  for (PoolEntry& entry : g.dibmaneger.entries) {
    if (entry.block && entry.inUse == 0) returnBlockPages(entry.block.get(), entry.blockSize);
  }
}

void freePool(GraphicsState& g) {
  for (PoolEntry& entry : g.dibmaneger.entries) {
    // Span indexes are dropped while the block address is still known, before the entry is reset.
    if (entry.block) dropSpanIndex(g, entry.block.get());
    entry = PoolEntry{};
  }
}

bool clearSurface(const Surface& surface) {
  if (surface.empty()) return false;
  std::memset(surface.pixels, 0, bytesOf(surface));
  return true;
}

}  // namespace pendrelo
