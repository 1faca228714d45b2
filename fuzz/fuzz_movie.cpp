// Movie entries: 6 skipped bytes, then what should be an MPEG-1 system stream. Any input is
// refused or demuxed and decoded through the movie byte source's windows for a bounded stretch
// of movie time — seeking into it too — without reading outside the entry, crashing or hanging.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "host/audio_rings.h"
#include "host/movie_player.h"
#include "movie/mem_stream.h"
#include "movie/movie.h"

using namespace pendrelo;

namespace {

// Some bytes before the entry, so a read that strays out of it shows.
constexpr size_t kLeadBytes = 23;
constexpr uint64_t kMovieMs = 3000;
constexpr uint64_t kStepMs = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size <= static_cast<size_t>(kMoviePrefixBytes)) return 0;
  const std::string path = fuzz::scratchFolder() + "/mall00.dat";
  std::string bytes(kLeadBytes, '\x5a');
  bytes.append(reinterpret_cast<const char*>(data), size);
  fuzz::writeScratchFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());

  auto stream = CMemStream::create(File::open(path, false), kLeadBytes + kMoviePrefixBytes,
                                   size - kMoviePrefixBytes);
  if (!stream) return 0;
  // One set of rings for the run (a new one zeroes megabytes); only the movie's queue is used,
  // emptied as the input ends so what it queued is given back within it.
  static host::AudioRings rings;
  struct EmptyQueue {
    ~EmptyQueue() {
      rings.moviePlay(false);
      rings.movieClear();
    }
  } emptyQueue;
  host::MoviePlayer player;
  if (!player.open(stream.get(), std::string())) return 0;
  rings.moviePlay(true);
  int16_t mixed[2 * 1764];
  for (uint64_t ms = 0; ms < kMovieMs && !player.ended(ms) && !player.failed(); ms += kStepMs) {
    player.advance(ms, rings);
    rings.mix(mixed, 1764);
    player.takePictureChanged();
  }
  // Back to the middle, as a restored save does.
  if (player.seek(kMovieMs / 2)) player.advance(kMovieMs / 2 + kStepMs, rings);
  return 0;
}
