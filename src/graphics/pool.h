// The dibmaneger pool: 256 heap blocks handed out as surfaces and kept for reuse. A request
// takes the smallest free block that fits within 1.5 times its size (or 500,000 bytes more),
// else one evicted from the picture cache, else a new block of exactly its size.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/graphics_state.h"

namespace pendrelo {

// The largest block (exclusive) a request of `needed` bytes accepts.
constexpr size_t acceptableLimit(size_t needed) {
  size_t scaled = needed * 15 / 10;
  size_t padded = needed + 500000;
  return scaled > padded ? scaled : padded;
}
constexpr bool blockFits(size_t blockSize, size_t needed) {
  return blockSize >= needed && blockSize < acceptableLimit(needed);
}

// Pool operations over the state alone. When all 256 entries hold blocks and none fits, the
// request fails and `g.dibmaneger.exhausted` is set; the engine-level calls below report that.
bool poolAllocate(GraphicsState& g, Surface& surface, int32_t width, int32_t height,
                  int32_t bytesPerPixel);
bool poolCopy(GraphicsState& g, Surface& dest, const Surface& source);
bool releaseSurface(GraphicsState& g, Surface& surface);
bool canAllocate(GraphicsState& g, int32_t width, int32_t height, int32_t bytesPerPixel);
size_t poolBytes(const GraphicsState& g);
void freePool(GraphicsState& g);
// The free blocks keep their place in the pool but give their memory back to the system until
// they are handed out again (the pool never promises a block's old pixels).
void returnFreeBlockPages(GraphicsState& g);
// The block size of a pool surface, 0 when the pixels are not the pool's.
size_t poolBlockSize(const GraphicsState& g, const uint8_t* pixels);
bool clearSurface(const Surface& surface);

// Engine-level forms: an exhausted pool is fatal error 1 "dibmaneger".
bool allocSurface(Engine& e, Surface& surface, int32_t width, int32_t height,
                  int32_t bytesPerPixel);
bool copySurface(Engine& e, Surface& dest, const Surface& source);
bool releaseSurface(Engine& e, Surface& surface);
// Reports a pool exhaustion recorded by a state-level call; false if one was reported.
bool reportPoolExhaustion(Engine& e);

// A pool surface released when it goes out of scope.
class PoolPicture {
 public:
  explicit PoolPicture(Engine& e) : e_(e) {}
  ~PoolPicture() { releaseSurface(e_, s_); }
  PoolPicture(const PoolPicture&) = delete;
  PoolPicture& operator=(const PoolPicture&) = delete;
  Surface& get() { return s_; }
  const Surface& operator*() const { return s_; }
  const Surface* operator->() const { return &s_; }
  bool empty() const { return s_.empty(); }

 private:
  Engine& e_;
  Surface s_;
};

}  // namespace pendrelo
