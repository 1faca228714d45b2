/*
 * Runs each set of frame kernels against plain byte-by-byte rules. The scalar set is always
 * tested, and the SSE2 and AVX2 sets whenever their getters return one. Every case tries random
 * inputs over a spread of lengths and parameter values, and compares each output byte with its
 * rule. A sentinel tail after the output catches any write past the run. A second test checks
 * maskSelect, which replaces whole 3-byte pixels according to a per-pixel mask.
 */
#include "graphics/frame_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace pendrelo {
namespace {

using Bytes = std::vector<uint8_t>;

std::vector<const FrameKernels*> allKernels() {
  std::vector<const FrameKernels*> all{&scalarFrameKernels()};
  if (const FrameKernels* k = sse2FrameKernels()) all.push_back(k);
  if (const FrameKernels* k = avx2FrameKernels()) all.push_back(k);
  return all;
}

Bytes randomBytes(std::mt19937& rng, size_t n) {
  Bytes b(n);
  for (uint8_t& v : b) v = static_cast<uint8_t>(rng());
  return b;
}

// Each rule written out plainly, byte by byte, as the frames define it.
int lerpFloor(int o, int n, int w) {
  int diff = (n - o) * w;
  // C++ division truncates toward zero, so a negative diff is rounded down by hand: -1 gives -1,
  // not 0.
  int q = diff >= 0 ? diff / 256 : -((-diff + 255) / 256);  // floor
  return std::clamp(o + q, 0, 255);
}

// run adapts each kernel's own signature to one shared call, and expect returns the wanted byte i
// for a parameter from params.
struct Case {
  const char* name;
  // Runs the kernel on (d, a, b, m) of n bytes (pixels for the mask rule) with the parameter.
  std::function<void(const FrameKernels&, uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*,
                     size_t, int)>
      run;
  // The expected output byte i.
  std::function<int(const Bytes& a, const Bytes& b, const Bytes& m, size_t i, int k)> expect;
  std::vector<int> params;
  bool perPixel = false;
};

TEST(FrameKernels, EveryFormMatchesTheRuleOnRandomRuns) {
  const Case cases[] = {
      {"crossfade",
       [](const FrameKernels& k, uint8_t* d, const uint8_t* a, const uint8_t* b, const uint8_t*,
          size_t n, int w) { k.crossfade(d, a, b, n, w); },
       [](const Bytes& a, const Bytes& b, const Bytes&, size_t i, int w) {
         return lerpFloor(a[i], b[i], w);
       },
       {0, 1, 127, 128, 255, 256}},
      {"weighted",
       [](const FrameKernels& k, uint8_t* d, const uint8_t* a, const uint8_t* b, const uint8_t* m,
          size_t n, int) { k.weighted(d, a, b, m, n); },
       [](const Bytes& a, const Bytes& b, const Bytes& m, size_t i, int) {
         return lerpFloor(a[i], b[i], m[i]);
       },
       {0}},
      {"softWeight",
       [](const FrameKernels& k, uint8_t* d, const uint8_t*, const uint8_t*, const uint8_t* m,
          size_t n, int p2) { k.softWeight(d, m, n, p2); },
       // Up to 256: a crossfade from black to the mask; above: the mask raised, saturating.
       [](const Bytes&, const Bytes&, const Bytes& m, size_t i, int p2) {
         // For example, p2 = 400 and m = 200 give min(255, 200 + 144) = 255.
         return p2 <= 256 ? lerpFloor(0, m[i], p2) : std::min(255, m[i] + p2 - 256);
       },
       {0, 1, 100, 256, 257, 400, 511, 512}},
      {"subtract",
       [](const FrameKernels& k, uint8_t* d, const uint8_t* a, const uint8_t*, const uint8_t*,
          size_t n, int v) { k.subtract(d, a, n, v); },
       [](const Bytes& a, const Bytes&, const Bytes&, size_t i, int v) {
         return std::max(0, a[i] - v);
       },
       {0, 1, 127, 255}},
      {"add",
       [](const FrameKernels& k, uint8_t* d, const uint8_t* a, const uint8_t*, const uint8_t*,
          size_t n, int v) { k.add(d, a, n, v); },
       [](const Bytes& a, const Bytes&, const Bytes&, size_t i, int v) {
         return std::min(255, a[i] + v);
       },
       {0, 1, 127, 255}},
  };
  std::mt19937 rng(77);
  for (const FrameKernels* k : allKernels()) {
    for (const Case& c : cases) {
      for (int param : c.params) {
        // The lengths sit on and beside 16 and 32 bytes, so partial vector tails are exercised,
        // along with 0 and long runs.
        for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 100u, 2400u}) {
          Bytes a = randomBytes(rng, n), b = randomBytes(rng, n), m = randomBytes(rng, n);
          // Eight bytes of 0xAB follow the n that may be written.
          Bytes d(n + 8, 0xAB);
          c.run(*k, d.data(), a.data(), b.data(), m.data(), n, param);
          for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(d[i], c.expect(a, b, m, i, param))
                << k->name << " " << c.name << " param " << param << " n " << n << " at " << i;
          for (size_t i = n; i < d.size(); ++i) ASSERT_EQ(d[i], 0xAB) << "wrote past the run";
        }
      }
    }
  }
}

// A pixel takes the new picture once the progress has reached its mask value; mask runs of
// equal values (whole groups taken or skipped) and mixed runs both occur.
TEST(FrameKernels, MaskSelectionTakesThePixelsWhoseMomentHasCome) {
  std::mt19937 rng(5);
  for (const FrameKernels* k : allKernels()) {
    for (int p : {0, 1, 100, 254, 255, 256}) {
      for (size_t n : {0u, 5u, 16u, 33u, 64u, 800u}) {
        Bytes mask(n);
        for (size_t i = 0; i < n; ++i)
          mask[i] = static_cast<uint8_t>(i < n / 2 ? (i / 40) * 60 : rng());
        Bytes fresh = randomBytes(rng, 3 * n), old = randomBytes(rng, 3 * n);
        Bytes d = old;
        d.resize(3 * n + 8, 0xCD);
        k->maskSelect(d.data(), fresh.data(), mask.data(), n, p);
        for (size_t i = 0; i < 3 * n; ++i) {
          // Each mask byte rules all three bytes of its pixel, and a value equal to p already
          // takes the fresh pixel.
          const Bytes& want = mask[i / 3] <= p ? fresh : old;
          ASSERT_EQ(d[i], want[i]) << k->name << " p " << p << " n " << n << " at " << i;
        }
        for (size_t i = 3 * n; i < d.size(); ++i) ASSERT_EQ(d[i], 0xCD);
      }
    }
  }
}

}  // namespace
}  // namespace pendrelo
