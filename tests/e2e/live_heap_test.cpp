// The soak's heap figure: it must follow what is held, through every way of asking for memory,
// and fall back exactly when it is released — also for the small blocks the C library keeps in
// its per-thread caches, which its own statistics go on counting as in use.
#include "live_heap.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace pendrelo::testing {
namespace {

int64_t live() {
  return liveHeapBytes().value_or(0);
}

// Keeps the compiler from pairing an allocation with its release and leaving both out.
void* escape(void* block) {
  asm volatile("" : : "g"(block) : "memory");
  return block;
}

TEST(LiveHeap, EveryWayOfAllocatingIsCountedUntilReleased) {
  if (!liveHeapBytes()) GTEST_SKIP() << "the heap is not counted here (a sanitizer build)";
  struct Case {
    const char* how;
    void* (*take)();
    void (*give)(void*);
  };
  const Case cases[] = {
      {"malloc", [] { return std::malloc(5000); }, std::free},
      {"calloc", [] { return std::calloc(50, 100); }, std::free},
      {"realloc grown", [] { return std::realloc(std::malloc(16), 5000); }, std::free},
      {"aligned_alloc", [] { return std::aligned_alloc(64, 5056); }, std::free},
      {"posix_memalign",
       [] {
         void* p = nullptr;
         return posix_memalign(&p, 256, 5000) == 0 ? p : nullptr;
       },
       std::free},
      {"new[]", [] { return static_cast<void*>(new char[5000]); },
       [](void* p) { delete[] static_cast<char*>(p); }},
  };
  for (const Case& c : cases) {
    const int64_t before = live();
    void* block = escape(c.take());
    const int64_t held = live();
    c.give(block);
    const int64_t after = live();
    ASSERT_NE(block, nullptr) << c.how;
    EXPECT_GE(held - before, 5000) << c.how;
    EXPECT_EQ(after, before) << c.how;
  }
}

TEST(LiveHeap, SmallBlocksReleasedIntoTheAllocatorsCachesAreNotCounted) {
  if (!liveHeapBytes()) GTEST_SKIP() << "the heap is not counted here (a sanitizer build)";
  // Sizes the program is unlikely to have used yet, so their caches are empty before this.
  constexpr int kSizes = 48;
  std::array<void*, kSizes> blocks{};
  const int64_t before = live();
  const size_t cachedBefore = mallinfo2().uordblks;
  for (int i = 0; i < kSizes; ++i)
    blocks[i] = escape(std::malloc(static_cast<size_t>(200 + 16 * i)));
  for (void* b : blocks) std::free(b);
  const int64_t after = live();
  const size_t cachedAfter = mallinfo2().uordblks;
  EXPECT_EQ(after, before);
  // Why the C library's figure cannot be the measure: it still counts the released blocks.
  EXPECT_GT(cachedAfter, cachedBefore);
}

}  // namespace
}  // namespace pendrelo::testing
