/*
 * Checks the first bytes of a movie archive entry for the expected layout: a prefix, then an
 * MPEG-1 pack header. describeMovieEntryFault turns the verdict into text for a report.
 */
#include "movie/movie_entry.h"

#include <algorithm>

namespace pendrelo {
namespace {

constexpr uint8_t kPackStartCode[4] = {0x00, 0x00, 0x01, 0xBA};
// An MPEG-1 pack header carries 0010 in the top bits of the byte after its start code
// (MPEG-2: 01).
constexpr uint8_t kMpeg1PackMask = 0xF0, kMpeg1PackBits = 0x20;

}  // namespace

MovieEntryFault movieEntryFault(std::span<const uint8_t> head, uint64_t entrySize) {
  if (entrySize <= kMovieEntryPrefixBytes) return MovieEntryFault::NoData;
  // A head shorter than kMovieEntryHeadBytes counts as NotSystem, because the pack start code
  // cannot be seen.
  if (head.size() < kMovieEntryHeadBytes ||
      !std::equal(kPackStartCode, kPackStartCode + 4, head.begin() + kMovieEntryPrefixBytes))
    return MovieEntryFault::NotSystem;
  // The byte after the start code, e.g. 0x21 & 0xF0 = 0x20 passes; 0x44 gives 0x40, NotMpeg1.
  if ((head[kMovieEntryPrefixBytes + 4] & kMpeg1PackMask) != kMpeg1PackBits)
    return MovieEntryFault::NotMpeg1;
  return MovieEntryFault::None;
}

const char* describeMovieEntryFault(MovieEntryFault fault) {
  switch (fault) {
    case MovieEntryFault::None:
      return "a movie";
    case MovieEntryFault::NoData:
      return "no data after its prefix";
    case MovieEntryFault::NotSystem:
      return "no MPEG system stream after the 6-byte prefix";
    case MovieEntryFault::NotMpeg1:
      return "an MPEG system stream, but not MPEG-1";
  }
  return "?";
}

}  // namespace pendrelo
