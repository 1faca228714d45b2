#include "host/movie_player.h"

#include <cstdio>

#include "host/engine_module.h"
#include "host/movie_decoder_process.h"

// Defined when the decoder's code is linked into the program itself (the tests, the fuzzers and
// the benchmarks); the shipped engine leaves it out and decodes in its helper process instead.
extern "C" __attribute__((weak)) const PendreloMovieDecoder* pendrelo_movie_decoder(uint32_t abi);

namespace pendrelo::host {
namespace {

void pushSound(void* rings, const int16_t* frames, uint32_t count) {
  static_cast<AudioRings*>(rings)->moviePush(frames, count);
}

// A decoder that cannot be had now cannot be had later either: said once, then every movie
// fails quietly.
bool decoderUnavailable = false;

void giveUp(const std::string& why) {
  std::fprintf(stderr, "pendrelo: movies cannot play: %s\n", why.c_str());
  decoderUnavailable = true;
}

}  // namespace

MoviePlayer::MoviePlayer() = default;
MoviePlayer::~MoviePlayer() = default;

std::unique_ptr<MovieDecoding> MoviePlayer::open(MovieByteSource* source, const std::string& path,
                                                 const PendreloMovieTarget& target) {
  if (pendrelo_movie_decoder != nullptr) {
    const PendreloMovieDecoder* linked = pendrelo_movie_decoder(PENDRELO_MOVIE_DECODER_ABI);
    return linked ? openMovieHere(*linked, source, path, target) : nullptr;
  }
  if (decoderUnavailable) return nullptr;
  const std::string folder = executableFolder();
  std::string why = "the folder of " + std::string(kMovieDecoderHelper) + " is unknown";
  auto process = folder.empty()
                     ? nullptr
                     : MovieDecoderProcess::start(folder + "/" + kMovieDecoderHelper, target, why);
  if (!process) {
    giveUp(why);
    return nullptr;
  }
  if (!process->open(source, path)) return nullptr;
  return process;
}

bool MoviePlayer::open(MovieByteSource* source, const std::string& path) {
  close();
  picture_.assign(size_t{kPictureWidth} * kPictureHeight * 3, 0);
  const PendreloMovieTarget target{picture_.data(), kPictureWidth, kPictureHeight, kAudioRate};
  movie_ = open(source, path, target);
  if (movie_) return true;
  if (!decoderUnavailable)
    std::fprintf(stderr, "pendrelo: the movie %s is no MPEG-1 system stream that can be played\n",
                 source ? "entry" : path.c_str());
  close();
  return false;
}

// Everything the movie held goes back: its decoder (with the process it ran in) and its picture.
void MoviePlayer::close() {
  movie_.reset();
  std::vector<uint8_t>().swap(picture_);
}

bool MoviePlayer::seek(uint64_t ms) {
  return movie_ && movie_->seek(ms);
}

void MoviePlayer::advance(uint64_t ms, AudioRings& sound) {
  if (movie_) movie_->advance(ms, &pushSound, &sound);
}

bool MoviePlayer::ended(uint64_t ms) const {
  return !movie_ || movie_->ended(ms);
}

bool MoviePlayer::failed() const {
  return movie_ && movie_->failed();
}

bool MoviePlayer::hasSound() const {
  return movie_ && movie_->hasSound();
}

bool MoviePlayer::soundDecoded() const {
  return !movie_ || movie_->soundDecoded();
}

int64_t MoviePlayer::soundClockMs(uint32_t queuedFrames) const {
  return movie_ ? movie_->soundClockMs(queuedFrames) : -1;
}

bool MoviePlayer::takePictureChanged() {
  return movie_ && movie_->takePictureChanged();
}

const std::vector<uint8_t>& MoviePlayer::picture() const {
  return picture_;
}

}  // namespace pendrelo::host
