// Line routines of the horizontal blur: a running sum per channel over a window of 2r pixels,
// scaled by floor(65535 / 2r) / 65536, the line's last pixel never entering the sum. The
// reference walks one line channel by channel with a saturating 32-bit sum; the fast form walks
// two lines at once with every channel of both in one vector of 16-bit sums, which equals the
// reference while no sum can pass 65535 (radius up to kBlurVectorRadiusMax) and the window
// stays inside the line (radius below the width).
#pragma once
#include <cstdint>

namespace pendrelo {

constexpr int kBlurVectorRadiusMax = 128;

// One line of width pixels of bpp bytes (3 or 4); out and in must not overlap.
void blurLineReference(uint8_t* out, const uint8_t* in, int width, int bpp, int radius);
// Two lines at once; each out must not overlap any in. Only within the limits above.
void blurLinePair(uint8_t* outA, const uint8_t* inA, uint8_t* outB, const uint8_t* inB, int width,
                  int bpp, int radius);
inline bool blurLinePairFits(int width, int radius) {
  return radius >= 1 && radius <= kBlurVectorRadiusMax && radius < width;
}

}  // namespace pendrelo
