// A picture in memory: bottom-up rows padded to 4 bytes, pixels B,G,R or B,G,R,A (alpha not
// premultiplied) or one byte of coverage. A Surface is a plain view copied between owners; the
// pixels belong to a buffer slot, a pool entry or the picture cache, which hold them as Blocks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "host/message.h"

namespace pendrelo {

using Rect = host::Rect;
struct Point {
  int32_t x = 0, y = 0;
};
struct Size {
  int32_t w = 0, h = 0;
};

struct Surface {
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerPixel = 0;

  bool empty() const { return pixels == nullptr; }
  Size size() const { return {width, height}; }
};

// Bytes per row, padded to a multiple of 4. The height is not needed; it is kept in the
// signature so the two size helpers read alike at their call sites.
constexpr size_t surfaceStride(int32_t width, int32_t /*height*/, int32_t bytesPerPixel) {
  return (static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel) + 3) & ~size_t{3};
}
constexpr size_t surfaceBytes(int32_t width, int32_t height, int32_t bytesPerPixel) {
  return static_cast<size_t>(height) * surfaceStride(width, height, bytesPerPixel);
}
inline size_t strideOf(const Surface& s) {
  return surfaceStride(s.width, s.height, s.bytesPerPixel);
}
inline size_t bytesOf(const Surface& s) {
  return surfaceBytes(s.width, s.height, s.bytesPerPixel);
}

// Line y counted from the top lives at memory row height - 1 - y.
inline uint8_t* lineOf(const Surface& s, int32_t y) {
  return s.pixels + static_cast<size_t>(s.height - 1 - y) * strideOf(s);
}
inline uint8_t* pixelOf(const Surface& s, int32_t x, int32_t y) {
  return lineOf(s, y) + static_cast<size_t>(x) * static_cast<size_t>(s.bytesPerPixel);
}

// Heap blocks come from malloc so that a failed request is a null pointer, not an exception.
struct FreeDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};
using Block = std::unique_ptr<uint8_t[], FreeDeleter>;

inline Block allocateBlock(size_t bytes) {
  return Block(static_cast<uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes)));
}
inline Block allocateZeroedBlock(size_t bytes) {
  return Block(static_cast<uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1)));
}

}  // namespace pendrelo
