// The picture cache: up to 64 decoded pictures in most-recently-used order, held as pool
// surfaces, so a picture shown again is not read and decoded again.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/graphics_state.h"

namespace pendrelo {

// Gives `dest` the cached picture (a copy, or the cached block itself when the pool has no
// room, which removes it from the cache). False on a miss.
bool cacheLookup(GraphicsState& g, int32_t kind, int32_t number, Surface& dest);
// Keeps a copy of `source` as the newest entry, dropping the oldest when full.
void cacheStore(GraphicsState& g, int32_t kind, int32_t number, const Surface& source);
void cacheClear(GraphicsState& g);
// Gives back to the pool the oldest entry whose block would serve a request of `needed`
// bytes; false if none would.
bool cacheEvictFitting(GraphicsState& g, size_t needed);

bool cacheLookup(Engine& e, int32_t kind, int32_t number, Surface& dest);
void cacheStore(Engine& e, int32_t kind, int32_t number, const Surface& source);

}  // namespace pendrelo
