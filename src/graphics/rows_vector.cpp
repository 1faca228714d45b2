// Vector forms of the 3-byte-destination row routines. Four (SSE2) or eight (AVX2) destination
// pixels are widened to 32-bit lanes B,G,R,X (X, the next pixel's first byte, is dropped when the
// lanes are packed back); the arithmetic runs on 16-bit words with the same rounding as the
// scalar rules: d + floor((s - d) * a / 256) == (d * (256 - a) + s * a) >> 8, never above 65280.
// Each group writes exactly its own bytes, and the last few pixels of a row go through the scalar
// routine, so nothing past the row is read or written.
#include <immintrin.h>

#include <cstring>

#include "graphics/rows.h"

namespace pendrelo {
namespace {

const RowKernels& scalar() {
  return scalarKernels();
}

// ------------------------------------------------------------------------------------ SSE2
namespace sse2 {
using V = __m128i;
// Per-call constants: the colour per pixel, a fixed strength, the opacity.
struct C {
  V colour16, alpha16, opacity16;
};

inline V zero() {
  return _mm_setzero_si128();
}
inline V lo16(V v) {
  return _mm_unpacklo_epi8(v, zero());
}
inline V hi16(V v) {
  return _mm_unpackhi_epi8(v, zero());
}
inline V pack(V lo, V hi) {
  return _mm_packus_epi16(lo, hi);
}
inline V alphas16(V s16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
}
inline V lerp16(V d, V s, V a) {
  V inv = _mm_sub_epi16(_mm_set1_epi16(256), a);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, inv), _mm_mullo_epi16(s, a)), 8);
}
inline V mul16(V a, V b) {
  return _mm_srli_epi16(_mm_mullo_epi16(a, b), 8);
}
inline V select16(V mask, V yes, V no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}
inline V alphaBytes() {
  return _mm_set1_epi32(static_cast<int>(0xFF000000u));
}

inline V load4x3(const uint8_t* p) {
  V v = _mm_loadu_si128(reinterpret_cast<const V*>(p));
  V ab = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
  V ce = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
  return _mm_unpacklo_epi64(ab, ce);
}
// Packs the lanes' colour bytes into 12 contiguous bytes and writes exactly those, so the next
// group's load never overlaps a pending store.
inline void store4x3(uint8_t* p, V r) {
  const V colour = _mm_set1_epi32(0x00FFFFFF);
  const V evenLanes = _mm_set_epi32(0, -1, 0, -1);
  const V oddLanes =
      _mm_set_epi32(0xFFFF, static_cast<int>(0xFF000000u), 0xFFFF, static_cast<int>(0xFF000000u));
  const V low6 = _mm_set_epi32(0, 0, 0xFFFF, -1);
  V m = _mm_and_si128(r, colour);
  // Bytes 0-5: pixels 0 and 1; bytes 8-13: pixels 2 and 3.
  V pairs =
      _mm_or_si128(_mm_and_si128(m, evenLanes), _mm_and_si128(_mm_srli_epi64(m, 8), oddLanes));
  V packed =
      _mm_or_si128(_mm_and_si128(pairs, low6), _mm_andnot_si128(low6, _mm_srli_si128(pairs, 2)));
  _mm_storel_epi64(reinterpret_cast<V*>(p), packed);
  int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(packed, 8));
  std::memcpy(p + 8, &last, 4);
}
inline bool allClear(V s) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBytes()), zero())) == 0xFFFF;
}

inline V opLerp(V d, V s, const C&) {
  V dl = lo16(d), dh = hi16(d), sl = lo16(s), sh = hi16(s);
  return pack(lerp16(dl, sl, alphas16(sl)), lerp16(dh, sh, alphas16(sh)));
}
inline V multiplyHalf(V d, V s) {
  V a = alphas16(s), m = mul16(d, s);
  return select16(_mm_cmpeq_epi16(a, _mm_set1_epi16(255)), m, lerp16(d, m, a));
}
inline V opMultiply(V d, V s, const C&) {
  return pack(multiplyHalf(lo16(d), lo16(s)), multiplyHalf(hi16(d), hi16(s)));
}
inline V opLerpOpacity(V d, V s, const C& c) {
  V sl = lo16(s), sh = hi16(s);
  return pack(lerp16(lo16(d), sl, mul16(alphas16(sl), c.opacity16)),
              lerp16(hi16(d), sh, mul16(alphas16(sh), c.opacity16)));
}
inline V opMultiply33(V d, V s, const C&) {
  return pack(mul16(lo16(d), lo16(s)), mul16(hi16(d), hi16(s)));
}
// For masks, s holds each pixel's mask value in all four bytes.
inline V opMaskLerp(V d, V s, const C& c) {
  return pack(lerp16(lo16(d), c.colour16, lo16(s)), lerp16(hi16(d), c.colour16, hi16(s)));
}
inline V opMaskMultiply(V d, V s, const C& c) {
  V dl = lo16(d), dh = hi16(d);
  return pack(lerp16(dl, mul16(dl, c.colour16), lo16(s)),
              lerp16(dh, mul16(dh, c.colour16), hi16(s)));
}
inline V opFillLerp(V d, V, const C& c) {
  return pack(lerp16(lo16(d), c.colour16, c.alpha16), lerp16(hi16(d), c.colour16, c.alpha16));
}
inline V opFillMultiply(V d, V, const C& c) {
  V dl = lo16(d), dh = hi16(d);
  return pack(lerp16(dl, mul16(dl, c.colour16), c.alpha16),
              lerp16(dh, mul16(dh, c.colour16), c.alpha16));
}

enum class Src { Four, Three, Mask, None };

inline V loadSource(Src kind, const uint8_t* s, int i) {
  switch (kind) {
    case Src::Four:
      return _mm_loadu_si128(reinterpret_cast<const V*>(s + 4 * i));
    case Src::Three:
      return load4x3(s + 3 * i);
    case Src::Mask: {
      int32_t m;
      std::memcpy(&m, s + i, 4);
      V v = _mm_cvtsi32_si128(m);
      v = _mm_unpacklo_epi8(v, v);
      return _mm_unpacklo_epi16(v, v);
    }
    default:
      return zero();
  }
}

// Runs groups of four while 16 bytes are left at the destination (and the source), and
// returns how many pixels were done.
template <V (*Op)(V, V, const C&), Src kind, bool skipClear>
int run(uint8_t* d, const uint8_t* s, int n, const C& c) {
  int i = 0;
  for (; n - i >= 6; i += 4) {
    V sv = loadSource(kind, s, i);
    if (skipClear && allClear(sv)) continue;
    V dv = load4x3(d + 3 * i);
    store4x3(d + 3 * i, Op(dv, sv, c));
  }
  return i;
}

inline V colour16(uint32_t colour) {
  return lo16(_mm_set1_epi32(static_cast<int>(colour & 0x00FFFFFFu)));
}

// A copy needs no destination pixels: groups of four are packed and stored straight away.
void copyColour43(uint8_t* d, const uint8_t* s, int n) {
  int i = 0;
  for (; n - i >= 4; i += 4) store4x3(d + 3 * i, loadSource(Src::Four, s, i));
  scalar().copyColour43(d + 3 * i, s + 4 * i, n - i);
}
void lerp43(uint8_t* d, const uint8_t* s, int n) {
  int i = run<opLerp, Src::Four, true>(d, s, n, C{});
  scalar().lerp43(d + 3 * i, s + 4 * i, n - i);
}
void multiply43(uint8_t* d, const uint8_t* s, int n) {
  int i = run<opMultiply, Src::Four, true>(d, s, n, C{});
  scalar().multiply43(d + 3 * i, s + 4 * i, n - i);
}
void lerpOpacity43(uint8_t* d, const uint8_t* s, int n, int opacity) {
  C c{zero(), zero(), _mm_set1_epi16(static_cast<int16_t>(opacity))};
  int i = run<opLerpOpacity, Src::Four, true>(d, s, n, c);
  scalar().lerpOpacity43(d + 3 * i, s + 4 * i, n - i, opacity);
}
void multiply33(uint8_t* d, const uint8_t* s, int n) {
  int i = run<opMultiply33, Src::Three, false>(d, s, n, C{});
  scalar().multiply33(d + 3 * i, s + 3 * i, n - i);
}
void maskLerp3(uint8_t* d, const uint8_t* m, int n, uint32_t colour) {
  C c{colour16(colour), zero(), zero()};
  int i = run<opMaskLerp, Src::Mask, true>(d, m, n, c);
  scalar().maskLerp3(d + 3 * i, m + i, n - i, colour);
}
void maskMultiply3(uint8_t* d, const uint8_t* m, int n, uint32_t colour) {
  C c{colour16(colour), zero(), zero()};
  int i = run<opMaskMultiply, Src::Mask, true>(d, m, n, c);
  scalar().maskMultiply3(d + 3 * i, m + i, n - i, colour);
}
void fillLerp3(uint8_t* d, int n, uint32_t colour, int alpha) {
  C c{colour16(colour), _mm_set1_epi16(static_cast<int16_t>(alpha)), zero()};
  int i = run<opFillLerp, Src::None, false>(d, nullptr, n, c);
  scalar().fillLerp3(d + 3 * i, n - i, colour, alpha);
}
void fillMultiply3(uint8_t* d, int n, uint32_t colour, int alpha) {
  C c{colour16(colour), _mm_set1_epi16(static_cast<int16_t>(alpha)), zero()};
  int i = run<opFillMultiply, Src::None, false>(d, nullptr, n, c);
  scalar().fillMultiply3(d + 3 * i, n - i, colour, alpha);
}

// Four 4-byte pixels per vector, for the 4-byte-destination routines.
struct Wide {
  using V = __m128i;
  static constexpr int kPixels = 4;
  static constexpr bool kVectorOver = false;  // SSE2 has no 32-bit multiply
  static V load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  static void store(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
  static V load3(const uint8_t* p) { return load4x3(p); }
  static V splat32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
  static V splat16(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
  static V band(V a, V b) { return _mm_and_si128(a, b); }
  static V bor(V a, V b) { return _mm_or_si128(a, b); }
  static V bandNot(V a, V b) { return _mm_andnot_si128(b, a); }  // a & ~b
  static V eq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
  static V srl32by24(V v) { return _mm_srli_epi32(v, 24); }
  static V sll32by24(V v) { return _mm_slli_epi32(v, 24); }
  // Four mask bytes, one per 32-bit lane.
  static V loadMask(const uint8_t* p) {
    int32_t m;
    std::memcpy(&m, p, 4);
    V v = _mm_cvtsi32_si128(m);
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(v, zero()), zero());
  }
  static bool allSet(V m) { return _mm_movemask_epi8(m) == 0xFFFF; }
  static unsigned laneBits(V m) { return _mm_movemask_ps(_mm_castsi128_ps(m)); }
  static V lo16(V v) { return sse2::lo16(v); }
  static V hi16(V v) { return sse2::hi16(v); }
  static V pack(V lo, V hi) { return sse2::pack(lo, hi); }
  static V alphas16(V v) { return sse2::alphas16(v); }
  static V mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
  static V add16(V a, V b) { return _mm_add_epi16(a, b); }
  static V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
  static V srl16by8(V v) { return _mm_srli_epi16(v, 8); }
};

#define PENDRELO_DEST4_TARGET
#include "graphics/rows_dest4.inc"
#undef PENDRELO_DEST4_TARGET

constexpr RowKernels kKernels = {"sse2",
                                 copyColour43,
                                 lerp43,
                                 multiply43,
                                 lerpOpacity43,
                                 multiply33,
                                 maskLerp3,
                                 maskMultiply3,
                                 fillLerp3,
                                 fillMultiply3,
                                 fillColour3,
                                 dest4::blend44<Wide>,
                                 dest4::blit34<Wide>,
                                 dest4::lerpOpacity44<Wide>,
                                 dest4::copyColour44<Wide>,
                                 dest4::mask4<Wide>};
}  // namespace sse2

}  // namespace

const RowKernels* sse2Kernels() {
  return &sse2::kKernels;
}

}  // namespace pendrelo
