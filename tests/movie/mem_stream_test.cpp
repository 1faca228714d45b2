// The movie byte source: its two 2 MiB windows over a file, checked byte for byte against the
// file and window by window against the refill rules.
#include <gtest/gtest.h>

#include "movie/mem_stream.h"
#include "support/archive_writer.h"

namespace pendrelo::testing {
namespace {

constexpr uint64_t kW = kMovieWindowBytes;
constexpr uint64_t kOffset = 10;  // where the movie data start in the file

// A byte that differs from its neighbours and from the bytes a window further on.
uint8_t patternAt(uint64_t p) {
  return static_cast<uint8_t>(p * 7 + (p >> 13) + (p >> 21) * 31);
}

struct StreamFile {
  TempFolder folder;
  std::string path = folder / "mall00.dat";
  uint64_t length;

  explicit StreamFile(uint64_t dataLength) : length(dataLength) {
    Bytes bytes(kOffset, 0xEE);
    for (uint64_t p = 0; p < dataLength; ++p) bytes.push_back(patternAt(p));
    writeBytes(path, bytes);
  }
  std::unique_ptr<CMemStream> open(uint64_t claimedLength = 0) const {
    return CMemStream::create(File::open(path, false), kOffset,
                              claimedLength ? claimedLength : length);
  }
};

// Reads count bytes at p and checks them against the file.
void expectRead(CMemStream& s, uint64_t p, uint32_t count, uint32_t expected) {
  ASSERT_TRUE(s.setPointer(p));
  std::vector<uint8_t> got(count);
  ASSERT_EQ(s.read(got.data(), count), expected) << "at " << p;
  for (uint32_t i = 0; i < expected; ++i) ASSERT_EQ(got[i], patternAt(p + i)) << "byte " << p + i;
  EXPECT_EQ(s.position(), p + expected);
}

void expectWindow(CMemStream& s, int k, uint64_t start, uint64_t end) {
  EXPECT_EQ(s.window(k).start, start) << "window " << k;
  EXPECT_EQ(s.window(k).end, end) << "window " << k;
}

TEST(MovieStream, ASmallMovieFitsTheFirstWindowAndTheSecondStaysEmpty) {
  StreamFile f(300000);
  auto s = f.open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->size(), 300000u);
  expectWindow(*s, 0, 0, 300000);
  EXPECT_EQ(s->window(1).end - s->window(1).start, 0u);
  expectRead(*s, 0, 300000, 300000);
  expectRead(*s, 299990, 100, 10);  // cut at the end
  expectRead(*s, 300000, 100, 0);
}

TEST(MovieStream, AReadAcrossTheFirstWindowsEndTakesTheSecondAndRefillsTheFirst) {
  StreamFile f(5 * kW + 123);
  auto s = f.open();
  ASSERT_TRUE(s);
  expectWindow(*s, 0, 0, kW);
  expectWindow(*s, 1, kW, 2 * kW);
  expectRead(*s, kW - 1, 10, 10);
  EXPECT_EQ(s->current(), 1);
  expectWindow(*s, 0, 2 * kW, 3 * kW);
  expectWindow(*s, 1, kW, 2 * kW);
}

TEST(MovieStream, ForwardReadsOfAnySizeSeeTheFileAndJumpsRefillBothWindows) {
  StreamFile f(5 * kW + 123);
  auto s = f.open();
  ASSERT_TRUE(s);
  // Sequential 64 KiB reads to the end, as a demuxer reads.
  for (uint64_t p = 0; p < f.length; p += 65536)
    expectRead(*s, p, 65536, static_cast<uint32_t>(std::min<uint64_t>(65536, f.length - p)));
  expectWindow(*s, s->current(), 5 * kW, 5 * kW + 123);
  // Back to the start: in neither window, so window 0 starts there and window 1 follows.
  expectRead(*s, 100, 1000, 1000);
  EXPECT_EQ(s->current(), 0);
  expectWindow(*s, 0, 100, 100 + kW);
  expectWindow(*s, 1, 100 + kW, 100 + 2 * kW);
  // One read larger than both windows together.
  expectRead(*s, 7, static_cast<uint32_t>(5 * kW), static_cast<uint32_t>(5 * kW));
}

TEST(MovieStream, SetPointerBeyondTheLengthFailsAndKeepsThePosition) {
  StreamFile f(1000);
  auto s = f.open();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->setPointer(400));
  EXPECT_FALSE(s->setPointer(1001));
  EXPECT_EQ(s->position(), 400u);
  EXPECT_TRUE(s->setPointer(1000));
}

TEST(MovieStream, AnEntryLongerThanItsFileIsRefused) {
  StreamFile f(1000);
  EXPECT_FALSE(f.open(5000));
  EXPECT_FALSE(CMemStream::create(File::open(f.folder / "missing.dat", false), 0, 10));
}

}  // namespace
}  // namespace pendrelo::testing
