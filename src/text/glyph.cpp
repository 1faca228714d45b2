/*
 * Turns the host's 1-bit glyph bitmaps into 8-bit coverage images and keeps them in a
 * most-recently-used cache. rasterizeGlyph looks in the cache first. On a miss it asks the host
 * for the character and then takes one of two paths: it widens each bit to 0 or 255, or, with
 * anti-aliasing on, filters a bitmap drawn at five times the size down through the kernel that
 * setTextAntiAlias computes. Either way the result lands in TextState::currentGlyph, stored
 * bottom-up, and a copy goes to the cache. setTextAntiAlias must run before any filtering, because
 * it sets the kernel and its total and clears images made in the other mode.
 */
#include "text/glyph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/sjis.h"
#include "core/engine.h"

namespace pendrelo {

namespace {

// Anti-aliased glyphs are drawn at this many times their size, and each output pixel steps this
// many source pixels.
constexpr int kScale = 5;
// The window for output column j covers source bits 5j-8 to 5j+7, and rows likewise.
constexpr int kWindow = 16;   // source bits per output pixel and direction
// The padding keeps every window inside paddedBits, including the extra last output row: the
// lowest row read is 5i+27, at most n+31.
constexpr int kPadRows = 41;  // 20 above, 21 below
// Source rows start 24 bits in, so a window at bit 5j+16 begins at source bit 5j-8, and its
// three-byte read ends at byte s+4 at most.
constexpr int kPadBytes = 6;  // 3 either side

// Index 1 picks the second name; any other face picks the first.
const std::string& faceUtf8(int face) {
  static const std::string names[2] = {"ＭＳ ゴシック", "ＭＳ 明朝"};
  return names[face == 1 ? 1 : 0];
}

// Swaps rows pairwise through a scratch row, turning a top-first image bottom-up; the middle row
// of an odd height stays where it is.
void flipRows(GlyphImage& image) {
  size_t stride = surfaceStride(image.width, image.height, 1);
  std::vector<uint8_t> row(stride);
  for (int32_t k = 0; k < image.height / 2; ++k) {
    uint8_t* a = image.pixels.data() + static_cast<size_t>(k) * stride;
    uint8_t* b = image.pixels.data() + static_cast<size_t>(image.height - 1 - k) * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
}

// Bits are read most significant first within each byte.
bool bitAt(const uint8_t* row, int bit) {
  return (row[bit >> 3] >> (7 - (bit & 7))) & 1;
}

// The 16 bits from bit position `bit` on, the first one highest.
uint32_t windowBits(const uint8_t* row, int bit) {
  const uint8_t* p = row + (bit >> 3);
  // Three bytes cover any 16-bit run whatever its offset in the first byte, and shifting right by
  // 8 minus the offset puts its first bit at bit 15. Example: offset 3 shifts by 5 and keeps bits
  // 20 to 5 of the 24.
  uint32_t three = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  return (three >> (8 - (bit & 7))) & 0xFFFFu;
}

}  // namespace

const char* faceName(int face) {
  // Converted to Shift-JIS once, on first use, so the returned pointer stays valid afterwards.
  static const std::string names[2] = {sjis::fromUtf8(faceUtf8(0)), sjis::fromUtf8(faceUtf8(1))};
  return names[face == 1 ? 1 : 0].c_str();
}

int antiAliasScale(const TextState& t) {
  return t.anti_alias == 1 ? kScale : 1;
}

AntiAliasKernel computeKernel() {
  AntiAliasKernel k{};
  for (int r = 0; r < kKernelSize; ++r) {
    for (int c = 0; c < kKernelSize; ++c) {
      // Samples sit a fifth of a pixel apart around the centre entry 10, so entry [r][c] lies at
      // ((c - 10) / 5, (r - 10) / 5) pixels.
      double dx = (c - 10) * 0.2, dy = (r - 10) * 0.2;
      double d = std::sqrt(dx * dx + dy * dy);
      double pd = std::numbers::pi * d;
      // The window is zero past radius 2, and the centre is set to 1 directly to avoid dividing
      // zero by zero.
      if (d > 2.0)
        k[r][c] = 0.0;
      else if (d == 0.0)
        k[r][c] = 1.0;
      else
        k[r][c] = std::sin(pd) / pd * (std::sin(pd / 2) / (pd / 2));
    }
  }
  return k;
}

void setTextAntiAlias(TextState& t, int on) {
  t.anti_alias = on;
  t.antiAliasApplied = true;
  // Cached images belong to one mode, so every switch empties the cache. When the switch is off,
  // the old kernel stays but is not used.
  glyphCacheClear(t);
  if (on != 1) return;
  t.kernel = computeKernel();
  t.kernelTotal = 0;
  // Only the 16 x 16 part that filterBitmap reads is summed (offsets -1.6 to 1.4 pixels), so a
  // fully set window gives coverage 255.
  for (int v = 0; v < kWindow; ++v)
    for (int u = 0; u < kWindow; ++u) t.kernelTotal += t.kernel[v + 2][u + 2];
}

TextFont createTextFont(const TextState& t, int face, int weight, int size) {
  // Example: with anti-aliasing on, size 24 asks the host for a 120-pixel font.
  return TextFont{face, weight, size * antiAliasScale(t)};
}

void expandBitmap(const uint8_t* bits, int32_t size, int32_t blackBoxX, int32_t blackBoxY,
                  GlyphImage& out) {
  // The width rounds up to a multiple of 4, and the source stride is the bytes per row rounded
  // down to a multiple of 4. Example: 13 columns and 64 bytes over 16 rows give width 16 and
  // stride 4.
  int32_t w = (blackBoxX + 3) & ~3;
  int32_t stride = (size / blackBoxY) & ~3;
  out.width = w;
  out.height = blackBoxY;
  out.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(blackBoxY), 0);
  for (int32_t y = 0; y < blackBoxY; ++y) {
    const uint8_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(stride);
    // Columns past the stored bits stay 0.
    for (int32_t x = 0; x < w && x < stride * 8; ++x)
      out.pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          bitAt(row, x) ? 255 : 0;
  }
  flipRows(out);
}

void filterBitmap(TextState& t, const uint8_t* bits, int32_t size, int32_t blackBoxY,
                  GlyphImage& out) {
  // s is the source row stride and n the row count. The output is about a fifth of the source each
  // way, plus one: 120 rows of 16 bytes give b 128, width 27 and height 25.
  int32_t s = (size / blackBoxY) & ~3;
  int32_t n = size / s;
  int32_t b = s * 8;
  int32_t padStride = s + kPadBytes;
  // The padding is zeroed (20 rows above, 21 below and 3 bytes each side), so windows at the edges
  // read zeros.
  t.paddedBits.assign(static_cast<size_t>(padStride) * static_cast<size_t>(n + kPadRows), 0);
  for (int32_t y = 0; y < n; ++y)
    std::memcpy(&t.paddedBits[static_cast<size_t>(20 + y) * static_cast<size_t>(padStride) + 3],
                bits + static_cast<size_t>(y) * static_cast<size_t>(s), static_cast<size_t>(s));
  out.width = (b + 4) / 5 + 1;
  out.height = (n + 4) / 5 + 1;
  size_t outStride = surfaceStride(out.width, out.height, 1);
  out.pixels.assign(outStride * static_cast<size_t>(out.height), 0);
  double total = t.kernelTotal;
  for (int32_t i = 0; i < out.height; ++i) {
    for (int32_t j = 0; j < out.width; ++j) {
      double on = 0;
      for (int v = 0; v < kWindow; ++v) {
        const uint8_t* row =
            &t.paddedBits[static_cast<size_t>(5 * i + 12 + v) * static_cast<size_t>(padStride)];
        // Only set bits add, in the same order as a walk over all 256 would add them.
        for (uint32_t bits = windowBits(row, 5 * j + 16); bits != 0;) {
          // countl_zero counts over 32 bits with the window in the low 16, so subtracting 16 gives
          // the window column (0-15) of the highest set bit.
          int u = std::countl_zero(bits) - 16;
          on += t.kernel[v + 2][u + 2];
          bits &= ~(0x8000u >> u);
        }
      }
      // The sum of the covered kernel weights is scaled to 0-255 and truncated; a total of 0 or
      // less gives 0 instead of a division.
      int value = total <= 0 ? 0 : static_cast<int>(on / total * 255.0);
      out.pixels[static_cast<size_t>(i) * outStride + static_cast<size_t>(j)] =
          static_cast<uint8_t>(std::clamp(value, 0, 255));
    }
  }
  flipRows(out);
}

// A hit moves to the front while the other entries keep their order.
int glyphCacheFind(TextState& t, int32_t code, const TextFont& font) {
  auto& c = t.glyphCache;
  for (int i = 0; i < kGlyphCacheSize; ++i) {
    if (c[i].code == 0) return -1;  // empty entries are all at the end
    if (c[i].code == code && c[i].font == font) {
      // Rotating [0, i] moves the hit to index 0, so a hit is always returned as 0.
      std::rotate(c.begin(), c.begin() + i, c.begin() + i + 1);
      return 0;
    }
  }
  return -1;
}

void glyphCacheStore(TextState& t, int32_t code, const TextFont& font, int32_t ascent,
                     const GlyphMetrics& metrics, const GlyphImage& image) {
  if (image.pixels.size() > kGlyphCacheLargestImage) return;
  auto& c = t.glyphCache;
  std::rotate(c.begin(), c.end() - 1, c.end());  // the oldest entry's block is reused
  // The new glyph goes to the front, and its vector keeps the reused block when the assign below
  // fits in it.
  GlyphCacheEntry& entry = c[0];
  entry.code = code;
  entry.font = font;
  entry.ascent = ascent;
  entry.metrics = metrics;
  entry.image.width = image.width;
  entry.image.height = image.height;
  entry.image.pixels.assign(image.pixels.begin(), image.pixels.end());
  // A reused block keeps its size, so the bound counts blocks, not images. Empty entries are
  // all at the end; dropping from the back keeps them there.
  size_t bytes = glyphCacheBytes(t);
  // Never drops index 0, the glyph just stored, even when that entry alone is over the bound.
  for (int last = kGlyphCacheSize - 1; bytes > kGlyphCacheBytes && last > 0; --last) {
    if (c[last].code == 0) continue;
    bytes -= c[last].image.pixels.capacity();
    // A default entry has code 0, which glyphCacheFind takes as empty.
    c[last] = GlyphCacheEntry{};
  }
}

void glyphCacheClear(TextState& t) {
  // Every entry gets code 0, so the next lookup stops at the first entry.
  for (GlyphCacheEntry& entry : t.glyphCache) entry = GlyphCacheEntry{};
}

size_t glyphCacheBytes(const TextState& t) {
  size_t bytes = 0;
  for (const GlyphCacheEntry& entry : t.glyphCache) bytes += entry.image.pixels.capacity();
  return bytes;
}

namespace {

// A configured face file takes precedence. Otherwise the face name in UTF-8 is copied into
// scratch, so the returned reference lives only as long as the caller's scratch.
const std::string& faceRequest(TextState& t, int face, std::string& scratch) {
  const std::string& file = t.faceFiles[face == 1 ? 1 : 0];
  if (!file.empty()) return file;
  scratch = faceUtf8(face);
  return scratch;
}

}  // namespace

bool rasterizeGlyph(Engine& e, int32_t code, const TextFont& font, GlyphMetrics& metrics,
                    int32_t& ascent) {
  TextState& t = e.st.text;
  // A hit is copied into currentGlyph, so later changes to the cache cannot alter the image being
  // drawn.
  if (glyphCacheFind(t, code, font) == 0) {
    GlyphCacheEntry& hit = t.glyphCache[0];
    t.currentGlyph.width = hit.image.width;
    t.currentGlyph.height = hit.image.height;
    t.currentGlyph.pixels.assign(hit.image.pixels.begin(), hit.image.pixels.end());
    metrics = hit.metrics;
    ascent = hit.ascent;
    return true;
  }
  std::string scratch;
  host::GlyphBitmap bitmap;
  // The two-byte code becomes a code point for the host, and the height is already scaled by
  // createTextFont.
  host::GlyphRequest request{faceRequest(t, font.face, scratch), sjis::codePoint(code),
                             font.height};
  // On failure nothing is cached and currentGlyph keeps its previous image, so callers must go by
  // the return value.
  if (font.face < 0 || !e.host.rasterizeGlyph(request, bitmap)) return false;
  metrics = GlyphMetrics{bitmap.width, bitmap.height, bitmap.originX, bitmap.originY};
  ascent = bitmap.ascent;
  int32_t size = static_cast<int32_t>(bitmap.bits.size());
  // An empty bitmap (a blank glyph) is cached as an empty image and still succeeds; drawTextRun
  // skips empty images.
  if (size == 0 || bitmap.height == 0) {
    t.currentGlyph = GlyphImage{};
  } else if (antiAliasScale(t) == 1) {
    expandBitmap(bitmap.bits.data(), size, bitmap.width, bitmap.height, t.currentGlyph);
  } else {
    filterBitmap(t, bitmap.bits.data(), size, bitmap.height, t.currentGlyph);
    // Origins measured at five times the size are brought back to output pixels, rounding to
    // nearest for non-negative values: 7 becomes 1 and 8 becomes 2. The ascent stays at the large
    // size, and drawTextRun divides it.
    metrics.originX = (metrics.originX + 2) / 5;
    metrics.originY = (metrics.originY + 2) / 5;
  }
  glyphCacheStore(t, code, font, ascent, metrics, t.currentGlyph);
  return true;
}

}  // namespace pendrelo
