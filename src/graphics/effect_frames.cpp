#include "graphics/effect_frames.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pendrelo {
namespace {

bool sameShape(const Surface& a, const Surface& b) {
  return !a.empty() && !b.empty() && a.width == b.width && a.height == b.height &&
         a.bytesPerPixel == 3 && b.bytesPerPixel == 3;
}

void copyPicture(const Surface& source, const Surface& dest) {
  if (source.pixels != dest.pixels) std::memmove(dest.pixels, source.pixels, bytesOf(dest));
}

// Memory row and column addressing (row 0 is the bottom line).
inline uint8_t* at(const Surface& s, size_t stride, int32_t col, int32_t row) {
  return s.pixels + static_cast<size_t>(row) * stride + static_cast<size_t>(col) * 3;
}

// A small fast generator: the noise needs many numbers per frame, not quality.
struct XorShift32 {
  uint32_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

}  // namespace

void mosaicFrame(const Surface& source, const Surface& dest, int32_t block) {
  if (!sameShape(source, dest)) return;
  if (block <= 1) return copyPicture(source, dest);
  const size_t stride = strideOf(dest);
  const int32_t w = dest.width, h = dest.height, offset = (block - 1) / 2;
  for (int32_t row0 = 0; row0 < h; row0 += block) {
    const int32_t rows = std::min(block, h - row0);
    const int32_t sampleRow = std::min(row0 + offset, h - 1);
    uint8_t* line = at(dest, stride, 0, row0);
    for (int32_t col0 = 0; col0 < w; col0 += block) {
      const uint8_t* sample = at(source, stride, std::min(col0 + offset, w - 1), sampleRow);
      const uint8_t b = sample[0], g = sample[1], r = sample[2];
      uint8_t* p = line + static_cast<size_t>(col0) * 3;
      for (int32_t n = std::min(block, w - col0); n > 0; --n, p += 3) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
      }
    }
    // The square row's first line is complete; the others repeat it.
    const size_t bytes = static_cast<size_t>(w) * 3;
    for (int32_t k = 1; k < rows; ++k)
      std::memcpy(line + static_cast<size_t>(k) * stride, line, bytes);
  }
}

void noiseFrame(const Surface& source, const Surface& dest, int32_t r, uint32_t seed) {
  if (!sameShape(source, dest)) return;
  if (r <= 0) return copyPicture(source, dest);
  const size_t stride = strideOf(dest);
  const int32_t w = dest.width, h = dest.height;
  const uint32_t span = static_cast<uint32_t>(2 * r + 1);
  XorShift32 gen{seed != 0 ? seed : 0x9E3779B9u};
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* out = at(dest, stride, 0, y);
    for (int32_t x = 0; x < w; ++x, out += 3) {
      const uint32_t bits = gen.next();
      // Each 16-bit half scaled onto 0 … 2r: no division per pixel.
      const int32_t du = static_cast<int32_t>((uint64_t{bits & 0xFFFF} * span) >> 16) - r;
      const int32_t dv = static_cast<int32_t>((uint64_t{bits >> 16} * span) >> 16) - r;
      const uint8_t* in =
          at(source, stride, std::clamp(x + du, 0, w - 1), std::clamp(y + dv, 0, h - 1));
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
}

void smooth3(const Surface& picture) {
  if (picture.empty() || picture.bytesPerPixel != 3) return;
  const size_t stride = strideOf(picture);
  const ptrdiff_t up = static_cast<ptrdiff_t>(stride);
  for (int32_t y = 1; y < picture.height - 1; ++y) {
    for (int32_t x = 1; x < picture.width - 1; ++x) {
      uint8_t* p = at(picture, stride, x, y);
      for (ptrdiff_t c = 0; c < 3; ++c) {
        const int sum = p[c - 3] + p[c + 3] + p[c - up] + p[c + up];
        p[c] = static_cast<uint8_t>((sum / 4 + 2 * p[c]) / 3);
      }
    }
  }
}

}  // namespace pendrelo
