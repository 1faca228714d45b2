#include "host/movie_player.h"

#include <algorithm>
#include <cstdio>

#include "host/engine_module.h"

// Defined when the decoder's code is linked into the program itself (the tests, the fuzzers and
// the benchmarks); the shipped engine leaves it out and loads the module instead.
extern "C" __attribute__((weak)) const PendreloMovieDecoder* pendrelo_movie_decoder(uint32_t abi);

namespace pendrelo::host {
namespace {

uint64_t sourceSize(void* source) {
  return static_cast<MovieByteSource*>(source)->size();
}
int sourceSetPointer(void* source, uint64_t position) {
  return static_cast<MovieByteSource*>(source)->setPointer(position) ? 1 : 0;
}
uint32_t sourceRead(void* source, uint8_t* destination, uint32_t count) {
  return static_cast<MovieByteSource*>(source)->read(destination, count);
}
void pushSound(void* rings, const int16_t* frames, uint32_t count) {
  static_cast<AudioRings*>(rings)->moviePush(frames, count);
}

const PendreloMovieDecoder* loadDecoder() {
  if (pendrelo_movie_decoder != nullptr) return pendrelo_movie_decoder(PENDRELO_MOVIE_DECODER_ABI);
  std::string why;
  const auto* decoder = moduleTable<PendreloMovieDecoder>(
      PENDRELO_MOVIE_DECODER_FILE, PENDRELO_MOVIE_DECODER_ENTRY, PENDRELO_MOVIE_DECODER_ABI, why);
  if (decoder == nullptr) std::fprintf(stderr, "pendrelo: movies cannot play: %s\n", why.c_str());
  return decoder;
}

}  // namespace

const PendreloMovieDecoder* movieDecoder() {
  static const PendreloMovieDecoder* const decoder = loadDecoder();
  return decoder;
}

MoviePlayer::MoviePlayer() = default;
MoviePlayer::~MoviePlayer() = default;

bool MoviePlayer::open(MovieByteSource* source, const std::string& path) {
  close();
  decoder_ = movieDecoder();
  if (decoder_ == nullptr) return false;
  // Made by the first movie: most runs never show one.
  picture_.resize(size_t{kPictureWidth} * kPictureHeight * 3);
  const PendreloMovieInput input{source, &sourceSize, &sourceSetPointer, &sourceRead};
  const PendreloMovieTarget target{picture_.data(), kPictureWidth, kPictureHeight, kAudioRate};
  movie_ = std::unique_ptr<PendreloMovie, MovieCloser>(
      decoder_->open(source ? &input : nullptr, path.c_str(), &target), MovieCloser{decoder_});
  if (!movie_) {
    std::fprintf(stderr, "pendrelo: the movie %s is no MPEG-1 system stream that can be played\n",
                 source ? "entry" : path.c_str());
    return false;
  }
  return true;
}

void MoviePlayer::close() {
  movie_.reset();
  std::fill(picture_.begin(), picture_.end(), uint8_t{0});
}

bool MoviePlayer::seek(uint64_t ms) {
  return movie_ && decoder_->seek(movie_.get(), ms) != 0;
}

void MoviePlayer::advance(uint64_t ms, AudioRings& sound) {
  if (movie_) decoder_->advance(movie_.get(), ms, &pushSound, &sound);
}

bool MoviePlayer::ended(uint64_t ms) const {
  return !movie_ || decoder_->ended(movie_.get(), ms) != 0;
}

bool MoviePlayer::failed() const {
  return movie_ && decoder_->failed(movie_.get()) != 0;
}

bool MoviePlayer::hasSound() const {
  return movie_ && decoder_->hasSound(movie_.get()) != 0;
}

bool MoviePlayer::soundDecoded() const {
  return !movie_ || decoder_->soundDecoded(movie_.get()) != 0;
}

int64_t MoviePlayer::soundClockMs(uint32_t queuedFrames) const {
  return movie_ ? decoder_->soundClockMs(movie_.get(), queuedFrames) : -1;
}

bool MoviePlayer::takePictureChanged() {
  return movie_ && decoder_->takePictureChanged(movie_.get()) != 0;
}

const std::vector<uint8_t>& MoviePlayer::picture() const {
  return picture_;
}

}  // namespace pendrelo::host
