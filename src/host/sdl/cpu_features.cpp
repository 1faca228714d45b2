/*
 * Builds the feature word with CPUID on x86 builds. Leaf 1 gives MMX, SSE and SSE2, and extended
 * leaf 0x80000001 gives 3DNow!. Other targets return a fixed word.
 */
#include "host/sdl/cpu_features.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace pendrelo::host::sdl {

uint32_t processorFeatures() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  uint32_t features = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
    if (edx & (1u << 23)) features |= 1u;  // MMX
    if (edx & (1u << 25)) features |= 2u;  // SSE
    if (edx & (1u << 26)) features |= 4u;  // SSE2
  }
  // The extended leaf is queried only when the reported maximum shows it exists.
  const unsigned maxExtended = __get_cpuid_max(0x80000000u, nullptr);
  if ((maxExtended & 0x80000000u) != 0 && maxExtended >= 0x80000001u &&
      __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) != 0 && (edx & (1u << 31))) {
    features |= 8u;  // 3DNow!
  }
  return features;
#else
  return 0x7;
#endif
}

}  // namespace pendrelo::host::sdl
