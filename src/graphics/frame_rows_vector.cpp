// Vector forms of the frame routines: 16 (SSE2) or 32 (AVX2) bytes a step, widened to 16-bit
// words for the weighted rules, d = (o * (256 - w) + n * w) >> 8, which never exceeds 65280.
// The mask selection looks at 16 or 32 mask values at once and copies or skips the whole group
// when all agree (the usual case: a wipe's edge crosses few groups); mixed groups and the tail
// of a run go through the scalar routine.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "graphics/frame_rows.h"

// The target attribute lets the functions marked with it use AVX2 instructions while the rest of
// the file does not. They must only run once avx2FrameKernels has found that the processor
// supports AVX2.
#define AVX2 __attribute__((target("avx2")))

namespace pendrelo {
namespace {

// Each vector form finishes the bytes short of a whole step through the matching scalar routine: 0
// to 15 bytes for SSE2, 0 to 31 for AVX2.
const FrameKernels& scalar() {
  return scalarFrameKernels();
}

// ------------------------------------------------------------------------------------ SSE2
namespace sse2 {
using V = __m128i;
constexpr size_t kStep = 16;

inline V load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const V*>(p));
}
inline void store(uint8_t* p, V v) {
  _mm_storeu_si128(reinterpret_cast<V*>(p), v);
}
// This works on 16-bit words. o * (256 - w) + n * w is at most 255 * 256 = 65280, so the low-half
// products and their sum are exact, and the logical shift reads them as unsigned.
inline V lerp16(V o, V n, V w) {
  V inv = _mm_sub_epi16(_mm_set1_epi16(256), w);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(o, inv), _mm_mullo_epi16(n, w)), 8);
}
// Bytes are zero-extended into two halves of eight words each and then packed back. The results
// already lie within 0-255, so the saturating pack changes nothing.
inline V lerp8(V o, V n, V wLo, V wHi) {
  V z = _mm_setzero_si128();
  return _mm_packus_epi16(lerp16(_mm_unpacklo_epi8(o, z), _mm_unpacklo_epi8(n, z), wLo),
                          lerp16(_mm_unpackhi_epi8(o, z), _mm_unpackhi_epi8(n, z), wHi));
}

void crossfade(uint8_t* d, const uint8_t* o, const uint8_t* n, size_t bytes, int w) {
  // w can reach 256, which needs a 16-bit word rather than a byte.
  V wv = _mm_set1_epi16(static_cast<int16_t>(w));
  size_t i = 0;
  for (; i + kStep <= bytes; i += kStep) store(d + i, lerp8(load(o + i), load(n + i), wv, wv));
  scalar().crossfade(d + i, o + i, n + i, bytes - i, w);
}
void weighted(uint8_t* d, const uint8_t* o, const uint8_t* n, const uint8_t* w, size_t bytes) {
  V z = _mm_setzero_si128();
  size_t i = 0;
  for (; i + kStep <= bytes; i += kStep) {
    // Each weight byte is widened into the same half that holds its own o and n bytes.
    V wv = load(w + i);
    store(d + i,
          lerp8(load(o + i), load(n + i), _mm_unpacklo_epi8(wv, z), _mm_unpackhi_epi8(wv, z)));
  }
  scalar().weighted(d + i, o + i, n + i, w + i, bytes - i);
}
void softWeight(uint8_t* w, const uint8_t* m, size_t bytes, int p2) {
  size_t i = 0;
  if (p2 <= 256) {
    // m * p2 stays within 255 * 256, so the 16-bit products hold it exactly.
    V z = _mm_setzero_si128(), k = _mm_set1_epi16(static_cast<int16_t>(p2));
    for (; i + kStep <= bytes; i += kStep) {
      V mv = load(m + i);
      V lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(mv, z), k), 8);
      V hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(mv, z), k), 8);
      store(w + i, _mm_packus_epi16(lo, hi));
    }
  } else {
    // Adding p2 - 256 with unsigned saturation equals min(255, m + p2 - 256). The constant is held
    // at 255 so that p2 = 512 still fits a byte; any m saturates at that point anyway.
    V k = _mm_set1_epi8(static_cast<char>(std::min(255, p2 - 256)));
    for (; i + kStep <= bytes; i += kStep) store(w + i, _mm_adds_epu8(load(m + i), k));
  }
  scalar().softWeight(w + i, m + i, bytes - i, p2);
}
void subtract(uint8_t* d, const uint8_t* s, size_t bytes, int k) {
  V kv = _mm_set1_epi8(static_cast<char>(k));
  size_t i = 0;
  // Unsigned saturating subtraction stops at 0, which matches the scalar max(0, s - k).
  for (; i + kStep <= bytes; i += kStep) store(d + i, _mm_subs_epu8(load(s + i), kv));
  scalar().subtract(d + i, s + i, bytes - i, k);
}
void add(uint8_t* d, const uint8_t* s, size_t bytes, int k) {
  V kv = _mm_set1_epi8(static_cast<char>(k));
  size_t i = 0;
  for (; i + kStep <= bytes; i += kStep) store(d + i, _mm_adds_epu8(load(s + i), kv));
  scalar().add(d + i, s + i, bytes - i, k);
}
void maskSelect(uint8_t* d, const uint8_t* n, const uint8_t* mask, size_t pixels, int p) {
  // Every mask value is at most 255, so every pixel takes n's value and the whole row becomes one
  // copy. copy_n with a zero count touches neither pointer.
  if (p >= 255) {
    std::copy_n(n, pixels * 3, d);  // an empty row may come with no storage at all
    return;
  }
  V pv = _mm_set1_epi8(static_cast<char>(p));
  size_t i = 0;
  for (; i + kStep <= pixels; i += kStep) {
    V mv = load(mask + i);
    // min(m, p) equals m exactly when m <= p as unsigned bytes. movemask gives one bit per mask
    // value, so 0xFFFF copies all 16 pixels (48 bytes) at once, 0 skips the group, and any other
    // value goes pixel by pixel.
    int due = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(mv, pv), mv));
    if (due == 0xFFFF) {
      std::memcpy(d + 3 * i, n + 3 * i, 3 * kStep);
    } else if (due != 0) {
      scalar().maskSelect(d + 3 * i, n + 3 * i, mask + i, kStep, p);
    }
  }
  scalar().maskSelect(d + 3 * i, n + 3 * i, mask + i, pixels - i, p);
}

constexpr FrameKernels kKernels = {"sse2",   crossfade, weighted,  softWeight,
                                   subtract, add,       maskSelect};
}  // namespace sse2

// ------------------------------------------------------------------------------------ AVX2
namespace avx2 {
using V = __m256i;
constexpr size_t kStep = 32;

AVX2 inline V load(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
}
AVX2 inline void store(uint8_t* p, V v) {
  _mm256_storeu_si256(reinterpret_cast<V*>(p), v);
}
AVX2 inline V lerp16(V o, V n, V w) {
  V inv = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(o, inv), _mm256_mullo_epi16(n, w)),
                           8);
}
// The unpacks work within 128-bit lanes and the pack puts the halves back in the same order.
AVX2 inline V lerp8(V o, V n, V wLo, V wHi) {
  V z = _mm256_setzero_si256();
  return _mm256_packus_epi16(lerp16(_mm256_unpacklo_epi8(o, z), _mm256_unpacklo_epi8(n, z), wLo),
                             lerp16(_mm256_unpackhi_epi8(o, z), _mm256_unpackhi_epi8(n, z), wHi));
}

AVX2 void crossfade(uint8_t* d, const uint8_t* o, const uint8_t* n, size_t bytes, int w) {
  V wv = _mm256_set1_epi16(static_cast<int16_t>(w));
  size_t i = 0;
  for (; i + kStep <= bytes; i += kStep) store(d + i, lerp8(load(o + i), load(n + i), wv, wv));
  scalar().crossfade(d + i, o + i, n + i, bytes - i, w);
}
AVX2 void weighted(uint8_t* d, const uint8_t* o, const uint8_t* n, const uint8_t* w, size_t bytes) {
  V z = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + kStep <= bytes; i += kStep) {
    V wv = load(w + i);
    store(d + i, lerp8(load(o + i), load(n + i), _mm256_unpacklo_epi8(wv, z),
                       _mm256_unpackhi_epi8(wv, z)));
  }
  scalar().weighted(d + i, o + i, n + i, w + i, bytes - i);
}
AVX2 void softWeight(uint8_t* w, const uint8_t* m, size_t bytes, int p2) {
  size_t i = 0;
  if (p2 <= 256) {
    V z = _mm256_setzero_si256(), k = _mm256_set1_epi16(static_cast<int16_t>(p2));
    for (; i + kStep <= bytes; i += kStep) {
      V mv = load(m + i);
      V lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(mv, z), k), 8);
      V hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(mv, z), k), 8);
      store(w + i, _mm256_packus_epi16(lo, hi));
    }
  } else {
    V k = _mm256_set1_epi8(static_cast<char>(std::min(255, p2 - 256)));
    for (; i + kStep <= bytes; i += kStep) store(w + i, _mm256_adds_epu8(load(m + i), k));
  }
  scalar().softWeight(w + i, m + i, bytes - i, p2);
}
AVX2 void subtract(uint8_t* d, const uint8_t* s, size_t bytes, int k) {
  V kv = _mm256_set1_epi8(static_cast<char>(k));
  size_t i = 0;
  for (; i + kStep <= bytes; i += kStep) store(d + i, _mm256_subs_epu8(load(s + i), kv));
  scalar().subtract(d + i, s + i, bytes - i, k);
}
AVX2 void add(uint8_t* d, const uint8_t* s, size_t bytes, int k) {
  V kv = _mm256_set1_epi8(static_cast<char>(k));
  size_t i = 0;
  for (; i + kStep <= bytes; i += kStep) store(d + i, _mm256_adds_epu8(load(s + i), kv));
  scalar().add(d + i, s + i, bytes - i, k);
}
AVX2 void maskSelect(uint8_t* d, const uint8_t* n, const uint8_t* mask, size_t pixels, int p) {
  if (p >= 255) {
    std::copy_n(n, pixels * 3, d);  // an empty row may come with no storage at all
    return;
  }
  V pv = _mm256_set1_epi8(static_cast<char>(p));
  size_t i = 0;
  for (; i + kStep <= pixels; i += kStep) {
    V mv = load(mask + i);
    // This is the same test as the SSE2 form, over 32 mask values; a full group copies 96 bytes of
    // pixels.
    uint32_t due =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(mv, pv), mv)));
    if (due == 0xFFFFFFFFu) {
      std::memcpy(d + 3 * i, n + 3 * i, 3 * kStep);
    } else if (due != 0) {
      scalar().maskSelect(d + 3 * i, n + 3 * i, mask + i, kStep, p);
    }
  }
  scalar().maskSelect(d + 3 * i, n + 3 * i, mask + i, pixels - i, p);
}

constexpr FrameKernels kKernels = {"avx2",   crossfade, weighted,  softWeight,
                                   subtract, add,       maskSelect};
}  // namespace avx2

}  // namespace

// The SSE2 table is returned without any runtime check.
const FrameKernels* sse2FrameKernels() {
  return &sse2::kKernels;
}

const FrameKernels* avx2FrameKernels() {
  // __builtin_cpu_supports asks the running processor. A build that contains the AVX2 code
  // therefore still returns null on a processor without AVX2, and frameKernels moves on to SSE2.
  return __builtin_cpu_supports("avx2") ? &avx2::kKernels : nullptr;
}

}  // namespace pendrelo
