// The soak's heap figure: it must follow what is held, through every way of asking for memory,
// and fall back exactly when it is released — also for the small blocks the C library keeps in
// its per-thread caches, which its own statistics go on counting as in use.
#include "live_heap.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdint>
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
  // Eight blocks of each size: whatever the allocator's per-size cache held before (the
  // program may have used these sizes already), it takes seven of them back when released.
  constexpr int kSizes = 6, kEach = 8;
  std::array<void*, kSizes * kEach> blocks{};
  auto sizeOf = [](int block) { return 200 + 16 * static_cast<size_t>(block / kEach); };
  size_t requested = 0;
  for (int i = 0; i < kSizes * kEach; ++i) requested += sizeOf(i);
  // The C library's figure covers every thread: a thread ending elsewhere in the program (its
  // cache released) moves it too, so the least of a few rounds is this thread's own.
  size_t leastReleased = SIZE_MAX;
  for (int round = 0; round < 3; ++round) {
    const int64_t before = live();
    for (int i = 0; i < kSizes * kEach; ++i) blocks[i] = escape(std::malloc(sizeOf(i)));
    const size_t usedHeld = mallinfo2().uordblks;
    for (void* b : blocks) std::free(b);
    const size_t usedAfter = mallinfo2().uordblks;
    EXPECT_EQ(live(), before);
    leastReleased = std::min(leastReleased, usedHeld - usedAfter);
  }
  // Why the C library's figure cannot be the measure: it still counts most released blocks.
  EXPECT_LT(leastReleased, requested / 2);
}

}  // namespace
}  // namespace pendrelo::testing
