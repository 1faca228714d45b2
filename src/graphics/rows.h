// Row routines of the blends, the hot loops of every frame. Each has a scalar form and vector
// forms (SSE2; AVX2 where the processor has it) with identical results; rowKernels() picks the
// best the processor runs.
#pragma once
#include <cstdint>

namespace pendrelo {

struct RowKernels {
  const char* name;
  // 4-byte source onto 3-byte destination: mode 0, modes 1-2, modes 3+.
  void (*copyColour43)(uint8_t* d, const uint8_t* s, int n);
  void (*lerp43)(uint8_t* d, const uint8_t* s, int n);
  void (*multiply43)(uint8_t* d, const uint8_t* s, int n);
  // blendLerp(d, s, floor(opacity * sA / 256)).
  void (*lerpOpacity43)(uint8_t* d, const uint8_t* s, int n, int opacity);
  // 3-byte source onto 3-byte destination, modes 3+: blendMul.
  void (*multiply33)(uint8_t* d, const uint8_t* s, int n);
  // A colour (0xAARRGGBB) through a 1-byte mask: modes 1-2 and modes 3+.
  void (*maskLerp3)(uint8_t* d, const uint8_t* m, int n, uint32_t colour);
  void (*maskMultiply3)(uint8_t* d, const uint8_t* m, int n, uint32_t colour);
  // A colour at a fixed strength: blendLerp(d, k, a) and blendLerp(d, blendMul(d, k), a).
  void (*fillLerp3)(uint8_t* d, int n, uint32_t colour, int alpha);
  void (*fillMultiply3)(uint8_t* d, int n, uint32_t colour, int alpha);
  // A row of one colour.
  void (*fillSolid3)(uint8_t* d, int n, uint32_t colour);

  // 4-byte destinations, where the destination's alpha decides the arithmetic (pixel_rules.h):
  // rules::blit44 (vector forms for modes 1-2) and rules::blit34 (every mode).
  void (*blend44)(uint8_t* d, const uint8_t* s, int n, int mode);
  void (*blit34)(uint8_t* d, const uint8_t* s, int n, int mode);
  // The opacity blits onto 4-byte pixels: blendLerp(d, s, floor(opacity * sA / 256)), and the
  // plain colour copy; both keep the destination's alpha.
  void (*lerpOpacity44)(uint8_t* d, const uint8_t* s, int n, int opacity);
  void (*copyColour44)(uint8_t* d, const uint8_t* s, int n);
  // paintMask onto 4-byte pixels: rules::mask4 (vector forms for modes 0-2).
  void (*mask4)(uint8_t* d, const uint8_t* m, int n, uint32_t colour, int mode);
};

const RowKernels& scalarKernels();
// Null when the build or the processor lacks the instructions.
const RowKernels* sse2Kernels();
const RowKernels* avx2Kernels();
// The fastest set this processor runs, chosen once.
const RowKernels& rowKernels();

// A row of n 3-byte pixels of one colour.
void fillColour3(uint8_t* d, int n, uint32_t colour);

}  // namespace pendrelo
