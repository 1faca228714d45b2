/*
 * Scalar forms of the row routines: each loops over n pixels, stepping destination and source by
 * their pixel sizes (3 or 4 bytes, or 1 byte for masks), and applies one per-pixel rule from blend
 * or rules to each pixel. The routines are gathered into the scalar RowKernels table, which the
 * dispatch falls back on and the vector forms call for a row's leftover pixels. fillColour3 alone
 * uses SSE2 stores, writing a repeating 48-byte pattern once the destination is aligned.
 */
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "graphics/blend.h"
#include "graphics/pixel_rules.h"
#include "graphics/rows.h"

namespace pendrelo {
namespace {

using namespace blend;

// Destination pixels are 3 bytes and source pixels 4, so the source's fourth byte is never copied.
void copyColour43(uint8_t* d, const uint8_t* s, int n) {
  for (int i = 0; i < n; ++i, d += 3, s += 4) copyColour(d, s);
}
void lerp43(uint8_t* d, const uint8_t* s, int n) {
  // The strength of each pixel's blend is the source's own fourth byte.
  for (int i = 0; i < n; ++i, d += 3, s += 4) lerpColour(d, s, s[3]);
}
void multiply43(uint8_t* d, const uint8_t* s, int n) {
  for (int i = 0; i < n; ++i, d += 3, s += 4) {
    // At full alpha the plain product is taken, at zero alpha the pixel is left as it is, and in
    // between it moves toward the product by alpha.
    if (s[3] == 255) {
      mulColour(d, d, s);
    } else if (s[3] != 0) {
      lerpToProduct(d, s, s[3]);
    }
  }
}
void lerpOpacity43(uint8_t* d, const uint8_t* s, int n, int opacity) {
  // Alpha is scaled by opacity; for example, opacity 128 and alpha 200 give 25600 >> 8 = 100.
  for (int i = 0; i < n; ++i, d += 3, s += 4) lerpColour(d, s, (opacity * s[3]) >> 8);
}
void multiply33(uint8_t* d, const uint8_t* s, int n) {
  for (int i = 0; i < n; ++i, d += 3, s += 3) mulColour(d, d, s);
}
void maskLerp3(uint8_t* d, const uint8_t* m, int n, uint32_t colour) {
  Colour k(colour);
  // Each pixel's strength comes from its mask byte, while the colour is the same for the whole
  // row.
  for (int i = 0; i < n; ++i, d += 3) lerpColour(d, k.bytes, m[i]);
}
void maskMultiply3(uint8_t* d, const uint8_t* m, int n, uint32_t colour) {
  Colour k(colour);
  for (int i = 0; i < n; ++i, d += 3) lerpToProduct(d, k.bytes, m[i]);
}
void fillLerp3(uint8_t* d, int n, uint32_t colour, int alpha) {
  Colour k(colour);
  // One fixed alpha applies to every pixel of the row.
  for (int i = 0; i < n; ++i, d += 3) lerpColour(d, k.bytes, alpha);
}
void fillMultiply3(uint8_t* d, int n, uint32_t colour, int alpha) {
  Colour k(colour);
  for (int i = 0; i < n; ++i, d += 3) lerpToProduct(d, k.bytes, alpha);
}

void blend44(uint8_t* d, const uint8_t* s, int n, int mode) {
  for (int i = 0; i < n; ++i, d += 4, s += 4) rules::blit44(d, s, mode);
}
void blit34(uint8_t* d, const uint8_t* s, int n, int mode) {
  for (int i = 0; i < n; ++i, d += 4, s += 3) rules::blit34(d, s, mode);
}
void lerpOpacity44(uint8_t* d, const uint8_t* s, int n, int opacity) {
  for (int i = 0; i < n; ++i, d += 4, s += 4) lerpColour(d, s, (opacity * s[3]) >> 8);
}
void copyColour44(uint8_t* d, const uint8_t* s, int n) {
  for (int i = 0; i < n; ++i, d += 4, s += 4) copyColour(d, s);
}

void mask4(uint8_t* d, const uint8_t* m, int n, uint32_t colour, int mode) {
  Colour k(colour);
  for (int i = 0; i < n; ++i, d += 4) rules::mask4(d, k.bytes, m[i], mode);
}

// Entries are positional, so their order must follow RowKernels' field order; fillColour3 is the
// routine defined after this namespace.
constexpr RowKernels kScalar = {"scalar",      copyColour43,  lerp43,       multiply43,
                                lerpOpacity43, multiply33,    maskLerp3,    maskMultiply3,
                                fillLerp3,     fillMultiply3, fillColour3,  blend44,
                                blit34,        lerpOpacity44, copyColour44, mask4};

}  // namespace

// The table is a constexpr object with static lifetime, so the returned reference stays valid.
const RowKernels& scalarKernels() {
  return kScalar;
}

void fillColour3(uint8_t* d, int n, uint32_t colour) {
  Colour k(colour);
  // Whole pixels first until the stores are 16-byte aligned (3 i runs through every residue),
  // then sixteen pixels, 48 bytes, per three aligned stores of a repeating pattern.
  int i = 0;
  for (; i < n && (reinterpret_cast<uintptr_t>(d) & 15) != 0; ++i, d += 3) copyColour(d, k.bytes);
  // Sixteen 3-byte pixels fill exactly 48 bytes, three 16-byte vectors, so the pattern repeats
  // seamlessly from one block to the next.
  alignas(16) uint8_t pattern[48];
  for (int p = 0; p < 16; ++p) copyColour(pattern + 3 * p, k.bytes);
  __m128i p0 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern));
  __m128i p1 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 16));
  __m128i p2 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 32));
  // Each block advances d by 48, a multiple of 16, so the aligned stores stay aligned.
  for (; i + 16 <= n; i += 16, d += 48) {
    _mm_store_si128(reinterpret_cast<__m128i*>(d), p0);
    _mm_store_si128(reinterpret_cast<__m128i*>(d + 16), p1);
    _mm_store_si128(reinterpret_cast<__m128i*>(d + 32), p2);
  }
  // This writes the fewer than 16 pixels left over, or the whole row when n ran out before d
  // became aligned; when n is 0 or less, nothing is written.
  for (; i < n; ++i, d += 3) copyColour(d, k.bytes);
}

}  // namespace pendrelo
