#include "base/heap_trim.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pendrelo {

void returnFreeHeapPages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void returnBlockPages(void* block, size_t bytes) {
#if defined(__linux__)
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(block);
  // Only pages wholly inside the block: its neighbours' bytes (and the allocator's own
  // bookkeeping beside it) share the pages at its ends.
  const uintptr_t first = (start + page - 1) / page * page;
  const uintptr_t end = (start + bytes) / page * page;
  if (block != nullptr && end > first)
    madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace pendrelo
