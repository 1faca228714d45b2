/*
 * Plays a movie through a decoder's function table inside this process. openMovieHere wraps the
 * MovieByteSource in the table's input struct, whose three callbacks cast the context pointer back
 * to the source. It hands the opened movie to MovieHere, which forwards each MovieDecoding call to
 * the table and closes the movie when destroyed.
 */
#include "host/movie_decoding.h"

namespace pendrelo::host {
namespace {

// The context is the MovieByteSource given to openMovieHere.
uint64_t sourceSize(void* source) {
  return static_cast<MovieByteSource*>(source)->size();
}
int sourceSetPointer(void* source, uint64_t position) {
  // The table takes ints, so the bool becomes 1 or 0.
  return static_cast<MovieByteSource*>(source)->setPointer(position) ? 1 : 0;
}
uint32_t sourceRead(void* source, uint8_t* destination, uint32_t count) {
  return static_cast<MovieByteSource*>(source)->read(destination, count);
}

class MovieHere final : public MovieDecoding {
 public:
  MovieHere(const PendreloMovieDecoder& decoder, PendreloMovie* movie)
      : decoder_(decoder), movie_(movie) {}
  // The single owner of the movie; with copying deleted, it cannot be closed twice.
  ~MovieHere() override { decoder_.close(movie_); }
  MovieHere(const MovieHere&) = delete;
  MovieHere& operator=(const MovieHere&) = delete;

  bool seek(uint64_t ms) override { return decoder_.seek(movie_, ms) != 0; }
  void advance(uint64_t ms, PendreloSoundSink sink, void* sinkContext) override {
    decoder_.advance(movie_, ms, sink, sinkContext);
  }
  bool ended(uint64_t ms) override { return decoder_.ended(movie_, ms) != 0; }
  bool failed() override { return decoder_.failed(movie_) != 0; }
  bool hasSound() override { return decoder_.hasSound(movie_) != 0; }
  bool soundDecoded() override { return decoder_.soundDecoded(movie_) != 0; }
  int64_t soundClockMs(uint32_t queuedFrames) override {
    return decoder_.soundClockMs(movie_, queuedFrames);
  }
  bool takePictureChanged() override { return decoder_.takePictureChanged(movie_) != 0; }

 private:
  // Held by reference, so the table must outlive this object.
  const PendreloMovieDecoder& decoder_;
  PendreloMovie* movie_;
};

}  // namespace

std::unique_ptr<MovieDecoding> openMovieHere(const PendreloMovieDecoder& decoder,
                                             MovieByteSource* source, const std::string& path,
                                             const PendreloMovieTarget& target) {
  // Passed only when source is non-null; null makes the decoder open the file at path instead.
  const PendreloMovieInput input{source, &sourceSize, &sourceSetPointer, &sourceRead};
  PendreloMovie* movie = decoder.open(source ? &input : nullptr, path.c_str(), &target);
  // Nothing was opened, so there is nothing to wrap or close.
  if (movie == nullptr) return nullptr;
  return std::make_unique<MovieHere>(decoder, movie);
}

}  // namespace pendrelo::host
