// The movie decoder module's exported face: the C table over FfmpegMovie.
#include <memory>

#include "host/modules/ffmpeg_movie.h"

using pendrelo::movie_module::FfmpegMovie;

// The opaque handle behind the C table. It owns its FfmpegMovie, so deleting the handle also frees
// the movie's streams, decoders, scaler and resampler.
struct PendreloMovie {
  std::unique_ptr<FfmpegMovie> movie;
};

namespace {

PendreloMovie* openMovie(const PendreloMovieInput* input, const char* path,
                         const PendreloMovieTarget* target) {
  // The target is checked before anything is allocated. Pictures are scaled into width by height,
  // and sound is resampled to soundRate and divided by it. So a null picture, or a side or rate of
  // zero or less, gives null.
  if (target == nullptr || target->picture == nullptr || target->width <= 0 ||
      target->height <= 0 || target->soundRate <= 0)
    return nullptr;
  // A null path becomes empty. The path is read only when input is null.
  std::unique_ptr<FfmpegMovie> movie =
      FfmpegMovie::open(input, path != nullptr ? path : "", *target);
  if (!movie) return nullptr;
  // Owned by the caller's handle from here until closeMovie.
  return std::make_unique<PendreloMovie>(PendreloMovie{std::move(movie)}).release();
}

// Adopting the handle into a unique_ptr deletes it and its movie at the end of the scope. A null
// handle deletes nothing.
void closeMovie(PendreloMovie* m) {
  std::unique_ptr<PendreloMovie> owned(m);
}
// This wrapper and the ones below expect a handle from openMovie that has not been closed. Each
// turns a bool into 1 or 0, or passes an int64_t straight through.
int seekMovie(PendreloMovie* m, uint64_t ms) {
  return m->movie->seek(ms) ? 1 : 0;
}
void advanceMovie(PendreloMovie* m, uint64_t ms, PendreloSoundSink sink, void* context) {
  m->movie->advance(ms, sink, context);
}
int movieEnded(const PendreloMovie* m, uint64_t ms) {
  return m->movie->ended(ms) ? 1 : 0;
}
int movieFailed(const PendreloMovie* m) {
  return m->movie->failed() ? 1 : 0;
}
int movieHasSound(const PendreloMovie* m) {
  return m->movie->hasSound() ? 1 : 0;
}
int movieSoundDecoded(const PendreloMovie* m) {
  return m->movie->soundDecoded() ? 1 : 0;
}
int64_t movieSoundClockMs(const PendreloMovie* m, uint32_t queuedFrames) {
  return m->movie->soundClockMs(queuedFrames);
}
int movieTakePictureChanged(PendreloMovie* m) {
  return m->movie->takePictureChanged() ? 1 : 0;
}
int64_t movieQuietUntilMs(const PendreloMovie* m) {
  return m->movie->quietUntilMs();
}
int64_t movieEndsAtMs(const PendreloMovie* m) {
  return m->movie->endsAtMs();
}
int64_t movieSoundEndFrames(const PendreloMovie* m) {
  return m->movie->soundEndFrames();
}

// The entries must stay in the order of PendreloMovieDecoder's fields. structSize lets the loader
// compare layouts.
constexpr PendreloMovieDecoder kDecoder{PENDRELO_MOVIE_DECODER_ABI,
                                        sizeof(PendreloMovieDecoder),
                                        openMovie,
                                        closeMovie,
                                        seekMovie,
                                        advanceMovie,
                                        movieEnded,
                                        movieFailed,
                                        movieHasSound,
                                        movieSoundDecoded,
                                        movieSoundClockMs,
                                        movieTakePictureChanged,
                                        movieQuietUntilMs,
                                        movieEndsAtMs,
                                        movieSoundEndFrames};

}  // namespace

// The only export. A caller built for any other abi gets null.
extern "C" __attribute__((visibility("default"))) const PendreloMovieDecoder*
pendrelo_movie_decoder(uint32_t abi) {
  return abi == PENDRELO_MOVIE_DECODER_ABI ? &kDecoder : nullptr;
}
