// blit and its opacity and clip variants, with the span-index path for character pictures.
#include "graphics/primitives.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "graphics/clip.h"
#include "graphics/pixel_rules.h"
#include "graphics/rows.h"
#include "graphics/span_index.h"

namespace pendrelo {
namespace {

// Whether the rows of r and of its destination lie back to back in both surfaces (whole rows
// without padding), so that a per-pixel row routine can run over them as one long row.
bool rowsAreOneRun(const Surface& d, const Surface& s, const Rect& r) {
  // Width is taken in 64 bits so the stride products and w * height cannot overflow; the INT32_MAX
  // bound keeps the pixel count within the int the row routines take.
  int64_t w = r.right - r.left;
  return w == d.width && w == s.width && strideOf(d) == static_cast<size_t>(w) * d.bytesPerPixel &&
         strideOf(s) == static_cast<size_t>(w) * s.bytesPerPixel &&
         w * (r.bottom - r.top) <= INT32_MAX;
}

// Row routines are per pixel, so whole rows back to back run as one: the per-row set-up of the
// vector routines is paid once per call instead of once per row.
template <class Row>
void eachRow(const Surface& d, Point dp, const Surface& s, const Rect& r, Row row) {
  int w = r.right - r.left;
  // The combined run starts at the bottom row, r.bottom - 1, which lies first in memory in these
  // bottom-up surfaces. Example: a whole 640x480 copy becomes one call over 307200 pixels.
  if (rowsAreOneRun(d, s, r)) {
    int h = r.bottom - r.top;
    row(pixelOf(d, dp.x, dp.y + h - 1), pixelOf(s, r.left, r.bottom - 1), w * h);
    return;
  }
  for (int32_t y = r.top; y < r.bottom; ++y)
    row(pixelOf(d, dp.x, dp.y + y - r.top), pixelOf(s, r.left, y), w);
}

template <class PixelRule>
void eachPixel(const Surface& d, Point dp, const Surface& s, const Rect& r, PixelRule rule) {
  // The per-pixel rule runs inside each row or combined run, stepping each side by its own pixel
  // size.
  int db = d.bytesPerPixel, sb = s.bytesPerPixel;
  eachRow(d, dp, s, r, [&](uint8_t* dr, const uint8_t* sr, int w) {
    for (int i = 0; i < w; ++i, dr += db, sr += sb) rule(dr, sr);
  });
}

// Calls draw(line, left, right, opaque) for every opaque or translucent run inside r.
template <class Draw>
void walkSpans(const SpanCodes& codes, const Rect& r, Draw draw) {
  size_t i = 0, size = codes.size();
  int32_t y = 0, x = 0;
  while (i < size && y < r.bottom) {
    uint8_t code = codes[i];
    // A code above kSpanTranslucent ends the walk as kSpanEnd does.
    if (code == kSpanEnd || code > kSpanTranslucent) return;
    bool longRun = code == kSpanDown || code == kSpanOpaqueLong || code == kSpanTranslucentLong;
    // A code whose operands would lie past the end of the codes also ends the walk.
    if (i + (longRun ? 2 : 1) >= size) return;
    if (code == kSpanDown) {
      // Down moves y by its first operand and restarts x at its second.
      y += codes[i + 1];
      x = codes[i + 2];
      i += 3;
      continue;
    }
    // Long runs carry a 16-bit big-endian length, short ones a single byte.
    int32_t n = longRun ? (codes[i + 1] << 8 | codes[i + 2]) : codes[i + 1];
    i += longRun ? 3 : 2;
    // Clear runs and runs on lines above r.top only advance x; the loop stops once y reaches
    // r.bottom.
    if (code != kSpanClear && y >= r.top) {
      // Each run is cut to the columns of r before it is drawn.
      int32_t left = std::max(x, r.left), right = std::min(x + n, r.right);
      if (left < right) draw(y, left, right, code == kSpanOpaque || code == kSpanOpaqueLong);
    }
    x += n;
  }
}

void spanBlit43(const Surface& d, Point dp, const Surface& s, const Rect& r, int mode, int opacity,
                const SpanCodes& codes) {
  const RowKernels& k = rowKernels();
  walkSpans(codes, r, [&](int32_t y, int32_t left, int32_t right, bool opaque) {
    uint8_t* dr = pixelOf(d, dp.x + left - r.left, dp.y + y - r.top);
    const uint8_t* sr = pixelOf(s, left, y);
    int n = right - left;
    // Partial opacity takes precedence over the mode, and the multiply modes treat opaque and
    // translucent runs alike; only plain blending separates copy from lerp.
    if (opacity < 255) {
      k.lerpOpacity43(dr, sr, n, opacity);
    } else if (mode >= kModeMultiply) {
      k.multiply43(dr, sr, n);
    } else if (opaque) {
      k.copyColour43(dr, sr, n);
    } else {
      k.lerp43(dr, sr, n);
    }
  });
}

void blitFrom1(const Surface& d, Point dp, const Surface& s, const Rect& r) {
  // One byte per pixel is copied unchanged whatever the mode.
  eachRow(d, dp, s, r, [](uint8_t* dr, const uint8_t* sr, int w) { std::memcpy(dr, sr, w); });
}

void blitFrom3(const Surface& d, Point dp, const Surface& s, const Rect& r, int mode) {
  // A 3-byte source carries no alpha, so below the multiply modes it is a plain copy onto a 3-byte
  // destination; other destination depths get nothing.
  if (d.bytesPerPixel == 3 && mode < kModeMultiply) {
    eachRow(d, dp, s, r,
            [](uint8_t* dr, const uint8_t* sr, int w) { std::memcpy(dr, sr, size_t(w) * 3); });
  } else if (d.bytesPerPixel == 3) {
    eachRow(d, dp, s, r, rowKernels().multiply33);
  } else if (d.bytesPerPixel == 4) {
    auto row = rowKernels().blit34;
    eachRow(d, dp, s, r,
            [row, mode](uint8_t* dr, const uint8_t* sr, int w) { row(dr, sr, w, mode); });
  }
}

void blitFrom4(const Surface& d, Point dp, const Surface& s, const Rect& r, int mode,
               const SpanCodes* spans) {
  // Onto a 1-byte destination only copy mode writes anything, storing the source alpha byte.
  if (d.bytesPerPixel == 1) {
    if (mode == kModeCopy)
      eachPixel(d, dp, s, r, [](uint8_t* dp1, const uint8_t* sp) { *dp1 = sp[3]; });
  } else if (d.bytesPerPixel == 4 && mode == kModeCopy) {
    eachRow(d, dp, s, r,
            [](uint8_t* dr, const uint8_t* sr, int w) { std::memcpy(dr, sr, size_t(w) * 4); });
  } else if (d.bytesPerPixel == 4) {
    auto row = rowKernels().blend44;
    eachRow(d, dp, s, r,
            [row, mode](uint8_t* dr, const uint8_t* sr, int w) { row(dr, sr, w, mode); });
  } else if (mode == kModeCopy) {
    eachRow(d, dp, s, r, rowKernels().copyColour43);
  } else if (spans != nullptr) {
    spanBlit43(d, dp, s, r, mode, 255, *spans);
  } else {
    eachRow(d, dp, s, r, mode >= kModeMultiply ? rowKernels().multiply43 : rowKernels().lerp43);
  }
}

bool blitClippedRect(const Surface& d, Point dp, const Surface& s, const Rect& r, int mode,
                     const SpanCodes* spans) {
  // The mode is clamped into kModeCopy..kModeMultiplyKeepAlpha before the routines choose by it.
  if (mode > kModeMultiplyKeepAlpha) mode = kModeMultiplyKeepAlpha;
  if (mode < kModeCopy) mode = kModeCopy;
  switch (s.bytesPerPixel) {
    case 1:
      blitFrom1(d, dp, s, r);
      break;
    case 3:
      blitFrom3(d, dp, s, r, mode);
      break;
    case 4:
      blitFrom4(d, dp, s, r, mode, spans);
      break;
    default:
      return false;
  }
  return true;
}

// The opacity rules of a 4-byte source, written as 3-byte colour onto 3- or 4-byte pixels (a
// 4-byte destination keeps its alpha).
void opacityFrom4(const Surface& d, Point dp, const Surface& s, const Rect& r, int mode,
                  int opacity, const SpanCodes* spans) {
  if (d.bytesPerPixel == 3) {
    const RowKernels& k = rowKernels();
    // In the blend modes the span index gains nothing here: every pixel not clear is blended
    // the same way, and the row routine passes over clear groups itself.
    if (mode >= kModeMultiply && spans != nullptr)
      return spanBlit43(d, dp, s, r, mode, opacity, *spans);
    if (mode == kModeCopy) return eachRow(d, dp, s, r, k.copyColour43);
    if (mode >= kModeMultiply) return eachRow(d, dp, s, r, k.multiply43);
    return eachRow(d, dp, s, r, [&](uint8_t* dr, const uint8_t* sr, int w) {
      k.lerpOpacity43(dr, sr, w, opacity);
    });
  }
  const RowKernels& k = rowKernels();
  if (mode == kModeCopy) return eachRow(d, dp, s, r, k.copyColour44);
  if (mode < kModeMultiply) {
    return eachRow(d, dp, s, r, [&](uint8_t* dr, const uint8_t* sr, int w) {
      k.lerpOpacity44(dr, sr, w, opacity);
    });
  }
  // Fully opaque source pixels multiply the colour, partly transparent ones lerp toward the
  // product by their alpha, and fully transparent ones leave the pixel as it is.
  eachPixel(d, dp, s, r, [](uint8_t* dp4, const uint8_t* sp) {
    if (sp[3] == 255)
      blend::mulColour(dp4, dp4, sp);
    else if (sp[3] != 0)
      blend::lerpToProduct(dp4, sp, sp[3]);
  });
}

}  // namespace

bool blit(const Surface& dest, Point destPoint, const Surface& source, Rect sourceRect, int mode,
          const SpanCodes* spans) {
  if (dest.empty() || source.empty()) return false;
  // clipBlit cuts sourceRect and moves destPoint so both lie inside the surfaces; false when
  // nothing is left to draw.
  if (!clipBlit(dest.size(), destPoint, source.size(), sourceRect)) return false;
  return blitClippedRect(dest, destPoint, source, sourceRect, mode, spans);
}

bool blitClipped(const Surface& dest, Point destPoint, const Surface& source, Rect sourceRect,
                 int mode, const Rect& clip, const SpanCodes* spans) {
  if (dest.empty() || source.empty()) return false;
  if (!clipBlitTo(clip, dest.size(), destPoint, source.size(), sourceRect)) return false;
  return blitClippedRect(dest, destPoint, source, sourceRect, mode, spans);
}

bool blitOpacity(const Surface& dest, Point destPoint, const Surface& source, Rect sourceRect,
                 int mode, int opacity, const SpanCodes* spans) {
  // The whole destination serves as the clip.
  return blitOpacityClipped(dest, destPoint, source, sourceRect, mode, opacity, wholeRect(dest),
                            spans);
}

bool blitOpacityClipped(const Surface& dest, Point destPoint, const Surface& source,
                        Rect sourceRect, int mode, int opacity, const Rect& clip,
                        const SpanCodes* spans) {
  // Zero or negative opacity draws nothing and still reports success.
  if (opacity <= 0) return true;
  // Full opacity, sources without alpha and 1-byte destinations take the plain blit, so opacity is
  // applied only to 4-byte sources.
  if (opacity >= 255 || source.bytesPerPixel != 4 || dest.bytesPerPixel == 1)
    return blitClipped(dest, destPoint, source, sourceRect, mode, clip, spans);
  if (dest.empty() || source.empty()) return false;
  if (!clipBlitTo(clip, dest.size(), destPoint, source.size(), sourceRect)) return false;
  // This path bypasses blitClippedRect, so the mode is clamped here.
  if (mode > kModeMultiplyKeepAlpha) mode = kModeMultiplyKeepAlpha;
  opacityFrom4(dest, destPoint, source, sourceRect, mode < 0 ? 0 : mode, opacity, spans);
  return true;
}

bool blit(const GraphicsState& g, const Surface& dest, Point destPoint, const Surface& source,
          Rect sourceRect, int mode) {
  // These overloads pass on the span index the state holds for the source; the span routes are
  // taken only when it is non-null.
  return blit(dest, destPoint, source, sourceRect, mode, findSpanIndex(g, source));
}
bool blitClipped(const GraphicsState& g, const Surface& dest, Point destPoint,
                 const Surface& source, Rect sourceRect, int mode, const Rect& clip) {
  return blitClipped(dest, destPoint, source, sourceRect, mode, clip, findSpanIndex(g, source));
}
bool blitOpacity(const GraphicsState& g, const Surface& dest, Point destPoint,
                 const Surface& source, Rect sourceRect, int mode, int opacity) {
  return blitOpacity(dest, destPoint, source, sourceRect, mode, opacity, findSpanIndex(g, source));
}
bool blitOpacityClipped(const GraphicsState& g, const Surface& dest, Point destPoint,
                        const Surface& source, Rect sourceRect, int mode, int opacity,
                        const Rect& clip) {
  return blitOpacityClipped(dest, destPoint, source, sourceRect, mode, opacity, clip,
                            findSpanIndex(g, source));
}

}  // namespace pendrelo
