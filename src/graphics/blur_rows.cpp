#include "graphics/blur_rows.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace pendrelo {
namespace {

using V = __m128i;

uint32_t blurScale(int radius) {
  return 65535u / (2u * static_cast<uint32_t>(radius));
}

// The pixels at the same place of both lines as eight 16-bit lanes (line A low, line B high).
// A 3-byte pixel is read as a word: its fourth lane carries the next pixel's first byte, whose
// sum is never stored.
inline V pixelPair(const uint8_t* a, const uint8_t* b) {
  uint32_t wa, wb;
  std::memcpy(&wa, a, 4);
  std::memcpy(&wb, b, 4);
  V both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(wa)),
                              _mm_cvtsi32_si128(static_cast<int>(wb)));
  return _mm_unpacklo_epi8(both, _mm_setzero_si128());
}

class PairWalk {
 public:
  PairWalk(uint8_t* outA, const uint8_t* inA, uint8_t* outB, const uint8_t* inB, int bpp,
           int radius)
      : outA_(outA),
        outB_(outB),
        inA_(inA),
        inB_(inB),
        bpp_(bpp),
        radius_(radius),
        scale_(_mm_set1_epi16(static_cast<int16_t>(blurScale(radius)))) {}

  void start() {
    for (int i = 0; i < radius_; ++i) sum_ = _mm_add_epi16(sum_, at(i));
  }

  // Pixels [from, to): each takes pixel x - r out of the sum and pixel x + r in, as asked.
  template <bool kLeaves, bool kEnters>
  void run(int from, int to, int storeBytes) {
    for (int x = from; x < to; ++x) {
      if constexpr (kLeaves) sum_ = _mm_sub_epi16(sum_, at(x - radius_));
      if constexpr (kEnters) sum_ = _mm_add_epi16(sum_, at(x + radius_));
      store(x, storeBytes);
    }
  }

 private:
  V at(int x) const {
    const size_t offset = static_cast<size_t>(x) * bpp_;
    return pixelPair(inA_ + offset, inB_ + offset);
  }

  // A 3-byte pixel is written as a word too; the byte past it is the next pixel's, written
  // again on the next step (the last pixel of a line is written as its own bytes only).
  void store(int x, int bytes) {
    V shown = _mm_packus_epi16(_mm_mulhi_epu16(sum_, scale_), _mm_setzero_si128());
    const auto wa = static_cast<uint32_t>(_mm_cvtsi128_si32(shown));
    const auto wb = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(shown, 4)));
    const size_t offset = static_cast<size_t>(x) * bpp_;
    std::memcpy(outA_ + offset, &wa, static_cast<size_t>(bytes));
    std::memcpy(outB_ + offset, &wb, static_cast<size_t>(bytes));
  }

  uint8_t *outA_, *outB_;
  const uint8_t *inA_, *inB_;
  int bpp_, radius_;
  V scale_;
  V sum_ = _mm_setzero_si128();
};

}  // namespace

void blurLineReference(uint8_t* out, const uint8_t* in, int width, int bpp, int radius) {
  const uint32_t scale = blurScale(radius);
  for (int c = 0; c < bpp; ++c) {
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

// With 0 < r < width the line falls into pixels that only take in (x < r), that take in and
// leave (r <= x < width - 1 - r), that do neither (a window wider than the line), and that only
// leave; the last pixel only leaves.
void blurLinePair(uint8_t* outA, const uint8_t* inA, uint8_t* outB, const uint8_t* inB, int width,
                  int bpp, int radius) {
  PairWalk walk(outA, inA, outB, inB, bpp, radius);
  walk.start();
  const int last = width - 1;
  const int entersUntil = last - radius, leavesFrom = radius;
  const int word = 4;
  if (leavesFrom <= entersUntil) {
    walk.run<false, true>(0, leavesFrom, word);
    walk.run<true, true>(leavesFrom, entersUntil, word);
    walk.run<true, false>(entersUntil, last, word);
  } else {
    walk.run<false, true>(0, entersUntil, word);
    walk.run<false, false>(entersUntil, leavesFrom, word);
    walk.run<true, false>(leavesFrom, last, word);
  }
  walk.run<true, false>(last, width, bpp);
}

}  // namespace pendrelo
