// The bytes the process holds on the heap right now, counted at every allocation and release.
// The C library's own statistics also count blocks its per-thread caches keep after a release,
// which fill slowly as rare sizes come by and so look like a creep that is no leak.
#pragma once
#include <cstdint>
#include <optional>

namespace pendrelo::testing {

// Empty where the count is not kept (under a sanitizer, whose allocator takes the calls).
std::optional<int64_t> liveHeapBytes();

}  // namespace pendrelo::testing
