#include "graphics/effect_frames.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace pendrelo {
namespace {

bool sameShape(const Surface& a, const Surface& b) {
  return !a.empty() && !b.empty() && a.width == b.width && a.height == b.height &&
         a.bytesPerPixel == 3 && b.bytesPerPixel == 3;
}

void copyPicture(const Surface& source, const Surface& dest) {
  if (source.pixels != dest.pixels) std::memmove(dest.pixels, source.pixels, bytesOf(dest));
}

// Memory row and column addressing (row 0 is the bottom line).
inline uint8_t* at(const Surface& s, size_t stride, int32_t col, int32_t row) {
  return s.pixels + static_cast<size_t>(row) * stride + static_cast<size_t>(col) * 3;
}

// A small fast generator: the noise needs many numbers per frame, not quality.
struct XorShift32 {
  uint32_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

// One generator step is linear over bits, so n steps are one 32 x 32 bit matrix: column i is
// what the steps make of bit i alone. It lets a frame start its generator part-way down the
// sequence and run several stretches of it side by side, each giving the numbers the single
// sequence would give there.
struct StepMatrix {
  std::array<uint32_t, 32> column{};
  uint32_t apply(uint32_t x) const {
    uint32_t out = 0;
    for (size_t i = 0; x != 0; ++i, x >>= 1)
      if ((x & 1) != 0) out ^= column[i];
    return out;
  }
  StepMatrix after(const StepMatrix& first) const {  // first, then this
    StepMatrix m;
    for (size_t i = 0; i < 32; ++i) m.column[i] = apply(first.column[i]);
    return m;
  }
};

StepMatrix stepsMatrix(uint64_t n) {
  StepMatrix power, result;
  for (size_t i = 0; i < 32; ++i) {
    power.column[i] = XorShift32{uint32_t{1} << i}.next();
    result.column[i] = uint32_t{1} << i;
  }
  for (; n != 0; n >>= 1, power = power.after(power))
    if ((n & 1) != 0) result = power.after(result);
  return result;
}

// The noise's inputs as plain values, so the pixel loops keep them in registers.
struct NoiseShape {
  const uint8_t* source;
  uint8_t* dest;
  size_t stride;
  int32_t w, h, r;
  uint32_t span;  // 2r + 1
};

inline uint8_t* rowOf(uint8_t* pixels, size_t stride, int32_t row) {
  return pixels + static_cast<size_t>(row) * stride;
}
inline const uint8_t* rowOf(const uint8_t* pixels, size_t stride, int32_t row) {
  return pixels + static_cast<size_t>(row) * stride;
}

// The offsets 0 … 2r that one generator number gives (each 16-bit half scaled onto the span:
// no division per pixel).
inline uint32_t offsetU(uint32_t bits, uint32_t span) {
  return static_cast<uint32_t>((uint64_t{bits & 0xFFFF} * span) >> 16);
}
inline uint32_t offsetV(uint32_t bits, uint32_t span) {
  return static_cast<uint32_t>((uint64_t{bits >> 16} * span) >> 16);
}

// One pixel with both axes kept inside the picture.
inline void clampedPixel(const NoiseShape& n, uint32_t bits, int32_t x, int32_t y) {
  const int32_t sx = std::clamp(x + static_cast<int32_t>(offsetU(bits, n.span)) - n.r, 0, n.w - 1);
  const int32_t sy = std::clamp(y + static_cast<int32_t>(offsetV(bits, n.span)) - n.r, 0, n.h - 1);
  const uint8_t* in = rowOf(n.source, n.stride, sy) + sx * 3;
  uint8_t* out = rowOf(n.dest, n.stride, y) + x * 3;
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
}

// Memory rows [first, end) in order, from the generator as it stands.
void noiseRows(const NoiseShape& n, XorShift32& gen, int32_t first, int32_t end) {
  for (int32_t y = first; y < end; ++y)
    for (int32_t x = 0; x < n.w; ++x) clampedPixel(n, gen.next(), x, y);
}

// The rows cut into kBands bands of equal height, one generator each started where the single
// sequence stands at its band's first pixel; the bands advance together, their four generators
// stepped as one SSE2 vector, so no pixel waits on the step before it. Rows left below the
// bands' multiple follow the last band's generator.
constexpr int kBands = 4;
// Radii up to this take their source rows from a table per line.
constexpr int32_t kTableRadius = 64;
using RowTable = std::array<const uint8_t*, 2 * kTableRadius + 1>;

inline __m128i advance(__m128i s) {
  s = _mm_xor_si128(s, _mm_slli_epi32(s, 13));
  s = _mm_xor_si128(s, _mm_srli_epi32(s, 17));
  return _mm_xor_si128(s, _mm_slli_epi32(s, 5));
}

// Columns where x - r … x + r + 1 lie inside the picture: a 4-byte read and write there stays
// within the line (the fourth byte written is the next pixel's, written over next).
struct InnerColumns {
  int32_t first, end;
};

struct BandLine {
  std::array<const RowTable*, kBands> around;  // the source rows within r of each band's line
  std::array<int32_t, kBands> y;
};

// One line of every band. For each band's number, the high halves of the 16-bit products with
// the span are its two offsets, u in the low half and v in the high half of its 32 bits.
void bandLine(const NoiseShape& n, __m128i& states, const BandLine& line,
              const InnerColumns& inner) {
  __m128i s = states;
  alignas(16) std::array<uint32_t, kBands> bits{};
  auto edge = [&](int32_t x) {
    s = advance(s);
    _mm_store_si128(reinterpret_cast<__m128i*>(bits.data()), s);
    for (size_t k = 0; k < kBands; ++k) clampedPixel(n, bits[k], x, line.y[k]);
  };
  for (int32_t x = 0; x < inner.first; ++x) edge(x);
  const __m128i span = _mm_set1_epi16(static_cast<int16_t>(n.span));
  std::array<uint8_t*, kBands> out{};
  std::array<const uint8_t* const*, kBands> around{};
  for (size_t k = 0; k < kBands; ++k) {
    out[k] = rowOf(n.dest, n.stride, line.y[k]) + n.r * 3;
    around[k] = line.around[k]->data();
  }
  alignas(16) std::array<uint16_t, 2 * kBands> uv{};
  const size_t end = static_cast<size_t>(inner.end - n.r) * 3;
  for (size_t column = static_cast<size_t>(inner.first - n.r) * 3; column < end; column += 3) {
    s = advance(s);
    _mm_store_si128(reinterpret_cast<__m128i*>(uv.data()), _mm_mulhi_epu16(s, span));
    for (size_t k = 0; k < kBands; ++k)
      std::memcpy(out[k] + column, around[k][uv[2 * k + 1]] + column + uv[2 * k] * 3u, 4);
  }
  for (int32_t x = inner.end; x < n.w; ++x) edge(x);
  states = s;
}

void noiseBands(const NoiseShape& n, uint32_t seed) {
  const int32_t rows = n.h / kBands;
  const StepMatrix jump = stepsMatrix(static_cast<uint64_t>(rows) * static_cast<uint64_t>(n.w));
  alignas(16) std::array<uint32_t, kBands> starts{};
  starts[0] = seed;
  for (size_t k = 1; k < kBands; ++k) starts[k] = jump.apply(starts[k - 1]);
  __m128i states = _mm_load_si128(reinterpret_cast<const __m128i*>(starts.data()));
  // The unclamped form needs the table, a span that fits 16 bits and room for a whole span
  // inside the line.
  InnerColumns inner{n.w, n.w};
  if (n.r <= kTableRadius && n.w > 2 * n.r + 1) inner = InnerColumns{n.r, n.w - n.r - 1};
  std::array<RowTable, kBands> around{};
  BandLine line{};
  for (int32_t dy = 0; dy < rows; ++dy) {
    for (size_t k = 0; k < kBands; ++k) {
      line.y[k] = static_cast<int32_t>(k) * rows + dy;
      line.around[k] = &around[k];
      for (int32_t v = 0; inner.first < inner.end && v <= 2 * n.r; ++v)
        around[k][static_cast<size_t>(v)] =
            rowOf(n.source, n.stride, std::clamp(line.y[k] + v - n.r, 0, n.h - 1));
    }
    bandLine(n, states, line, inner);
  }
  _mm_store_si128(reinterpret_cast<__m128i*>(starts.data()), states);
  XorShift32 last{starts[kBands - 1]};
  noiseRows(n, last, kBands * rows, n.h);
}

}  // namespace

void mosaicFrame(const Surface& source, const Surface& dest, int32_t block) {
  if (!sameShape(source, dest)) return;
  if (block <= 1) return copyPicture(source, dest);
  const size_t stride = strideOf(dest);
  const int32_t w = dest.width, h = dest.height, offset = (block - 1) / 2;
  for (int32_t row0 = 0; row0 < h; row0 += block) {
    const int32_t rows = std::min(block, h - row0);
    const int32_t sampleRow = std::min(row0 + offset, h - 1);
    uint8_t* line = at(dest, stride, 0, row0);
    for (int32_t col0 = 0; col0 < w; col0 += block) {
      const uint8_t* sample = at(source, stride, std::min(col0 + offset, w - 1), sampleRow);
      const uint8_t b = sample[0], g = sample[1], r = sample[2];
      uint8_t* p = line + static_cast<size_t>(col0) * 3;
      for (int32_t n = std::min(block, w - col0); n > 0; --n, p += 3) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
      }
    }
    // The square row's first line is complete; the others repeat it.
    const size_t bytes = static_cast<size_t>(w) * 3;
    for (int32_t k = 1; k < rows; ++k)
      std::memcpy(line + static_cast<size_t>(k) * stride, line, bytes);
  }
}

void noiseFrame(const Surface& source, const Surface& dest, int32_t r, uint32_t seed) {
  if (!sameShape(source, dest)) return;
  if (r <= 0) return copyPicture(source, dest);
  const NoiseShape shape{source.pixels,
                         dest.pixels,
                         strideOf(dest),
                         dest.width,
                         dest.height,
                         r,
                         static_cast<uint32_t>(2 * r + 1)};
  seed = seed != 0 ? seed : 0x9E3779B9u;
  // In place, later rows read what earlier ones wrote: only the single sequence in row order
  // gives that frame.
  if (source.pixels == dest.pixels || dest.height < kBands) {
    XorShift32 gen{seed};
    return noiseRows(shape, gen, 0, dest.height);
  }
  noiseBands(shape, seed);
}

void smooth3(const Surface& picture) {
  if (picture.empty() || picture.bytesPerPixel != 3) return;
  const size_t stride = strideOf(picture);
  const ptrdiff_t up = static_cast<ptrdiff_t>(stride);
  for (int32_t y = 1; y < picture.height - 1; ++y) {
    for (int32_t x = 1; x < picture.width - 1; ++x) {
      uint8_t* p = at(picture, stride, x, y);
      for (ptrdiff_t c = 0; c < 3; ++c) {
        const int sum = p[c - 3] + p[c + 3] + p[c - up] + p[c + up];
        p[c] = static_cast<uint8_t>((sum / 4 + 2 * p[c]) / 3);
      }
    }
  }
}

}  // namespace pendrelo
