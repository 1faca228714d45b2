// The colour, mask and rectangle operations beside blit: paintMask, fillRect, invert, grey,
// clear, the alpha queries, the average of two pictures and the horizontal blur.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "graphics/blur_rows.h"
#include "graphics/clip.h"
#include "graphics/pixel_rules.h"
#include "graphics/primitives.h"
#include "graphics/rows.h"

namespace pendrelo {
namespace {

// Calls row once for each line of r, from top to bottom, with the address of r's left pixel and
// r's width in pixels; r is already clipped by every caller.
template <class Row>
void eachLine(const Surface& d, const Rect& r, Row row) {
  for (int32_t y = r.top; y < r.bottom; ++y) row(pixelOf(d, r.left, y), r.right - r.left);
}

// Steps by the surface's bytes per pixel, so rule sees pixels of 1, 3 or 4 bytes.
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
    // Memory runs bottom-up, so line bottom - 1 has the band's lowest address, and w * h pixels
    // from there cover exactly the lines top to bottom - 1.
    fill(pixelOf(d, 0, r.bottom - 1), w * h, colour);
    return;
  }
  eachLine(d, r, [fill, colour](uint8_t* p, int n) { fill(p, n, colour); });
}

// The colour's top byte is its alpha. Copy mode, or a blend mode with alpha 255, writes the colour
// outright. Other modes do nothing when alpha is 0. Otherwise blend modes lerp toward the colour
// by alpha and the remaining modes multiply.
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

// fillRect onto 4-byte pixels through the row routines of blit, with a row of the colour as
// the source: fill4 is blit44 with that row, except that mode 2 with an opaque colour copies
// the colour even where the destination is transparent.
void fill4(const Surface& d, const Rect& r, uint32_t colour, int mode) {
  // The colour row is built once at r's width and reused for every line.
  blend::Colour c(colour);
  std::vector<uint8_t> row(static_cast<size_t>(r.right - r.left) * 4);
  for (size_t i = 0; i < row.size(); i += 4) std::memcpy(&row[i], c.bytes, 4);
  const RowKernels& k = rowKernels();
  if (mode == kModeCopy) {
    eachLine(d, r, [&](uint8_t* p, int w) { std::memcpy(p, row.data(), size_t(w) * 4); });
  } else if (mode == kModeBlendKeepAlpha && c.alpha() == 255) {
    eachLine(d, r, [&](uint8_t* p, int w) { k.copyColour44(p, row.data(), w); });
  } else {
    eachLine(d, r, [&](uint8_t* p, int w) { k.blend44(p, row.data(), w, mode); });
  }
}

// Checks the last byte of each pixel, which is the alpha of a 4-byte picture and the coverage of a
// 1-byte one.
bool anyAlpha(const Surface& s, int32_t y, int32_t left, int32_t right) {
  const uint8_t* p = pixelOf(s, left, y) + s.bytesPerPixel - 1;
  for (int32_t x = left; x < right; ++x, p += s.bytesPerPixel) {
    if (*p != 0) return true;
  }
  return false;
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
  for (int32_t y = maskRect.top; y < maskRect.bottom; ++y) {
    // After clipping, mask line y lands on dest line destPoint.y + (y - maskRect.top).
    uint8_t* d = pixelOf(dest, destPoint.x, destPoint.y + y - maskRect.top);
    const uint8_t* m = pixelOf(mask, maskRect.left, y);
    if (dest.bytesPerPixel == 3) {
      // In copy mode a 3-byte destination gets the colour across the whole clipped rectangle, and
      // the mask bytes are not read.
      if (mode == kModeCopy)
        k.fillSolid3(d, w, colour);
      else if (mode <= kModeBlendKeepAlpha)
        k.maskLerp3(d, m, w, colour);
      else
        k.maskMultiply3(d, m, w, colour);
    } else {
      k.mask4(d, m, w, colour, mode);
    }
  }
  return true;
}

bool fillRect(const Surface& dest, Rect rect, uint32_t colour, int mode) {
  if (dest.empty() || !clipRect(dest.size(), rect)) return false;
  mode = std::clamp(mode, 0, int{kModeMultiplyKeepAlpha});
  blend::Colour c(colour);
  // A 1-byte picture holds only coverage. Copy mode writes the colour's alpha byte; every other
  // mode leaves the picture unchanged but still returns true.
  if (dest.bytesPerPixel == 1) {
    if (mode == kModeCopy)
      eachLine(dest, rect, [&](uint8_t* p, int w) { std::memset(p, c.alpha(), w); });
  } else if (dest.bytesPerPixel == 3) {
    fill3(dest, rect, colour, mode);
  } else {
    fill4(dest, rect, colour, mode);
  }
  return true;
}

bool invertRect(const Surface& dest, Rect rect) {
  if (dest.empty() || !clipRect(dest.size(), rect)) return false;
  // A 4-byte picture keeps its alpha; 1-byte coverage and 3-byte colours are inverted whole.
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
    // The weights add up to 2^21 and match Rec. 601 luma (about 0.114 blue, 0.587 green, 0.299
    // red). White therefore stays 255, and the largest sum still fits in 32 bits. Fully
    // transparent pixels are skipped.
    uint32_t grey = (p[0] * 240082u + p[1] * 1230210u + p[2] * 626860u) >> 21;
    p[0] = p[1] = p[2] = static_cast<uint8_t>(grey);
  });
  return true;
}

bool clearRect(const Surface& dest, Rect rect) {
  if (dest.empty() || !clipRect(dest.size(), rect)) return false;
  size_t bpp = dest.bytesPerPixel;
  // Zeroes every byte, so 4-byte pixels also become fully transparent.
  eachLine(dest, rect, [&](uint8_t* p, int w) { std::memset(p, 0, w * bpp); });
  return true;
}

// Points outside the picture count as transparent, and 3-byte pictures count as fully opaque.
int alphaAt(const Surface& surface, Point point) {
  if (surface.empty() || point.x < 0 || point.y < 0 || point.x >= surface.width ||
      point.y >= surface.height)
    return 0;
  if (surface.bytesPerPixel == 3) return 255;
  return pixelOf(surface, point.x, point.y)[surface.bytesPerPixel - 1];
}

// Returns the smallest rectangle, right and bottom exclusive, holding every pixel with non-zero
// alpha, or an empty Rect if there is none. Alpha only at (2, 3) and (5, 7) gives {2, 3, 6, 8}.
Rect opaqueBounds(const Surface& s) {
  if (s.empty()) return Rect{};
  if (s.bytesPerPixel == 3) return wholeRect(s);
  // The top is found a line at a time, and the full scan for left, right and bottom starts there.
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
  // Only the byte counts must match, not the widths and heights.
  if (bytesOf(a) != bytes || bytesOf(b) != bytes) return false;
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    uint32_t x, y;
    std::memcpy(&x, a.pixels + i, 4);
    std::memcpy(&y, b.pixels + i, 4);
    // Computes floor((a + b) / 2) for each byte of the word: both halves have their low bit masked
    // off so no carry crosses a byte, plus 1 where both bytes are odd. For bytes 3 and 5 this
    // gives 1 + 2 + 1 = 4. Rows are padded, so the loop covers the whole buffer.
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
  // A radius of 0 or less is a plain copy, and nothing happens when blurring in place.
  if (radius <= 0) {
    if (dest.pixels != source.pixels) std::memcpy(dest.pixels, source.pixels, bytesOf(dest));
    return true;
  }
  const int bpp = dest.bytesPerPixel, width = dest.width;
  // Blurring in place reads every line from a copy taken before it is written.
  const bool inPlace = dest.pixels == source.pixels;
  const size_t lineBytes = static_cast<size_t>(width) * bpp;
  // Keeps one copy per line of a pair, because both lines must be read before blurLinePair writes
  // either.
  std::vector<uint8_t> copies(inPlace ? 2 * lineBytes : 0);
  auto sourceLine = [&](int32_t y, int which) -> const uint8_t* {
    if (!inPlace) return lineOf(source, y);
    uint8_t* copy = copies.data() + static_cast<size_t>(which) * lineBytes;
    std::memcpy(copy, lineOf(source, y), lineBytes);
    return copy;
  };
  int32_t y = 0;
  // Lines go in pairs when blurLinePairFits allows. An odd last line, or every line when it does
  // not, goes through the one-line routine.
  if (blurLinePairFits(width, radius)) {
    for (; y + 1 < dest.height; y += 2) {
      const uint8_t* a = sourceLine(y, 0);
      const uint8_t* b = sourceLine(y + 1, 1);
      blurLinePair(lineOf(dest, y), a, lineOf(dest, y + 1), b, width, bpp, radius);
    }
  }
  for (; y < dest.height; ++y)
    blurLineReference(lineOf(dest, y), sourceLine(y, 0), width, bpp, radius);
  return true;
}

}  // namespace pendrelo
