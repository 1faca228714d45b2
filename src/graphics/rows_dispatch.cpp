/*
 * Picks the row-routine table once: AVX2 if offered, else SSE2, else scalar.
 */
#include "graphics/rows.h"

namespace pendrelo {

const RowKernels& rowKernels() {
  static const RowKernels& chosen = []() -> const RowKernels& {
    if (const RowKernels* k = avx2Kernels()) return *k;
    if (const RowKernels* k = sse2Kernels()) return *k;
    return scalarKernels();
  }();
  return chosen;
}

}  // namespace pendrelo
