// The colour, mask and rectangle operations beside blit: paintMask, fillRect, invert, grey,
// clear, the alpha queries, the average of two pictures and the horizontal blur.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "graphics/clip.h"
#include "graphics/pixel_rules.h"
#include "graphics/primitives.h"
#include "graphics/rows.h"

namespace pendrelo {
namespace {

template <class Row>
void eachLine(const Surface& d, const Rect& r, Row row) {
  for (int32_t y = r.top; y < r.bottom; ++y) row(pixelOf(d, r.left, y), r.right - r.left);
}

template <class PixelRule>
void eachPixelIn(const Surface& d, const Rect& r, PixelRule rule) {
  int bpp = d.bytesPerPixel;
  eachLine(d, r, [&](uint8_t* p, int w) {
    for (int i = 0; i < w; ++i, p += bpp) rule(p);
  });
}

void fillSolid3(const Surface& d, const Rect& r, uint32_t colour) {
  auto fill = rowKernels().fillSolid3;
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  // Whole rows without padding lie back to back: one long run spares the per-row set-up.
  if (w == d.width && strideOf(d) == static_cast<size_t>(w) * 3 &&
      static_cast<int64_t>(w) * h <= INT32_MAX) {
    fill(pixelOf(d, 0, r.bottom - 1), w * h, colour);
    return;
  }
  eachLine(d, r, [fill, colour](uint8_t* p, int n) { fill(p, n, colour); });
}

void fill3(const Surface& d, const Rect& r, uint32_t colour, int mode) {
  int kA = static_cast<int>(colour >> 24);
  const RowKernels& k = rowKernels();
  if (mode == kModeCopy || (mode <= kModeBlendKeepAlpha && kA == 255)) {
    fillSolid3(d, r, colour);
  } else if (kA == 0) {
    return;
  } else if (mode <= kModeBlendKeepAlpha) {
    eachLine(d, r, [&](uint8_t* p, int w) { k.fillLerp3(p, w, colour, kA); });
  } else {
    eachLine(d, r, [&](uint8_t* p, int w) { k.fillMultiply3(p, w, colour, kA); });
  }
}

bool anyAlpha(const Surface& s, int32_t y, int32_t left, int32_t right) {
  const uint8_t* p = pixelOf(s, left, y) + s.bytesPerPixel - 1;
  for (int32_t x = left; x < right; ++x, p += s.bytesPerPixel) {
    if (*p != 0) return true;
  }
  return false;
}

// One line of the blur with the channels side by side: independent running sums the processor
// overlaps. Up to radius 128 no sum can reach the 16-bit limit, so this equals the line-by-
// channel form below exactly.
template <int kChannels>
void blurLineInterleaved(uint8_t* out, const uint8_t* in, int width, int radius) {
  uint32_t scale = 65535u / (2u * static_cast<uint32_t>(radius));
  uint32_t sum[kChannels] = {};
  for (int i = 0; i < radius && i < width; ++i)
    for (int c = 0; c < kChannels; ++c) sum[c] += in[i * kChannels + c];
  for (int x = 0; x < width; ++x) {
    if (x >= radius)
      for (int c = 0; c < kChannels; ++c) sum[c] -= in[(x - radius) * kChannels + c];
    if (x + radius < width - 1)
      for (int c = 0; c < kChannels; ++c) sum[c] += in[(x + radius) * kChannels + c];
    for (int c = 0; c < kChannels; ++c)
      out[x * kChannels + c] = static_cast<uint8_t>((sum[c] * scale) >> 16);
  }
}

// One line of the blur, channel by channel, from a copy of the source line.
void blurLine(uint8_t* out, const uint8_t* in, int width, int channels, int bpp, int radius) {
  constexpr int kMostInterleavedRadius = 128;
  if (radius <= kMostInterleavedRadius && channels == bpp && (bpp == 3 || bpp == 4)) {
    if (bpp == 3) return blurLineInterleaved<3>(out, in, width, radius);
    return blurLineInterleaved<4>(out, in, width, radius);
  }
  uint32_t scale = 65535u / (2u * static_cast<uint32_t>(radius));
  for (int c = 0; c < channels; ++c) {
    uint32_t sum = 0;
    for (int i = 0; i < radius && i < width; ++i)
      sum = std::min<uint32_t>(sum + in[i * bpp + c], 65535);
    for (int x = 0; x < width; ++x) {
      if (x >= radius) {
        uint32_t v = in[(x - radius) * bpp + c];
        sum = sum > v ? sum - v : 0;
      }
      if (x + radius < width - 1) sum = std::min<uint32_t>(sum + in[(x + radius) * bpp + c], 65535);
      out[x * bpp + c] = static_cast<uint8_t>((sum * scale) >> 16);
    }
  }
}

}  // namespace

bool paintMask(const Surface& dest, Point destPoint, const Surface& mask, uint32_t colour,
               Rect maskRect, int mode) {
  if (dest.empty() || mask.empty() || mask.bytesPerPixel != 1 || dest.bytesPerPixel == 1)
    return false;
  if (!clipBlit(dest.size(), destPoint, mask.size(), maskRect)) return false;
  mode = std::clamp(mode, 0, int{kModeMultiplyKeepAlpha});
  int w = maskRect.right - maskRect.left;
  const RowKernels& k = rowKernels();
  blend::Colour c(colour);
  for (int32_t y = maskRect.top; y < maskRect.bottom; ++y) {
    uint8_t* d = pixelOf(dest, destPoint.x, destPoint.y + y - maskRect.top);
    const uint8_t* m = pixelOf(mask, maskRect.left, y);
    if (dest.bytesPerPixel == 3) {
      if (mode == kModeCopy)
        k.fillSolid3(d, w, colour);
      else if (mode <= kModeBlendKeepAlpha)
        k.maskLerp3(d, m, w, colour);
      else
        k.maskMultiply3(d, m, w, colour);
    } else {
      for (int i = 0; i < w; ++i, d += 4) rules::mask4(d, c.bytes, m[i], mode);
    }
  }
  return true;
}

bool fillRect(const Surface& dest, Rect rect, uint32_t colour, int mode) {
  if (dest.empty() || !clipRect(dest.size(), rect)) return false;
  mode = std::clamp(mode, 0, int{kModeMultiplyKeepAlpha});
  blend::Colour c(colour);
  if (dest.bytesPerPixel == 1) {
    if (mode == kModeCopy)
      eachLine(dest, rect, [&](uint8_t* p, int w) { std::memset(p, c.alpha(), w); });
  } else if (dest.bytesPerPixel == 3) {
    fill3(dest, rect, colour, mode);
  } else {
    eachPixelIn(dest, rect, [&](uint8_t* p) { rules::fill4(p, c.bytes, mode); });
  }
  return true;
}

bool invertRect(const Surface& dest, Rect rect) {
  if (dest.empty() || !clipRect(dest.size(), rect)) return false;
  int colourBytes = dest.bytesPerPixel == 4 ? 3 : dest.bytesPerPixel;
  eachPixelIn(dest, rect, [&](uint8_t* p) {
    for (int c = 0; c < colourBytes; ++c) p[c] = static_cast<uint8_t>(255 - p[c]);
  });
  return true;
}

bool greyRect(const Surface& dest, Rect rect) {
  if (dest.empty() || !clipRect(dest.size(), rect)) return false;
  if (dest.bytesPerPixel == 1) return true;
  bool hasAlpha = dest.bytesPerPixel == 4;
  eachPixelIn(dest, rect, [&](uint8_t* p) {
    if (hasAlpha && p[3] == 0) return;
    uint32_t grey = (p[0] * 240082u + p[1] * 1230210u + p[2] * 626860u) >> 21;
    p[0] = p[1] = p[2] = static_cast<uint8_t>(grey);
  });
  return true;
}

bool clearRect(const Surface& dest, Rect rect) {
  if (dest.empty() || !clipRect(dest.size(), rect)) return false;
  size_t bpp = dest.bytesPerPixel;
  eachLine(dest, rect, [&](uint8_t* p, int w) { std::memset(p, 0, w * bpp); });
  return true;
}

int alphaAt(const Surface& surface, Point point) {
  if (surface.empty() || point.x < 0 || point.y < 0 || point.x >= surface.width ||
      point.y >= surface.height)
    return 0;
  if (surface.bytesPerPixel == 3) return 255;
  return pixelOf(surface, point.x, point.y)[surface.bytesPerPixel - 1];
}

Rect opaqueBounds(const Surface& s) {
  if (s.empty()) return Rect{};
  if (s.bytesPerPixel == 3) return wholeRect(s);
  int32_t top = 0;
  while (top < s.height && !anyAlpha(s, top, 0, s.width)) ++top;
  if (top == s.height) return Rect{};
  int32_t left = s.width, right = 0, bottom = top;
  int bpp = s.bytesPerPixel;
  for (int32_t y = top; y < s.height; ++y) {
    const uint8_t* line = lineOf(s, y);
    for (int32_t x = 0; x < s.width; ++x) {
      if (line[x * bpp + bpp - 1] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
      bottom = y + 1;
    }
  }
  return Rect{left, top, right, bottom};
}

bool averageSurfaces(const Surface& dest, const Surface& a, const Surface& b) {
  if (dest.empty() || a.empty() || b.empty()) return false;
  size_t bytes = bytesOf(dest);
  if (bytesOf(a) != bytes || bytesOf(b) != bytes) return false;
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    uint32_t x, y;
    std::memcpy(&x, a.pixels + i, 4);
    std::memcpy(&y, b.pixels + i, 4);
    uint32_t mean = (x & y & 0x01010101u) + ((x >> 1) & 0x7F7F7F7Fu) + ((y >> 1) & 0x7F7F7F7Fu);
    std::memcpy(dest.pixels + i, &mean, 4);
  }
  return true;
}

bool boxBlur(const Surface& dest, const Surface& source, int radius) {
  if (dest.empty() || source.empty() || dest.width != source.width ||
      dest.height != source.height || dest.bytesPerPixel != source.bytesPerPixel ||
      (dest.bytesPerPixel != 3 && dest.bytesPerPixel != 4))
    return false;
  if (radius <= 0) {
    if (dest.pixels != source.pixels) std::memcpy(dest.pixels, source.pixels, bytesOf(dest));
    return true;
  }
  int bpp = dest.bytesPerPixel;
  std::vector<uint8_t> line(static_cast<size_t>(dest.width) * bpp);
  for (int32_t y = 0; y < dest.height; ++y) {
    std::memcpy(line.data(), lineOf(source, y), line.size());
    blurLine(lineOf(dest, y), line.data(), dest.width, bpp, bpp, radius);
  }
  return true;
}

}  // namespace pendrelo
