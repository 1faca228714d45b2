// Per-pixel rules of the blends onto 4-byte destinations (and 3-byte sources onto them), where
// the destination's own alpha decides the arithmetic. Modes above 4 act as 4.
#pragma once
#include <cstdint>

#include "graphics/blend.h"

namespace pendrelo::rules {

// blendOver(blendOver(d, s), blendOver(d, blendMul(d, s)), sA, dA) for the multiply modes.
inline void multiplyOver(uint8_t* out, const uint8_t* d, const uint8_t* s, int dA, int sA) {
  uint8_t plain[4], product[4], multiplied[4];
  blend::over(plain, d, s, dA, sA);
  for (int c = 0; c < 4; ++c) product[c] = blend::mul(d[c], s[c]);
  blend::over(multiplied, d, product, dA, sA);
  blend::over(out, plain, multiplied, sA, dA);
}

inline void blit34(uint8_t* d, const uint8_t* s, int mode) {
  switch (mode) {
    case 0:
    case 1:
      blend::copyColour(d, s);
      d[3] = 255;
      break;
    case 2:
      if (d[3] != 0) blend::copyColour(d, s);
      break;
    case 3:
      blend::mulColour(d, d, s);
      d[3] = 255;
      break;
    default:
      if (d[3] != 0) blend::mulColour(d, d, s);
      break;
  }
}

// Modes 3 and 4+ of a 4-byte source on a 4-byte destination, without the sA = 0 skip.
inline void multiply44(uint8_t* d, const uint8_t* s, int sA, bool keepAlpha) {
  int dA = d[3];
  if (dA == 255) {
    blend::lerpToProduct(d, s, sA);
  } else if (dA == 0) {
    if (!keepAlpha) {
      blend::copyColour(d, s);
      d[3] = static_cast<uint8_t>(sA);
    }
  } else if (keepAlpha) {
    uint8_t out[4];
    multiplyOver(out, d, s, dA, sA);
    blend::copyColour(d, out);
  } else {
    multiplyOver(d, d, s, dA, sA);
  }
}

inline void blit44(uint8_t* d, const uint8_t* s, int mode) {
  int sA = s[3], dA = d[3];
  if (mode == 0) {
    for (int c = 0; c < 4; ++c) d[c] = s[c];
    return;
  }
  if (sA == 0) return;
  if (mode == 1) {
    if (sA == 255 || dA == 0) {
      for (int c = 0; c < 4; ++c) d[c] = s[c];
    } else if (dA == 255) {
      blend::lerpColour(d, s, sA);
    } else {
      blend::over(d, d, s, dA, sA);
    }
  } else if (mode == 2) {
    if (dA == 0) return;
    if (sA == 255) {
      blend::copyColour(d, s);
    } else if (dA == 255) {
      blend::lerpColour(d, s, sA);
    } else {
      uint8_t out[4];
      blend::over(out, d, s, dA, sA);
      blend::copyColour(d, out);
    }
  } else {
    multiply44(d, s, sA, mode >= 4);
  }
}

// paintMask onto a 4-byte destination: k is the colour with its alpha byte replaced by m.
inline void mask4(uint8_t* d, const uint8_t* k, int m, int mode) {
  int dA = d[3];
  if (mode == 0 || (mode == 1 && dA == 0)) {
    blend::copyColour(d, k);
    d[3] = static_cast<uint8_t>(m);
  } else if (mode <= 2) {
    if (dA == 255) {
      blend::lerpColour(d, k, m);
    } else if (dA != 0) {
      uint8_t out[4];
      blend::over(out, d, k, dA, m);
      if (mode == 1) d[3] = out[3];
      blend::copyColour(d, out);
    }
  } else {
    multiply44(d, k, m, mode >= 4);
  }
}

// fillRect onto a 4-byte destination; k carries the colour's own alpha.
inline void fill4(uint8_t* d, const uint8_t* k, int mode) {
  int kA = k[3];
  if (mode != 2 || kA == 0) {
    blit44(d, k, mode);
    return;
  }
  int dA = d[3];
  if (kA == 255) {
    blend::copyColour(d, k);
  } else if (dA == 255) {
    blend::lerpColour(d, k, kA);
  } else if (dA != 0) {
    uint8_t out[4];
    blend::over(out, d, k, dA, kA);
    blend::copyColour(d, out);
  }
}

}  // namespace pendrelo::rules
