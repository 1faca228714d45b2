// The per-pixel arithmetic of every blending primitive: fixed-point on bytes, reproduced to the
// last unit because fades and text edges depend on it. Pixels are B,G,R(,A) byte arrays.
#pragma once
#include <cstdint>

namespace pendrelo::blend {

// d + floor((s - d) * a / 256); a = 255 does not reach s exactly.
inline uint8_t lerp(int d, int s, int a) {
  return static_cast<uint8_t>(d + (((s - d) * a) >> 8));
}
inline uint8_t mul(int a, int b) {
  return static_cast<uint8_t>((a * b) >> 8);
}

// blendLerp: colour bytes only; the fourth byte of d is not touched.
inline void lerpColour(uint8_t* d, const uint8_t* s, int a) {
  d[0] = lerp(d[0], s[0], a);
  d[1] = lerp(d[1], s[1], a);
  d[2] = lerp(d[2], s[2], a);
}
inline void mulColour(uint8_t* out, const uint8_t* a, const uint8_t* b) {
  out[0] = mul(a[0], b[0]);
  out[1] = mul(a[1], b[1]);
  out[2] = mul(a[2], b[2]);
}
inline void copyColour(uint8_t* d, const uint8_t* s) {
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
}
// blendLerp(d, blendMul(d, s), a)
inline void lerpToProduct(uint8_t* d, const uint8_t* s, int a) {
  uint8_t product[3];
  mulColour(product, d, s);
  lerpColour(d, product, a);
}

// blendOver: non-premultiplied source over destination, written to out (which may be d).
inline void over(uint8_t* out, const uint8_t* d, const uint8_t* s, int dA, int sA) {
  if (dA == 0 && sA == 0) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  int e = 256 * sA + dA * (256 - sA);
  // The reciprocal is taken as a signed 16-bit number: e = 256 gives -32768 and black channels.
  int32_t inv = static_cast<int16_t>(8388607 / e + 1);
  uint8_t result[4];
  for (int c = 0; c < 3; ++c) {
    int x = (s[c] * sA) / 2 + 2 * (((d[c] * (256 - sA)) / 2) * dA / 512);
    int32_t v = (static_cast<int32_t>(static_cast<int16_t>(x)) * inv) >> 14;
    result[c] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
  result[3] = static_cast<uint8_t>(e >> 8);
  for (int c = 0; c < 4; ++c) out[c] = result[c];
}

// The colour bytes of a 0xAARRGGBB colour in memory order.
struct Colour {
  uint8_t bytes[4];
  explicit Colour(uint32_t argb)
      : bytes{static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8),
              static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 24)} {}
  int alpha() const { return bytes[3]; }
};

}  // namespace pendrelo::blend
