/*
 * Reduces a 3-byte picture by averaging blocks, and fills svbuf for a save by reducing mainbuf,
 * blackening it, or copying a preview picture into it.
 */
#include "graphics/thumbnail.h"

#include "core/engine.h"
#include "graphics/buffers.h"
#include "graphics/primitives.h"

namespace pendrelo {
namespace {

// Source span [first, last) covered by destination index i of n over a source of size m.
void spanOf(int32_t i, int32_t n, int32_t m, int32_t& first, int32_t& last) {
  // 64-bit products keep i * m from overflowing; 120 lines from 600 gives spans [5i, 5i + 5).
  first = static_cast<int32_t>(int64_t{i} * m / n);
  last = static_cast<int32_t>(int64_t{i + 1} * m / n);
  // A destination longer than the source repeats source pixels.
  if (last <= first) last = first + 1;
}

}  // namespace

bool reduceHalftone(const Surface& dest, const Surface& source) {
  if (dest.empty() || source.empty() || dest.bytesPerPixel != 3 || source.bytesPerPixel != 3)
    return false;
  for (int32_t y = 0; y < dest.height; ++y) {
    int32_t y0, y1;
    spanOf(y, dest.height, source.height, y0, y1);
    for (int32_t x = 0; x < dest.width; ++x) {
      int32_t x0, x1;
      spanOf(x, dest.width, source.width, x0, x1);
      uint32_t sum[3] = {0, 0, 0};
      for (int32_t sy = y0; sy < y1; ++sy) {
        const uint8_t* p = pixelOf(source, x0, sy);
        for (int32_t sx = x0; sx < x1; ++sx, p += 3)
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
      }
      uint32_t count = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      uint8_t* d = pixelOf(dest, x, y);
      // Adding half the count rounds to nearest: a sum of 37 over 25 pixels gives (37 + 12) / 25 =
      // 1.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return true;
}

bool makeSaveThumbnail(Engine& e, int previewIndex, const Surface* preview) {
  const GraphicsState& g = e.st.graphics;
  Surface thumb = bufferSurface(g, kSvBuf);
  if (previewIndex == -1) return reduceHalftone(thumb, bufferSurface(g, kMainBuf));
  // A null preview also blackens svbuf, whatever the index.
  if (previewIndex == -2 || preview == nullptr)
    return fillRect(thumb, wholeRect(thumb), 0, kModeCopy);
  return blit(thumb, {0, 0}, *preview, wholeRect(*preview), kModeCopy);
}

}  // namespace pendrelo
