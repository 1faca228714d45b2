// Row routines of the scene-change frames: whole screen-sized pictures handled as runs of bytes
// (the crossfades, the fades, the soft wipes' weights) or of 3-byte pixels (the hard wipes).
// Each has a scalar form and vector forms (SSE2; AVX2 where the processor has it) with
// identical results; frameKernels() picks the best the processor runs.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pendrelo {

struct FrameKernels {
  const char* name;
  // d = o + floor((n - o) * w / 256) for every byte, one weight w of 0-256.
  void (*crossfade)(uint8_t* d, const uint8_t* o, const uint8_t* n, size_t bytes, int w);
  // The same with a weight of 0-255 per byte.
  void (*weighted)(uint8_t* d, const uint8_t* o, const uint8_t* n, const uint8_t* w, size_t bytes);
  // The soft wipes' weights at twice the progress, p2 of 0-512: floor(m * p2 / 256) up to 256,
  // above that m + (p2 - 256), saturating.
  void (*softWeight)(uint8_t* w, const uint8_t* m, size_t bytes, int p2);
  // d = s - k and d = s + k, saturating; k of 0-255.
  void (*subtract)(uint8_t* d, const uint8_t* s, size_t bytes, int k);
  void (*add)(uint8_t* d, const uint8_t* s, size_t bytes, int k);
  // 3-byte pixels: d takes n's pixel wherever the mask value is at most p (0-256).
  void (*maskSelect)(uint8_t* d, const uint8_t* n, const uint8_t* mask, size_t pixels, int p);
};

const FrameKernels& scalarFrameKernels();
// Null when the build or the processor lacks the instructions.
const FrameKernels* sse2FrameKernels();
const FrameKernels* avx2FrameKernels();
const FrameKernels& frameKernels();

}  // namespace pendrelo
