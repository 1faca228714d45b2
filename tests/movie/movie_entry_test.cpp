// The movie entry's first bytes: the prefix, then an MPEG-1 pack header, or the fault.
#include "movie/movie_entry.h"

#include <gtest/gtest.h>

#include <vector>

namespace pendrelo {
namespace {

TEST(MovieEntry, TheHeadTellsAMovieFromDamage) {
  const std::vector<uint8_t> mpeg1 = {1, 2, 3, 4, 5, 6, 0, 0, 1, 0xBA, 0x21};
  std::vector<uint8_t> mpeg2 = mpeg1;
  mpeg2[10] = 0x44;
  std::vector<uint8_t> shifted = mpeg1;
  shifted.erase(shifted.begin());  // a prefix one byte short
  struct Case {
    std::vector<uint8_t> head;
    uint64_t size;
    MovieEntryFault fault;
  } cases[] = {
      {mpeg1, 5000, MovieEntryFault::None},
      {mpeg1, 6, MovieEntryFault::NoData},
      {mpeg2, 5000, MovieEntryFault::NotMpeg1},
      {shifted, 5000, MovieEntryFault::NotSystem},
      {{1, 2, 3, 4, 5, 6, 0, 0, 1}, 9, MovieEntryFault::NotSystem},  // cut inside the code
  };
  for (const Case& c : cases)
    EXPECT_EQ(movieEntryFault(c.head, c.size), c.fault) << describeMovieEntryFault(c.fault);
}

}  // namespace
}  // namespace pendrelo
