// AVX2 forms of the 3-byte-destination row routines: eight destination pixels per step, the
// same lane layout and arithmetic as the SSE2 forms (see rows_vector.cpp). Compiled for AVX2
// function by function and only called when the processor reports it.
#include <immintrin.h>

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
AVX2 void copyColour43(uint8_t* d, const uint8_t* s, int n) {
  int i = 0;
  for (; n - i >= 8; i += 8) store8x3(d + 3 * i, loadSource(Src::Four, s, i));
  scalar().copyColour43(d + 3 * i, s + 4 * i, n - i);
}
AVX2 void lerp43(uint8_t* d, const uint8_t* s, int n) {
  int i = run<opLerp, Src::Four, true>(d, s, n, C{});
  scalar().lerp43(d + 3 * i, s + 4 * i, n - i);
}
AVX2 void multiply43(uint8_t* d, const uint8_t* s, int n) {
  int i = run<opMultiply, Src::Four, true>(d, s, n, C{});
  scalar().multiply43(d + 3 * i, s + 4 * i, n - i);
}
AVX2 void lerpOpacity43(uint8_t* d, const uint8_t* s, int n, int opacity) {
  C c{zero(), zero(), splat16(opacity)};
  int i = run<opLerpOpacity, Src::Four, true>(d, s, n, c);
  scalar().lerpOpacity43(d + 3 * i, s + 4 * i, n - i, opacity);
}
AVX2 void multiply33(uint8_t* d, const uint8_t* s, int n) {
  int i = run<opMultiply33, Src::Three, false>(d, s, n, C{});
  scalar().multiply33(d + 3 * i, s + 3 * i, n - i);
}
AVX2 void maskLerp3(uint8_t* d, const uint8_t* m, int n, uint32_t colour) {
  C c{colour16(colour), zero(), zero()};
  int i = run<opMaskLerp, Src::Mask, true>(d, m, n, c);
  scalar().maskLerp3(d + 3 * i, m + i, n - i, colour);
}
AVX2 void maskMultiply3(uint8_t* d, const uint8_t* m, int n, uint32_t colour) {
  C c{colour16(colour), zero(), zero()};
  int i = run<opMaskMultiply, Src::Mask, true>(d, m, n, c);
  scalar().maskMultiply3(d + 3 * i, m + i, n - i, colour);
}
AVX2 void fillLerp3(uint8_t* d, int n, uint32_t colour, int alpha) {
  C c{colour16(colour), splat16(alpha), zero()};
  int i = run<opFillLerp, Src::None, false>(d, nullptr, n, c);
  scalar().fillLerp3(d + 3 * i, n - i, colour, alpha);
}
AVX2 void fillMultiply3(uint8_t* d, int n, uint32_t colour, int alpha) {
  C c{colour16(colour), splat16(alpha), zero()};
  int i = run<opFillMultiply, Src::None, false>(d, nullptr, n, c);
  scalar().fillMultiply3(d + 3 * i, n - i, colour, alpha);
}

// Thirty-two pixels make 96 bytes: three 32-byte stores of a repeating pattern.
AVX2 void fillSolid3(uint8_t* d, int n, uint32_t colour) {
  alignas(32) uint8_t pattern[96];
  for (int i = 0; i < 32; ++i) {
    pattern[3 * i] = static_cast<uint8_t>(colour);
    pattern[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
    pattern[3 * i + 2] = static_cast<uint8_t>(colour >> 16);
  }
  V p0 = _mm256_load_si256(reinterpret_cast<const V*>(pattern));
  V p1 = _mm256_load_si256(reinterpret_cast<const V*>(pattern + 32));
  V p2 = _mm256_load_si256(reinterpret_cast<const V*>(pattern + 64));
  int i = 0;
  for (; n - i >= 32; i += 32, d += 96) {
    _mm256_storeu_si256(reinterpret_cast<V*>(d), p0);
    _mm256_storeu_si256(reinterpret_cast<V*>(d + 32), p1);
    _mm256_storeu_si256(reinterpret_cast<V*>(d + 64), p2);
  }
  fillColour3(d, n - i, colour);
}

constexpr RowKernels kKernels = {"avx2",        copyColour43,  lerp43,    multiply43,
                                 lerpOpacity43, multiply33,    maskLerp3, maskMultiply3,
                                 fillLerp3,     fillMultiply3, fillSolid3};

}  // namespace

const RowKernels* avx2Kernels() {
  return __builtin_cpu_supports("avx2") ? &kKernels : nullptr;
}

}  // namespace pendrelo
