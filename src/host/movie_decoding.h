// One open movie, wherever its decoder runs: in this process when the decoder's code is linked
// in (tests, fuzzers, benchmarks), else in a decoder process of its own that ends with the movie.
// The calls mirror the decoder's table (host/movie_decoder_abi.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/host.h"
#include "host/movie_decoder_abi.h"

namespace pendrelo::host {

class MovieDecoding {
 public:
  virtual ~MovieDecoding() = default;
  virtual bool seek(uint64_t ms) = 0;
  virtual void advance(uint64_t ms, PendreloSoundSink sink, void* sinkContext) = 0;
  virtual bool ended(uint64_t ms) = 0;
  virtual bool failed() = 0;
  virtual bool hasSound() = 0;
  virtual bool soundDecoded() = 0;
  virtual int64_t soundClockMs(uint32_t queuedFrames) = 0;
  virtual bool takePictureChanged() = 0;
};

// The movie from source (or from the file at path when it is null) through decoder's table in
// this process; null when the decoder cannot open it.
std::unique_ptr<MovieDecoding> openMovieHere(const PendreloMovieDecoder& decoder,
                                             MovieByteSource* source, const std::string& path,
                                             const PendreloMovieTarget& target);

}  // namespace pendrelo::host
