// Fonts and glyphs: the anti-alias switch with its filter kernel, font creation, and the
// rasteriser that turns the host's 1-bit glyphs into coverage images through a 512-entry
// most-recently-used cache.
#pragma once
#include <cstddef>
#include <cstdint>

#include "text/text_state.h"

namespace pendrelo {

// The two face names, index 0 Gothic and 1 Mincho (Shift-JIS).
const char* faceName(int face);

// 5 while anti-aliasing is on, else 1.
int antiAliasScale(const TextState& t);
// Stores the switch, empties the glyph cache (always) and computes the kernel when on.
void setTextAntiAlias(TextState& t, int on);
// The radial Lanczos window of radius 2 sampled at fifths of a pixel.
AntiAliasKernel computeKernel();

TextFont createTextFont(const TextState& t, int face, int weight, int size);

// Finds or makes the glyph of a character code (a byte, or lead * 256 + trail) in a font; on
// success the image is in t.currentGlyph and its metrics and the face's ascent are returned.
bool rasterizeGlyph(Engine& e, int32_t code, const TextFont& font, GlyphMetrics& metrics,
                    int32_t& ascent);

// The pure filter steps, for tests: a 1-bit bitmap (rows padded to a multiple of 4 bytes, top
// row first) into a coverage image, stored bottom-up.
void expandBitmap(const uint8_t* bits, int32_t size, int32_t blackBoxX, int32_t blackBoxY,
                  GlyphImage& out);
void filterBitmap(TextState& t, const uint8_t* bits, int32_t size, int32_t blackBoxY,
                  GlyphImage& out);

// Cache operations: the entry index of a hit (moved to the front) or -1; storing drops the
// oldest entry, and more of the oldest while the images' blocks exceed kGlyphCacheBytes. An image
// larger than kGlyphCacheLargestImage is not kept: it is made again each time it is drawn.
int glyphCacheFind(TextState& t, int32_t code, const TextFont& font);
void glyphCacheStore(TextState& t, int32_t code, const TextFont& font, int32_t ascent,
                     const GlyphMetrics& metrics, const GlyphImage& image);
void glyphCacheClear(TextState& t);
// The bytes of the blocks the cache's images hold.
size_t glyphCacheBytes(const TextState& t);

}  // namespace pendrelo
