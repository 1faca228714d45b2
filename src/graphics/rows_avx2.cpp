// AVX2 forms of the 3-byte-destination row routines: eight destination pixels per step, the
// same lane layout and arithmetic as the SSE2 forms (see rows_vector.cpp). Compiled for AVX2
// function by function and only called when the processor reports it.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "graphics/rows.h"

#define AVX2 __attribute__((target("avx2")))

namespace pendrelo {
namespace {

using V = __m256i;
using H = __m128i;
struct C {
  V colour16, alpha16, opacity16;
};

const RowKernels& scalar() {
  return scalarKernels();
}

AVX2 inline V zero() {
  return _mm256_setzero_si256();
}
AVX2 inline V lo16(V v) {
  return _mm256_unpacklo_epi8(v, zero());
}
AVX2 inline V hi16(V v) {
  return _mm256_unpackhi_epi8(v, zero());
}
AVX2 inline V pack(V lo, V hi) {
  return _mm256_packus_epi16(lo, hi);
}
AVX2 inline V alphas16(V s16) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
}
AVX2 inline V lerp16(V d, V s, V a) {
  V inv = _mm256_sub_epi16(_mm256_set1_epi16(256), a);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(d, inv), _mm256_mullo_epi16(s, a)),
                           8);
}
AVX2 inline V mul16(V a, V b) {
  return _mm256_srli_epi16(_mm256_mullo_epi16(a, b), 8);
}
AVX2 inline V alphaBytes() {
  return _mm256_set1_epi32(static_cast<int>(0xFF000000u));
}
AVX2 inline bool allClear(V s) {
  return _mm256_testz_si256(s, alphaBytes()) != 0;
}

// Bytes 0-27 at p as eight lanes B,G,R,X.
AVX2 inline V load8x3(const uint8_t* p) {
  H lower = _mm_loadu_si128(reinterpret_cast<const H*>(p));
  H upper = _mm_loadu_si128(reinterpret_cast<const H*>(p + 12));
  V both = _mm256_inserti128_si256(_mm256_castsi128_si256(lower), upper, 1);
  const V spread = _mm256_setr_epi8(0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 0, 1, 2, 3,
                                    3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12);
  return _mm256_shuffle_epi8(both, spread);
}
// Packs the lanes' colour bytes into 24 contiguous bytes and writes exactly those, so the next
// group's load never overlaps a pending store.
AVX2 inline void store8x3(uint8_t* p, V r) {
  const V gather = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2,
                                    4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  V halves = _mm256_shuffle_epi8(r, gather);  // 12 bytes at the start of each half
  V packed = _mm256_permutevar8x32_epi32(halves, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
  _mm_storeu_si128(reinterpret_cast<H*>(p), _mm256_castsi256_si128(packed));
  _mm_storel_epi64(reinterpret_cast<H*>(p + 16), _mm256_extracti128_si256(packed, 1));
}

AVX2 inline V opLerp(V d, V s, const C&) {
  V sl = lo16(s), sh = hi16(s);
  return pack(lerp16(lo16(d), sl, alphas16(sl)), lerp16(hi16(d), sh, alphas16(sh)));
}
AVX2 inline V multiplyHalf(V d, V s) {
  V a = alphas16(s), m = mul16(d, s);
  return _mm256_blendv_epi8(lerp16(d, m, a), m, _mm256_cmpeq_epi16(a, _mm256_set1_epi16(255)));
}
AVX2 inline V opMultiply(V d, V s, const C&) {
  return pack(multiplyHalf(lo16(d), lo16(s)), multiplyHalf(hi16(d), hi16(s)));
}
AVX2 inline V opLerpOpacity(V d, V s, const C& c) {
  V sl = lo16(s), sh = hi16(s);
  return pack(lerp16(lo16(d), sl, mul16(alphas16(sl), c.opacity16)),
              lerp16(hi16(d), sh, mul16(alphas16(sh), c.opacity16)));
}
AVX2 inline V opMultiply33(V d, V s, const C&) {
  return pack(mul16(lo16(d), lo16(s)), mul16(hi16(d), hi16(s)));
}
AVX2 inline V opMaskLerp(V d, V s, const C& c) {
  return pack(lerp16(lo16(d), c.colour16, lo16(s)), lerp16(hi16(d), c.colour16, hi16(s)));
}
AVX2 inline V opMaskMultiply(V d, V s, const C& c) {
  V dl = lo16(d), dh = hi16(d);
  return pack(lerp16(dl, mul16(dl, c.colour16), lo16(s)),
              lerp16(dh, mul16(dh, c.colour16), hi16(s)));
}
AVX2 inline V opFillLerp(V d, V, const C& c) {
  return pack(lerp16(lo16(d), c.colour16, c.alpha16), lerp16(hi16(d), c.colour16, c.alpha16));
}
AVX2 inline V opFillMultiply(V d, V, const C& c) {
  V dl = lo16(d), dh = hi16(d);
  return pack(lerp16(dl, mul16(dl, c.colour16), c.alpha16),
              lerp16(dh, mul16(dh, c.colour16), c.alpha16));
}

enum class Src { Four, Three, Mask, None };

AVX2 inline V loadSource(Src kind, const uint8_t* s, int i) {
  switch (kind) {
    case Src::Four:
      return _mm256_loadu_si256(reinterpret_cast<const V*>(s + 4 * i));
    case Src::Three:
      return load8x3(s + 3 * i);
    case Src::Mask: {
      H m = _mm_loadl_epi64(reinterpret_cast<const H*>(s + i));
      const V spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4,
                                        5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
      return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(m), spread);
    }
    default:
      return zero();
  }
}

// Groups of eight while 28 bytes are left at the destination (and a 3-byte source).
template <V (*Op)(V, V, const C&), Src kind, bool skipClear>
AVX2 int run(uint8_t* d, const uint8_t* s, int n, const C& c) {
  int i = 0;
  for (; n - i >= 10; i += 8) {
    V sv = loadSource(kind, s, i);
    if (skipClear && allClear(sv)) continue;
    V dv = load8x3(d + 3 * i);
    store8x3(d + 3 * i, Op(dv, sv, c));
  }
  return i;
}

AVX2 inline V colour16(uint32_t colour) {
  return lo16(_mm256_set1_epi32(static_cast<int>(colour & 0x00FFFFFFu)));
}
AVX2 inline V splat16(int v) {
  return _mm256_set1_epi16(static_cast<int16_t>(v));
}

// A copy needs no destination pixels: groups of eight are packed and stored straight away.
// Packs 32 source pixels into three 32-byte vectors of 3-byte pixels: `pick` selects, for each
// pixel's four bytes, which three are kept (its colour, or its alpha three times).
AVX2 inline void assemble32(const uint8_t* s, V pick, V out[3]) {
  const V* from = reinterpret_cast<const V*>(s);
  V a = _mm256_shuffle_epi8(_mm256_loadu_si256(from), pick);
  V b = _mm256_shuffle_epi8(_mm256_loadu_si256(from + 1), pick);
  V c = _mm256_shuffle_epi8(_mm256_loadu_si256(from + 2), pick);
  V e = _mm256_shuffle_epi8(_mm256_loadu_si256(from + 3), pick);
  // Useful dwords of each: 0, 1, 2 (low half) and 4, 5, 6 (high half).
  out[0] = _mm256_blend_epi32(
      _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 0, 0)),
      _mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 0, 1)), 0xC0);
  out[1] = _mm256_blend_epi32(
      _mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(2, 4, 5, 6, 0, 0, 0, 0)),
      _mm256_permutevar8x32_epi32(c, _mm256_setr_epi32(0, 0, 0, 0, 0, 1, 2, 4)), 0xF0);
  out[2] = _mm256_blend_epi32(
      _mm256_permutevar8x32_epi32(c, _mm256_setr_epi32(5, 6, 0, 0, 0, 0, 0, 0)),
      _mm256_permutevar8x32_epi32(e, _mm256_setr_epi32(0, 0, 0, 1, 2, 4, 5, 6)), 0xFC);
}
AVX2 inline V colourPick() {
  return _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
                          8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
}
AVX2 inline V alphaPick() {
  return _mm256_setr_epi8(3, 3, 3, 7, 7, 7, 11, 11, 11, 15, 15, 15, -1, -1, -1, -1, 3, 3, 3, 7, 7,
                          7, 11, 11, 11, 15, 15, 15, -1, -1, -1, -1);
}

AVX2 void copyColour43(uint8_t* d, const uint8_t* s, int n) {
  int i = 0;
  for (; n - i >= 32; i += 32) {
    V out[3];
    assemble32(s + 4 * i, colourPick(), out);
    V* to = reinterpret_cast<V*>(d + 3 * i);
    for (int k = 0; k < 3; ++k) _mm256_storeu_si256(to + k, out[k]);
  }
  for (; n - i >= 8; i += 8) store8x3(d + 3 * i, loadSource(Src::Four, s, i));
  scalar().copyColour43(d + 3 * i, s + 4 * i, n - i);
}
// Groups of 32 pixels in the packed layout; groups wholly transparent are passed over. With
// `scaled`, each strength is floor(sA * opacity / 256).
template <bool scaled>
AVX2 int lerpPacked(uint8_t* d, const uint8_t* s, int n, int opacity = 255) {
  const V opacity16 = splat16(opacity);
  const V alphaBits = alphaBytes();
  int i = 0;
  for (; n - i >= 32; i += 32) {
    const V* from = reinterpret_cast<const V*>(s + 4 * i);
    V any = _mm256_or_si256(
        _mm256_or_si256(_mm256_loadu_si256(from), _mm256_loadu_si256(from + 1)),
        _mm256_or_si256(_mm256_loadu_si256(from + 2), _mm256_loadu_si256(from + 3)));
    if (_mm256_testz_si256(any, alphaBits)) continue;
    V colour[3], alpha[3];
    assemble32(s + 4 * i, colourPick(), colour);
    assemble32(s + 4 * i, alphaPick(), alpha);
    V* to = reinterpret_cast<V*>(d + 3 * i);
    for (int k = 0; k < 3; ++k) {
      V dv = _mm256_loadu_si256(to + k);
      V aLo = lo16(alpha[k]), aHi = hi16(alpha[k]);
      if (scaled) {
        aLo = mul16(aLo, opacity16);
        aHi = mul16(aHi, opacity16);
      }
      V lo = lerp16(lo16(dv), lo16(colour[k]), aLo);
      V hi = lerp16(hi16(dv), hi16(colour[k]), aHi);
      _mm256_storeu_si256(to + k, pack(lo, hi));
    }
  }
  return i;
}

AVX2 void lerp43(uint8_t* d, const uint8_t* s, int n) {
  int i = lerpPacked<false>(d, s, n);
  i += run<opLerp, Src::Four, true>(d + 3 * i, s + 4 * i, n - i, C{});
  scalar().lerp43(d + 3 * i, s + 4 * i, n - i);
}
AVX2 void multiply43(uint8_t* d, const uint8_t* s, int n) {
  int i = run<opMultiply, Src::Four, true>(d, s, n, C{});
  scalar().multiply43(d + 3 * i, s + 4 * i, n - i);
}
AVX2 void lerpOpacity43(uint8_t* d, const uint8_t* s, int n, int opacity) {
  C c{zero(), zero(), splat16(opacity)};
  int i = lerpPacked<true>(d, s, n, opacity);
  i += run<opLerpOpacity, Src::Four, true>(d + 3 * i, s + 4 * i, n - i, c);
  scalar().lerpOpacity43(d + 3 * i, s + 4 * i, n - i, opacity);
}
AVX2 void multiply33(uint8_t* d, const uint8_t* s, int n) {
  int i = run<opMultiply33, Src::Three, false>(d, s, n, C{});
  scalar().multiply33(d + 3 * i, s + 3 * i, n - i);
}
// With one colour the destination need not be widened to lanes: 32 pixels are three whole
// 32-byte vectors of B,G,R bytes, the colour is three fixed byte patterns, and each pixel's
// strength is spread over its own three bytes.
struct Packed {
  V colour16[3][2];  // per vector, the low and high halves widened to words
};

AVX2 inline Packed packedColour(uint32_t colour) {
  alignas(32) uint8_t pattern[96];
  for (int i = 0; i < 32; ++i) {
    pattern[3 * i] = static_cast<uint8_t>(colour);
    pattern[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
    pattern[3 * i + 2] = static_cast<uint8_t>(colour >> 16);
  }
  Packed p;
  for (int k = 0; k < 3; ++k) {
    V v = _mm256_load_si256(reinterpret_cast<const V*>(pattern + 32 * k));
    p.colour16[k][0] = lo16(v);
    p.colour16[k][1] = hi16(v);
  }
  return p;
}

// Spreads 32 mask bytes over the 96 bytes of their pixels (byte b takes mask byte b / 3).
AVX2 inline void spreadMask(V m, V out[3]) {
  const V first = _mm256_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7,
                                   7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const V middle = _mm256_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15,
                                    0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const V last = _mm256_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11,
                                  12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  out[0] = _mm256_shuffle_epi8(_mm256_permute2x128_si256(m, m, 0x00), first);
  out[1] = _mm256_shuffle_epi8(m, middle);
  out[2] = _mm256_shuffle_epi8(_mm256_permute2x128_si256(m, m, 0x11), last);
}

// Groups of 32 pixels: blendLerp(d, k, a), or blendLerp(d, blendMul(d, k), a) with multiply;
// a from the mask, or fixedAlpha16 without one.
template <bool multiply, bool fromMask>
AVX2 int runPacked(uint8_t* d, const uint8_t* m, int n, const Packed& p, V fixedAlpha16) {
  int i = 0;
  for (; n - i >= 32; i += 32) {
    V a[3] = {zero(), zero(), zero()};
    if constexpr (fromMask) {
      V mv = _mm256_loadu_si256(reinterpret_cast<const V*>(m + i));
      if (_mm256_testz_si256(mv, mv)) continue;
      spreadMask(mv, a);
    }
    for (int k = 0; k < 3; ++k) {
      V* at = reinterpret_cast<V*>(d + 3 * i + 32 * k);
      V dv = _mm256_loadu_si256(at);
      V dl = lo16(dv), dh = hi16(dv);
      V al = fromMask ? lo16(a[k]) : fixedAlpha16, ah = fromMask ? hi16(a[k]) : fixedAlpha16;
      V kl = p.colour16[k][0], kh = p.colour16[k][1];
      if (multiply) {
        kl = mul16(dl, kl);
        kh = mul16(dh, kh);
      }
      _mm256_storeu_si256(at, pack(lerp16(dl, kl, al), lerp16(dh, kh, ah)));
    }
  }
  return i;
}

AVX2 void maskLerp3(uint8_t* d, const uint8_t* m, int n, uint32_t colour) {
  int i = runPacked<false, true>(d, m, n, packedColour(colour), zero());
  C c{colour16(colour), zero(), zero()};
  i += run<opMaskLerp, Src::Mask, true>(d + 3 * i, m + i, n - i, c);
  scalar().maskLerp3(d + 3 * i, m + i, n - i, colour);
}
AVX2 void maskMultiply3(uint8_t* d, const uint8_t* m, int n, uint32_t colour) {
  int i = runPacked<true, true>(d, m, n, packedColour(colour), zero());
  C c{colour16(colour), zero(), zero()};
  i += run<opMaskMultiply, Src::Mask, true>(d + 3 * i, m + i, n - i, c);
  scalar().maskMultiply3(d + 3 * i, m + i, n - i, colour);
}
AVX2 void fillLerp3(uint8_t* d, int n, uint32_t colour, int alpha) {
  int i = runPacked<false, false>(d, nullptr, n, packedColour(colour), splat16(alpha));
  C c{colour16(colour), splat16(alpha), zero()};
  i += run<opFillLerp, Src::None, false>(d + 3 * i, nullptr, n - i, c);
  scalar().fillLerp3(d + 3 * i, n - i, colour, alpha);
}
AVX2 void fillMultiply3(uint8_t* d, int n, uint32_t colour, int alpha) {
  int i = runPacked<true, false>(d, nullptr, n, packedColour(colour), splat16(alpha));
  C c{colour16(colour), splat16(alpha), zero()};
  i += run<opFillMultiply, Src::None, false>(d + 3 * i, nullptr, n - i, c);
  scalar().fillMultiply3(d + 3 * i, n - i, colour, alpha);
}

// blend::over on eight pixels in 32-bit lanes, to the last unit: the same integer steps, and the
// reciprocal floor(8388607 / e) from a float quotient corrected by one where it is off.
// The alphas come as lane values (0-255), apart from the pixels' own alpha bytes.
AVX2 inline V over8(V d, V s, V dA, V sA) {
  const V byte = _mm256_set1_epi32(0xFF);
  V sRest = _mm256_sub_epi32(_mm256_set1_epi32(256), sA);
  V e = _mm256_add_epi32(_mm256_slli_epi32(sA, 8), _mm256_mullo_epi32(dA, sRest));
  const V top = _mm256_set1_epi32(8388607);
  V q = _mm256_cvttps_epi32(
      _mm256_div_ps(_mm256_cvtepi32_ps(top), _mm256_cvtepi32_ps(_mm256_max_epi32(e, byte))));
  V r = _mm256_sub_epi32(top, _mm256_mullo_epi32(q, e));
  q = _mm256_sub_epi32(q, _mm256_cmpgt_epi32(r, _mm256_sub_epi32(e, _mm256_set1_epi32(1))));
  q = _mm256_add_epi32(q, _mm256_cmpgt_epi32(zero(), r));
  V inv = _mm256_add_epi32(q, _mm256_set1_epi32(1));
  inv = _mm256_srai_epi32(_mm256_slli_epi32(inv, 16), 16);  // taken as int16
  V out = _mm256_slli_epi32(_mm256_srli_epi32(e, 8), 24);
  for (int shift = 0; shift < 24; shift += 8) {
    V sc = _mm256_and_si256(_mm256_srli_epi32(s, shift), byte);
    V dc = _mm256_and_si256(_mm256_srli_epi32(d, shift), byte);
    V fromS = _mm256_srli_epi32(_mm256_mullo_epi32(sc, sA), 1);
    V fromD = _mm256_srli_epi32(_mm256_mullo_epi32(dc, sRest), 1);
    fromD = _mm256_slli_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(fromD, dA), 9), 1);
    V x = _mm256_add_epi32(fromS, fromD);
    x = _mm256_srai_epi32(_mm256_slli_epi32(x, 16), 16);  // taken as int16
    V v = _mm256_srai_epi32(_mm256_mullo_epi32(x, inv), 14);
    v = _mm256_min_epi32(_mm256_max_epi32(v, zero()), byte);
    out = _mm256_or_si256(out, _mm256_slli_epi32(v, shift));
  }
  return out;
}

// Eight 4-byte pixels per vector, for the 4-byte-destination routines.
struct Wide {
  using V = __m256i;
  static constexpr int kPixels = 8;
  static constexpr bool kVectorOver = true;
  AVX2 static V over(V d, V s, V dA, V sA) { return over8(d, s, dA, sA); }
  AVX2 static V load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  AVX2 static void store(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
  AVX2 static V load3(const uint8_t* p) { return load8x3(p); }
  AVX2 static V splat32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
  AVX2 static V splat16(int v) { return pendrelo::splat16(v); }
  AVX2 static V band(V a, V b) { return _mm256_and_si256(a, b); }
  AVX2 static V bor(V a, V b) { return _mm256_or_si256(a, b); }
  AVX2 static V bandNot(V a, V b) { return _mm256_andnot_si256(b, a); }  // a & ~b
  AVX2 static V eq32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
  AVX2 static V srl32by24(V v) { return _mm256_srli_epi32(v, 24); }
  AVX2 static V sll32by24(V v) { return _mm256_slli_epi32(v, 24); }
  // Eight mask bytes, one per 32-bit lane.
  AVX2 static V loadMask(const uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const H*>(p)));
  }
  AVX2 static bool allSet(V m) { return _mm256_movemask_epi8(m) == -1; }
  AVX2 static unsigned laneBits(V m) { return _mm256_movemask_ps(_mm256_castsi256_ps(m)); }
  AVX2 static V lo16(V v) { return pendrelo::lo16(v); }
  AVX2 static V hi16(V v) { return pendrelo::hi16(v); }
  AVX2 static V pack(V lo, V hi) { return pendrelo::pack(lo, hi); }
  AVX2 static V alphas16(V v) { return pendrelo::alphas16(v); }
  AVX2 static V mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  AVX2 static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
  AVX2 static V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
  AVX2 static V srl16by8(V v) { return _mm256_srli_epi16(v, 8); }
};

#define PENDRELO_DEST4_TARGET AVX2
#include "graphics/rows_dest4.inc"
#undef PENDRELO_DEST4_TARGET

// fillSolid3 stays the SSE2 one: its 16-byte pattern stores are faster here.
constexpr RowKernels kKernels = {"avx2",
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

}  // namespace

const RowKernels* avx2Kernels() {
  return __builtin_cpu_supports("avx2") ? &kKernels : nullptr;
}

}  // namespace pendrelo
