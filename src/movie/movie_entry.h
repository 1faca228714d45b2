// The layout of a movie entry in a movie archive: a 6-byte prefix the player skips, then an
// MPEG-1 system stream, which opens with a pack header. This reads only the entry's first
// bytes, so an installation check can tell a movie entry from damage without decoding it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace pendrelo {

constexpr size_t kMovieEntryPrefixBytes = 6;
// What movieEntryFault needs to see: the prefix, the pack start code and the byte after it.
constexpr size_t kMovieEntryHeadBytes = kMovieEntryPrefixBytes + 5;

enum class MovieEntryFault {
  None,
  NoData,     // nothing after the prefix
  NotSystem,  // no MPEG pack start code after the prefix
  NotMpeg1,   // a pack header, but of an MPEG-2 program stream
};

// head: the entry's first bytes (at least kMovieEntryHeadBytes when the entry has that many).
MovieEntryFault movieEntryFault(std::span<const uint8_t> head, uint64_t entrySize);
const char* describeMovieEntryFault(MovieEntryFault fault);

}  // namespace pendrelo
