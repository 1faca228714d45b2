/*
 * Keeps decoded pictures in a fixed array of entries ordered newest first, with filled entries
 * ahead of the empty ones because removals shift the rest up. A lookup moves a hit to the front,
 * then gives the caller a pool copy or, when the pool has no room, the cached block itself. A
 * store first makes room by evicting a fitting block, drops the last entry, and copies the picture
 * into a new front entry. Each entry owns its pool surface, so the surface is released or handed
 * over before the entry is cleared.
 */
#include "graphics/picture_cache.h"

#include "graphics/pool.h"

namespace pendrelo {
namespace {

using Entries = std::array<CacheEntry, kPictureCacheSize>;

// Removes entry i: the entries behind it move up one place and the last is cleared.
void removeAt(Entries& entries, int i) {
  for (int k = i; k + 1 < kPictureCacheSize; ++k) entries[k] = entries[k + 1];
  entries[kPictureCacheSize - 1] = CacheEntry{};
}

// Rotates entry i to the front and shifts the entries before it back one place; the entries after
// i keep their places.
void moveToFront(Entries& entries, int i) {
  CacheEntry found = entries[i];
  for (int k = i; k > 0; --k) entries[k] = entries[k - 1];
  entries[0] = found;
}

// The last entry is overwritten without being released, so the caller must free its surface first,
// as cacheStore does.
void insertFront(Entries& entries) {
  for (int k = kPictureCacheSize - 1; k > 0; --k) entries[k] = entries[k - 1];
  entries[0] = CacheEntry{};
}

// Only entries that hold a surface can match, so cleared entries never hit, whatever kind and
// number they carry.
int findEntry(const Entries& entries, int32_t kind, int32_t number) {
  for (int i = 0; i < kPictureCacheSize; ++i) {
    if (entries[i].kind == kind && entries[i].number == number && !entries[i].surface.empty())
      return i;
  }
  return -1;
}

}  // namespace

bool cacheEvictFitting(GraphicsState& g, size_t needed) {
  Entries& entries = g.pictureCache.entries;
  // Scans from the back, the least recently used end, so the oldest fitting block is given up
  // first.
  for (int i = kPictureCacheSize - 1; i >= 0; --i) {
    Surface& s = entries[i].surface;
    if (s.empty() || !blockFits(poolBlockSize(g, s.pixels), needed)) continue;
    releaseSurface(g, s);
    removeAt(entries, i);
    return true;
  }
  return false;
}

bool cacheLookup(GraphicsState& g, int32_t kind, int32_t number, Surface& dest) {
  Entries& entries = g.pictureCache.entries;
  int i = findEntry(entries, kind, number);
  if (i < 0) return false;
  moveToFront(entries, i);
  Surface cached = entries[0].surface;
  size_t size = bytesOf(cached);
  // The copy can reuse the block dest already has when that block is large enough; otherwise a
  // fresh allocation must be possible.
  bool destFits = !dest.empty() && blockFits(bytesOf(dest), size);
  if (destFits || canAllocate(g, cached.width, cached.height, cached.bytesPerPixel)) {
    return poolCopy(g, dest, cached);
  }
  // No room for a copy: the cached block itself changes hands.
  releaseSurface(g, dest);
  dest = cached;
  // After moveToFront the hit sits at index 0, so removing it leaves dest as the block's only
  // owner, with nothing released.
  removeAt(entries, 0);
  return true;
}

void cacheStore(GraphicsState& g, int32_t kind, int32_t number, const Surface& source) {
  if (source.empty()) return;
  Entries& entries = g.pictureCache.entries;
  // The copy needs room; when the pool is short, one cached block that fits is freed to make it.
  if (!canAllocate(g, source.width, source.height, source.bytesPerPixel) &&
      !cacheEvictFitting(g, bytesOf(source))) {
    return;
  }
  // The oldest entry is released here because insertFront overwrites it, and its block would
  // otherwise be lost to the pool.
  if (!entries[kPictureCacheSize - 1].surface.empty()) {
    releaseSurface(g, entries[kPictureCacheSize - 1].surface);
    entries[kPictureCacheSize - 1] = CacheEntry{};
  }
  insertFront(entries);
  if (!poolCopy(g, entries[0].surface, source)) {
    removeAt(entries, 0);  // keep the empty entries at the end
    return;
  }
  entries[0].kind = kind;
  entries[0].number = number;
}

void cacheClear(GraphicsState& g) {
  for (CacheEntry& entry : g.pictureCache.entries) {
    releaseSurface(g, entry.surface);
    entry = CacheEntry{};
  }
}

}  // namespace pendrelo
