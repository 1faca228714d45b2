/*
 * Plain loop forms of every frame row routine, gathered into the scalar kernel table. The vector
 * forms hand their leftover tail bytes and their mixed mask groups to these, so all forms give
 * identical results. frameKernels chooses one table on first use, trying AVX2, then SSE2, then
 * this one.
 */
#include <algorithm>
#include <cstring>

#include "graphics/frame_rows.h"

namespace pendrelo {
namespace {

// o * 256 + (n - o) * w is never negative, so the shift is the floor the header promises. For
// example, o = 100, n = 200 and w = 128 give 38400 >> 8 = 150, and w = 256 gives n exactly.
inline uint8_t lerpByte(int o, int n, int w) {
  return static_cast<uint8_t>((o * (256 - w) + n * w) >> 8);
}

void crossfade(uint8_t* d, const uint8_t* o, const uint8_t* n, size_t bytes, int w) {
  for (size_t i = 0; i < bytes; ++i) d[i] = lerpByte(o[i], n[i], w);
}
void weighted(uint8_t* d, const uint8_t* o, const uint8_t* n, const uint8_t* w, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) d[i] = lerpByte(o[i], n[i], w[i]);
}
void softWeight(uint8_t* w, const uint8_t* m, size_t bytes, int p2) {
  if (p2 <= 256) {
    for (size_t i = 0; i < bytes; ++i) w[i] = static_cast<uint8_t>((m[i] * p2) >> 8);
    return;
  }
  // Past half-way the weight grows by the excess: p2 = 300 and m = 240 give 284, which is held at
  // 255.
  for (size_t i = 0; i < bytes; ++i) w[i] = static_cast<uint8_t>(std::min(255, m[i] + p2 - 256));
}
void subtract(uint8_t* d, const uint8_t* s, size_t bytes, int k) {
  for (size_t i = 0; i < bytes; ++i) d[i] = static_cast<uint8_t>(std::max(0, s[i] - k));
}
void add(uint8_t* d, const uint8_t* s, size_t bytes, int k) {
  for (size_t i = 0; i < bytes; ++i) d[i] = static_cast<uint8_t>(std::min(255, s[i] + k));
}
void maskSelect(uint8_t* d, const uint8_t* n, const uint8_t* mask, size_t pixels, int p) {
  for (size_t i = 0; i < pixels; ++i)
    if (mask[i] <= p) std::memcpy(d + 3 * i, n + 3 * i, 3);
}

constexpr FrameKernels kScalar = {"scalar", crossfade, weighted,  softWeight,
                                  subtract, add,       maskSelect};

}  // namespace

const FrameKernels& scalarFrameKernels() {
  return kScalar;
}

const FrameKernels& frameKernels() {
  // This is a function-local static, so the processor is probed only on the first call and later
  // calls return the same table.
  static const FrameKernels& chosen = []() -> const FrameKernels& {
    if (const FrameKernels* k = avx2FrameKernels()) return *k;
    if (const FrameKernels* k = sse2FrameKernels()) return *k;
    return scalarFrameKernels();
  }();
  return chosen;
}

}  // namespace pendrelo
