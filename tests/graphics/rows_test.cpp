/*
 * Checks that every vector row-kernel set available on this machine (SSE2, AVX2) gives
 * byte-for-byte the same rows as the scalar set. Each routine is wrapped in a lambda with a common
 * signature and handed to expectSameAsScalar, which feeds both sets identical random rows with
 * every start offset and many lengths and checks that nothing past the row is written. Alpha bytes
 * are skewed towards 0, 255 and uniform runs so each blend path gets exercised. Further tests
 * check that dispatch prefers the widest set and that fillColour3 stays inside its row.
 */
#include "graphics/rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace pendrelo {
namespace {

using Bytes = std::vector<uint8_t>;

// Holds only the sets whose getter returns non-null, so on a machine without SSE2 or AVX2 the
// comparison loops run zero times and pass.
std::vector<const RowKernels*> vectorKernels() {
  std::vector<const RowKernels*> all;
  if (const RowKernels* k = sse2Kernels()) all.push_back(k);
  if (const RowKernels* k = avx2Kernels()) all.push_back(k);
  return all;
}

// Random bytes where every fourth byte (the alpha of 4-byte pixels) is often 0 or 255.
Bytes randomBytes(std::mt19937& rng, size_t n, bool alphaEdges) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t r = rng();
    b[i] = static_cast<uint8_t>(r);
    // Picks each fourth byte, and also roughly one byte in five elsewhere; of those, pick 0 forces
    // 0, pick 1 forces 255, and picks 2 and 3 keep the random byte, so about half become an edge
    // value.
    if (alphaEdges && (i % 4 == 3 || (r >> 8) % 5 == 0)) {
      uint32_t pick = (r >> 16) % 4;
      if (pick == 0) b[i] = 0;
      if (pick == 1) b[i] = 255;
    }
  }
  return b;
}

// Runs of 4-byte pixels as pictures have them: groups wholly transparent, wholly opaque, with
// alphas of 0 and 255 mixed, or with any alpha (where the general blend is needed).
void alphaRuns(std::mt19937& rng, Bytes& pixels) {
  uint32_t kind = 0;
  // p steps by whole pixels, so a new kind is drawn every 32 bytes, i.e. for each group of 8
  // pixels; only the alpha byte of each pixel is overwritten.
  for (size_t p = 0; p + 4 <= pixels.size(); p += 4) {
    if (p % 32 == 0) kind = rng() % 4;
    uint32_t r = rng();
    uint8_t mixed = r % 2 ? 255 : 0;
    pixels[p + 3] = kind == 0   ? 0
                    : kind == 1 ? 255
                    : kind == 2 ? mixed
                                : static_cast<uint8_t>(r >> 8);
  }
}

// Pixel sizes of a routine's destination and source (0: no source).
struct Sizes {
  // The defaults describe the 43 routines: 3-byte destination pixels and 4-byte source pixels.
  int dest = 3, source = 4;
};

// Runs one row routine through the scalar set and a vector set over the same random row, with
// guard bytes around it, for lengths 0-80 at every start offset 0-3.
template <class Call>
void expectSameAsScalar(const char* what, Call call, Sizes sizes = {}) {
  // A fixed seed makes any failure repeatable; the generator is not reset per set, so each vector
  // set sees different rows.
  std::mt19937 rng(1234);
  for (const RowKernels* vec : vectorKernels()) {
    for (int n = 0; n <= 80; ++n) {
      for (int offset = 0; offset < 4; ++offset) {
        // The 16 extra bytes leave room for offsets up to 3 and keep guard bytes after the row,
        // e.g. n=10 with 3-byte pixels gives 46 bytes, of which 30 form the row.
        Bytes dest = randomBytes(rng, sizes.dest * n + 16, false);
        Bytes source = randomBytes(rng, sizes.source * n + 16, true);
        if (sizes.dest == 4) alphaRuns(rng, dest);
        if (sizes.source == 4) alphaRuns(rng, source);
        // Both sets start from identical copies, so any difference in a versus b comes from the
        // routine alone.
        Bytes a = dest, b = dest;
        call(scalarKernels(), a.data() + offset, source.data() + offset, n);
        call(*vec, b.data() + offset, source.data() + offset, n);
        ASSERT_EQ(a, b) << what << " " << vec->name << " n=" << n << " offset=" << offset;
        // Every byte from the row's end onward must match the untouched original, catching vector
        // code that writes whole blocks past n pixels.
        for (size_t i = sizes.dest * n + offset; i < dest.size(); ++i) ASSERT_EQ(b[i], dest[i]);
      }
    }
  }
}

TEST(RowKernels, VectorBlendsMatchScalarOnRandomRows) {
  // Each lambda forwards the routine with its own fixed arguments, so both sets get exactly the
  // same call.
  expectSameAsScalar("copyColour43", [](const RowKernels& k, uint8_t* d, const uint8_t* s, int n) {
    k.copyColour43(d, s, n);
  });
  expectSameAsScalar("lerp43", [](const RowKernels& k, uint8_t* d, const uint8_t* s, int n) {
    k.lerp43(d, s, n);
  });
  expectSameAsScalar("multiply43", [](const RowKernels& k, uint8_t* d, const uint8_t* s, int n) {
    k.multiply43(d, s, n);
  });
  expectSameAsScalar("multiply33", [](const RowKernels& k, uint8_t* d, const uint8_t* s, int n) {
    k.multiply33(d, s, n);
  });
  expectSameAsScalar("maskLerp3", [](const RowKernels& k, uint8_t* d, const uint8_t* s, int n) {
    k.maskLerp3(d, s, n, 0x12F0807Fu);
  });
  expectSameAsScalar("maskMultiply3", [](const RowKernels& k, uint8_t* d, const uint8_t* s, int n) {
    k.maskMultiply3(d, s, n, 0xFF80FF01u);
  });
}

TEST(RowKernels, FourByteDestinationsMatchScalarOnRandomRows) {
  // The temporary string built for each label lives until the end of the full call, so the c_str
  // pointer stays valid throughout the comparison.
  for (int mode = 0; mode <= 4; ++mode) {
    std::string tag = "mode " + std::to_string(mode);
    expectSameAsScalar(("blend44 " + tag).c_str(),
                       [mode](const RowKernels& k, uint8_t* d, const uint8_t* s, int n) {
                         k.blend44(d, s, n, mode);
                       },
                       {4, 4});
    expectSameAsScalar(("mask4 " + tag).c_str(),
                       [mode](const RowKernels& k, uint8_t* d, const uint8_t* m, int n) {
                         // The source here is a one-byte mask per pixel, so alphaRuns leaves it
                         // alone and it is randomBytes' extra 0s and 255s that exercise the mask's
                         // edge values.
                         k.mask4(d, m, n, 0x7F10E080u, mode);
                       },
                       {4, 1});
    expectSameAsScalar(("blit34 " + tag).c_str(),
                       [mode](const RowKernels& k, uint8_t* d, const uint8_t* s, int n) {
                         k.blit34(d, s, n, mode);
                       },
                       {4, 3});
  }
  expectSameAsScalar(
      "copyColour44",
      [](const RowKernels& k, uint8_t* d, const uint8_t* s, int n) { k.copyColour44(d, s, n); },
      {4, 4});
}

TEST(RowKernels, VectorBlendsMatchScalarForEveryStrength) {
  // Every strength from 0 to 255 is tried, with the strength also placed in the colour's top byte,
  // e.g. a=128 gives 0x80C0401F.
  for (int a = 0; a <= 255; ++a) {
    std::string tag = "alpha " + std::to_string(a);
    uint32_t colour = 0x00C0401Fu | static_cast<uint32_t>(a) << 24;
    expectSameAsScalar(tag.c_str(), [&](const RowKernels& k, uint8_t* d, const uint8_t* s, int n) {
      k.lerpOpacity43(d, s, n, a);
    });
    expectSameAsScalar(tag.c_str(),
                       [&](const RowKernels& k, uint8_t* d, const uint8_t* s, int n) {
                         k.lerpOpacity44(d, s, n, a);
                       },
                       {4, 4});
    // Fill routines have no source; the lambda ignores it while the rows are still produced.
    expectSameAsScalar(tag.c_str(), [&](const RowKernels& k, uint8_t* d, const uint8_t*, int n) {
      k.fillLerp3(d, n, colour, a);
    });
    expectSameAsScalar(tag.c_str(), [&](const RowKernels& k, uint8_t* d, const uint8_t*, int n) {
      k.fillMultiply3(d, n, colour, a);
    });
    expectSameAsScalar(tag.c_str(), [&](const RowKernels& k, uint8_t* d, const uint8_t*, int n) {
      // The product wraps modulo 2^32, so every strength gives a different solid colour.
      k.fillSolid3(d, n, colour * 2654435761u);
    });
  }
}

// The expected order of preference is avx2, then sse2, then scalar.
TEST(RowKernels, DispatchPicksTheWidestAvailable) {
  const RowKernels& chosen = rowKernels();
  if (avx2Kernels() != nullptr)
    EXPECT_STREQ(chosen.name, "avx2");
  else
    EXPECT_STREQ(chosen.name, sse2Kernels() ? "sse2" : "scalar");
}

// Colour 0x00010203 must be written low byte first as 3, 2, 1 in each pixel; the 0xEE bytes after
// 3n must stay, and n=0 leaves the whole row untouched.
TEST(RowKernels, FillColourWritesOnlyTheRow) {
  for (int n = 0; n < 20; ++n) {
    Bytes row(3 * n + 8, 0xEE);
    fillColour3(row.data(), n, 0x00010203u);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(row[3 * i], 3);
      ASSERT_EQ(row[3 * i + 1], 2);
      ASSERT_EQ(row[3 * i + 2], 1);
    }
    for (size_t i = 3 * n; i < row.size(); ++i) ASSERT_EQ(row[i], 0xEE);
  }
}

}  // namespace
}  // namespace pendrelo
