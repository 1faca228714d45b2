#include "graphics/rows.h"

namespace pendrelo {

const RowKernels* sse2Kernels() {
  return nullptr;
}
const RowKernels* avx2Kernels() {
  return nullptr;
}

}  // namespace pendrelo
