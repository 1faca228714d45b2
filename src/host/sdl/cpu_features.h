// The processor feature word the start-up check reads.
#pragma once
#include <cstdint>

namespace pendrelo::host::sdl {

// Bit 0 MMX, bit 1 SSE, bit 2 SSE2, bit 3 3DNow!, read with CPUID on x86. Elsewhere 0x7: the
// engine's pixel code is plain C++ and needs none of them.
uint32_t processorFeatures();

}  // namespace pendrelo::host::sdl
