/*
 * Exercises the surface pool held in GraphicsState and the picture cache built on it. Surfaces
 * take blocks from a table of kPoolEntryCount entries. A released block stays in the table as a
 * free block and is reused by best fit when it lies within acceptableLimit of the request.
 * poolBytes, the total of all blocks, must stay below a budget of 20,971,520 bytes. The cache
 * keeps pool copies of stored pictures, newest first, and can hand a block back to an allocation
 * that needs one. TearDown frees the pool, and the cache fixture clears the cache before that.
 */
#include "graphics/pool.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/picture_cache.h"
#include "graphics/span_index.h"

namespace pendrelo {
namespace {

struct PoolTest : ::testing::Test {
  std::unique_ptr<GraphicsState> state = std::make_unique<GraphicsState>();
  GraphicsState& g = *state;
  void TearDown() override { freePool(g); }
};

TEST(SurfaceSize, StridePadsRowsToFourBytes) {
  // Rows pad to a multiple of four: 801 × 3 = 2,403 becomes 2,404, 3 × 1 becomes 4, and width 0
  // gives 0. The height argument (99) does not change the stride, and surfaceBytes is the stride
  // times the height.
  struct Case {
    int32_t w, bpp;
    size_t stride;
  } cases[] = {{800, 3, 2400}, {801, 3, 2404}, {801, 1, 804}, {1, 4, 4}, {3, 1, 4}, {0, 3, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(surfaceStride(c.w, 99, c.bpp), c.stride) << c.w << "x" << c.bpp;
    EXPECT_EQ(surfaceBytes(c.w, 7, c.bpp), 7 * c.stride);
  }
}

// A block fits a request when it is at least the request and below acceptableLimit, the larger of
// 1.5 × request and request + 500,000. For 1,440,000 that is max(2,160,000, 1,940,000); for 40,000
// it is max(60,000, 540,000).
TEST(SurfaceSize, AcceptableLimitTakesTheLargerOfBothRules) {
  EXPECT_EQ(acceptableLimit(1440000), 2160000u);  // 800x600x3 takes up to 2,159,999
  EXPECT_EQ(acceptableLimit(40000), 540000u);     // 100x100x4 takes up to 539,999
  EXPECT_TRUE(blockFits(2159999, 1440000));
  EXPECT_FALSE(blockFits(2160000, 1440000));
  EXPECT_TRUE(blockFits(539999, 40000));
  EXPECT_FALSE(blockFits(540000, 40000));
  EXPECT_FALSE(blockFits(39999, 40000));
}

TEST_F(PoolTest, ReleasedBlockIsReusedWithinItsRange) {
  Surface a, b;
  ASSERT_TRUE(poolAllocate(g, a, 800, 600, 3));
  uint8_t* block = a.pixels;
  // Release returns true for a pool block and empties the surface, but the block stays counted in
  // poolBytes.
  EXPECT_TRUE(releaseSurface(g, a));
  EXPECT_TRUE(a.empty());
  // 600x600x4 = 1,440,000 bytes: the same block.
  ASSERT_TRUE(poolAllocate(g, b, -600, 600, 4));
  EXPECT_EQ(b.pixels, block);
  EXPECT_EQ(b.width, 600);
  EXPECT_EQ(poolBytes(g), 1440000u);
  releaseSurface(g, b);
  // 100x100x4 = 40,000 bytes does not accept a block of 1,440,000: a new block.
  ASSERT_TRUE(poolAllocate(g, b, 100, 100, 4));
  EXPECT_NE(b.pixels, block);
  // The released block was not freed, so both blocks count: 1,440,000 + 40,000 = 1,480,000.
  EXPECT_EQ(poolBytes(g), 1480000u);
}

// Pages of the block that are in memory (mincore: whole pages inside the block only).
size_t residentPages(const uint8_t* block, size_t bytes) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  // The start rounds up and the end rounds down to page boundaries, so pages shared with memory
  // outside the block are left out. mincore sets the low bit of each page's byte when the page is
  // resident, and an error yields SIZE_MAX.
  const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) / page * page;
  std::vector<unsigned char> in((end - first) / page);
  if (mincore(reinterpret_cast<void*>(first), end - first, in.data()) != 0) return SIZE_MAX;
  return static_cast<size_t>(
      std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; }));
}

// A free block keeps its place in the pool but not its memory; a block in use keeps both.
TEST_F(PoolTest, FreeBlocksGiveTheirPagesBackAndAreHandedOutAgain) {
  Surface kept, freed;
  ASSERT_TRUE(poolAllocate(g, kept, 800, 600, 3));
  ASSERT_TRUE(poolAllocate(g, freed, 800, 600, 3));
  std::memset(kept.pixels, 0x5A, bytesOf(kept));
  std::memset(freed.pixels, 0xA5, bytesOf(freed));
  uint8_t* block = freed.pixels;
  const size_t keptPages = residentPages(kept.pixels, bytesOf(kept));
  // With 4 KiB pages, 1,440,000 written bytes span about 351 pages, so more than 300 must be
  // resident.
  ASSERT_GT(residentPages(block, bytesOf(freed)), 300u);
  releaseSurface(g, freed);

  // Only free blocks give their pages back; the block in kept must keep both its pages and its
  // 0x5A bytes.
  returnFreeBlockPages(g);
  EXPECT_EQ(residentPages(block, 1440000), 0u);
  EXPECT_EQ(residentPages(kept.pixels, bytesOf(kept)), keptPages);
  EXPECT_TRUE(
      std::all_of(kept.pixels, kept.pixels + bytesOf(kept), [](uint8_t b) { return b == 0x5A; }));
  // The emptied block still counts toward poolBytes.
  EXPECT_EQ(poolBytes(g), 2u * 1440000u);

  // The same size brings back the same block, and writing its last byte shows its memory is usable
  // again.
  ASSERT_TRUE(poolAllocate(g, freed, 800, 600, 3));
  EXPECT_EQ(freed.pixels, block) << "the block stays the pool's";
  std::memset(freed.pixels, 1, bytesOf(freed));  // and takes pixels again
  EXPECT_EQ(freed.pixels[bytesOf(freed) - 1], 1);
}

TEST_F(PoolTest, BestFitTakesTheSmallestFittingFreeBlock) {
  Surface big, small, exact, request;
  ASSERT_TRUE(poolAllocate(g, big, 1000, 100, 4));   // 400,000
  ASSERT_TRUE(poolAllocate(g, small, 300, 100, 4));  // 120,000
  // exact stays in use, so only big and small are free candidates.
  ASSERT_TRUE(poolAllocate(g, exact, 1000, 10, 4));  // 40,000
  uint8_t* smallBlock = small.pixels;
  releaseSurface(g, big);
  releaseSurface(g, small);
  // 50,000 bytes: 40,000 is too small; 120,000 and 400,000 fit; the smaller wins.
  ASSERT_TRUE(poolAllocate(g, request, 500, 25, 4));
  // For 50,000 the limit is max(75,000, 550,000) = 550,000, so both free blocks are accepted and
  // best fit takes 120,000.
  EXPECT_EQ(request.pixels, smallBlock);
}

TEST_F(PoolTest, ReleaseOfAForeignBlockChangesNothing) {
  uint8_t foreign[16] = {};
  Surface s{foreign, 2, 2, 3};
  // Pixels the pool does not own are neither released nor cleared, and an empty surface also
  // returns false.
  EXPECT_FALSE(releaseSurface(g, s));
  EXPECT_EQ(s.pixels, foreign);
  Surface none;
  EXPECT_FALSE(releaseSurface(g, none));
}

TEST_F(PoolTest, CanAllocateKeepsToTheBudgetAndLeavesANewFreeBlock) {
  // canAllocate leaves the block it checks as a free block, so the next allocation of the same
  // size reuses it and poolBytes stays 1,440,000.
  EXPECT_TRUE(canAllocate(g, 800, 600, 3));
  EXPECT_EQ(poolBytes(g), 1440000u);  // the block made for the check stays, free
  Surface s;
  ASSERT_TRUE(poolAllocate(g, s, 800, 600, 3));
  EXPECT_EQ(poolBytes(g), 1440000u);
  // 20 MiB minus what is held: 19,531,520 more bytes would reach the budget exactly.
  EXPECT_FALSE(canAllocate(g, 19531520, 1, 1));
  // 19,531,516 is a multiple of four, so it needs no padding and ends 4 bytes under the budget; a
  // total must stay strictly below the budget.
  EXPECT_TRUE(canAllocate(g, 19531516, 1, 1));
}

TEST_F(PoolTest, FullTableWithoutFitIsReportedAsExhausted) {
  Surface s[kPoolEntryCount];
  // Every entry is taken by a 4-byte block still in use, so the next request finds no free entry
  // and no fitting block.
  for (Surface& one : s) ASSERT_TRUE(poolAllocate(g, one, 1, 1, 4));
  Surface extra;
  EXPECT_FALSE(poolAllocate(g, extra, 1, 1, 4));
  EXPECT_TRUE(g.dibmaneger.exhausted);
  // The test clears exhausted itself, so the later check only shows that a successful allocation
  // leaves the flag unset.
  g.dibmaneger.exhausted = false;
  releaseSurface(g, s[7]);
  // 1 × 1 × 3 pads to a 4-byte row, so it fits the 4-byte block freed from s[7].
  EXPECT_TRUE(poolAllocate(g, extra, 1, 1, 3));
  EXPECT_FALSE(g.dibmaneger.exhausted);
}

TEST_F(PoolTest, ReleaseDropsTheSpanIndexOfTheBlock) {
  Surface s;
  ASSERT_TRUE(poolAllocate(g, s, 4, 4, 4));
  // Gives the pixels known contents before the span index is built from them.
  clearSurface(s);
  ASSERT_TRUE(buildSpanIndex(g, s));
  EXPECT_NE(findSpanIndex(g, s), nullptr);
  // The copy keeps the pixel pointer, because releaseSurface empties s; lookup through the copy
  // shows the index for that block was dropped.
  Surface copy = s;
  releaseSurface(g, s);
  EXPECT_EQ(findSpanIndex(g, copy), nullptr);
}

// --- picture cache ---------------------------------------------------------------------------

struct CacheTest : PoolTest {
  void store(int32_t kind, int32_t number, uint8_t fill, int32_t w = 4, int32_t h = 4) {
    // The source is not a pool surface, so the pool holds only what the cache keeps.
    std::vector<uint8_t> pixels(surfaceBytes(w, h, 3), fill);
    // The entry must hold pool pixels of its own, since later tests read them after the local
    // vector is gone.
    cacheStore(g, kind, number, Surface{pixels.data(), w, h, 3});
  }
  // Position 0 holds the newest entry.
  int32_t numberAt(int i) { return g.pictureCache.entries[i].number; }
  void TearDown() override {
    cacheClear(g);
    freePool(g);
  }
};

TEST_F(CacheTest, NewestFirstAndLookupMovesToTheFront) {
  store(1, 10, 0x10);
  store(1, 11, 0x11);
  store(2, 10, 0x20);
  // After three stores the order is (2,10), (1,11), (1,10); the same number under two kinds gives
  // two entries.
  EXPECT_EQ(numberAt(0), 10);
  EXPECT_EQ(g.pictureCache.entries[0].kind, 2);
  EXPECT_EQ(numberAt(1), 11);
  Surface dest;
  // Lookup copies into dest, a pool surface the test releases at the end, and moves (1,10) to the
  // front ahead of (2,10) and (1,11).
  ASSERT_TRUE(cacheLookup(g, 1, 10, dest));
  EXPECT_EQ(dest.pixels[0], 0x10);
  EXPECT_EQ(g.pictureCache.entries[0].kind, 1);
  EXPECT_EQ(numberAt(0), 10);
  EXPECT_EQ(numberAt(1), 10);  // kind 2
  EXPECT_EQ(numberAt(2), 11);
  EXPECT_FALSE(cacheLookup(g, 1, 99, dest));
  releaseSurface(g, dest);
}

TEST_F(CacheTest, StoringIntoAFullCacheDropsTheOldest) {
  // Numbers 0 to kPictureCacheSize − 1 fill the cache, leaving number 0 as the oldest, at the last
  // position.
  for (int n = 0; n < kPictureCacheSize; ++n) store(1, n, static_cast<uint8_t>(n));
  EXPECT_EQ(numberAt(kPictureCacheSize - 1), 0);
  // The extra store drops number 0 and shifts the rest down, so number 1 becomes the last and 0
  // can no longer be found.
  store(1, 100, 1);
  EXPECT_EQ(numberAt(0), 100);
  EXPECT_EQ(numberAt(kPictureCacheSize - 1), 1);
  Surface dest;
  EXPECT_FALSE(cacheLookup(g, 1, 0, dest));
}

TEST_F(CacheTest, LookupWithoutRoomHandsOverTheCachedBlock) {
  store(1, 5, 0x55, 800, 600);
  // Fill the budget so that no copy can be made.
  Surface filler;
  // 1,440,000 cached plus the 19,000,000-byte filler is 20,440,000. A 1,440,000-byte copy would
  // reach 21,880,000, past the budget, so lookup must hand dest the cached block itself.
  ASSERT_TRUE(poolAllocate(g, filler, 19000000, 1, 1));
  uint8_t* cachedBlock = g.pictureCache.entries[0].surface.pixels;
  Surface dest;
  ASSERT_TRUE(cacheLookup(g, 1, 5, dest));
  EXPECT_EQ(dest.pixels, cachedBlock);
  EXPECT_EQ(dest.pixels[0], 0x55);
  // The entry is left with an empty surface, so a second lookup of the same key fails.
  EXPECT_TRUE(g.pictureCache.entries[0].surface.empty());
  Surface again;
  EXPECT_FALSE(cacheLookup(g, 1, 5, again));
  releaseSurface(g, dest);
  releaseSurface(g, filler);
}

TEST_F(CacheTest, AllocationEvictsTheOldestFittingCacheEntryBeforeMakingABlock) {
  // 100 × 100 × 3 rows are 300 bytes, so 30,000 in all; 10 × 10 × 3 rows pad 30 to 32, giving 320.
  store(1, 1, 1, 100, 100);  // 30,000 bytes
  store(1, 2, 2, 100, 100);
  store(1, 3, 3, 10, 10);  // 320 bytes: too small to serve the request below
  // Entries run newest first, so entries[2] is number 1, the oldest entry with a block that fits
  // 30,000.
  uint8_t* oldest = g.pictureCache.entries[2].surface.pixels;
  size_t before = poolBytes(g);
  Surface s;
  ASSERT_TRUE(poolAllocate(g, s, 100, 100, 3));
  EXPECT_EQ(s.pixels, oldest);
  // The evicted entry's block serves the request, so no new block is made and poolBytes is
  // unchanged.
  EXPECT_EQ(poolBytes(g), before);
  EXPECT_EQ(numberAt(0), 3);
  EXPECT_EQ(numberAt(1), 2);
  // Number 1 keeps its slot behind 3 and 2 but loses its surface.
  EXPECT_TRUE(g.pictureCache.entries[2].surface.empty());
  // No remaining cached block reaches 1,000,000 bytes, so nothing is evicted.
  EXPECT_FALSE(cacheEvictFitting(g, 1000000));
  releaseSurface(g, s);
}

}  // namespace
}  // namespace pendrelo
