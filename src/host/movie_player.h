// One movie, shared by both hosts: an MPEG-1 system stream read through the engine's byte source
// (or from a file), its pictures scaled into the 800 x 600 picture (letterboxed, aspect kept) as
// B,G,R top row first, its sound resampled to 44.1 kHz 16-bit stereo and queued into the audio
// rings' movie queue. The player keeps no clock of its own: the host tells it how far the movie
// has got, so a headless run decodes on the virtual clock and gives the same pictures every
// time. The decoding itself (FFmpeg) lives in the movie decoder module, which a decoder process
// started for each movie loads (or in this process when its code is linked in); when that
// cannot be had every open fails, after one line on stderr, and the game goes on. Nothing of
// the decoding stays once the movie closes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/audio_rings.h"
#include "host/host.h"
#include "host/movie_decoder_abi.h"
#include "host/movie_decoding.h"

namespace pendrelo::host {

class MoviePlayer {
 public:
  MoviePlayer();
  ~MoviePlayer();
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  // From the source when it is not null, else from the file. False (with one line on stderr)
  // when the data are no MPEG system stream with a picture this player can show, or when the
  // decoder module cannot be loaded.
  bool open(MovieByteSource* source, const std::string& path);
  void close();
  // Skips everything before ms (the stream is searched, then decoded up to there).
  bool seek(uint64_t ms);
  // Decodes what is due up to movie time ms, and the sound a little ahead into `sound`.
  void advance(uint64_t ms, AudioRings& sound);
  // No picture or sound is left to decode and the last picture's time has passed.
  bool ended(uint64_t ms) const;
  // A stream that broke off mid-way (the rest is lost; the movie ends as on an error).
  bool failed() const;
  bool hasSound() const;
  // The data of the sound ran out (the queue may still be playing).
  bool soundDecoded() const;
  // The movie time of the sound playing now, with queuedFrames still waiting; -1 before any.
  int64_t soundClockMs(uint32_t queuedFrames) const;
  // Takes whether the picture changed since the last call.
  bool takePictureChanged();
  // The picture shown now (empty while no movie is open).
  const std::vector<uint8_t>& picture() const;

 private:
  std::unique_ptr<MovieDecoding> open(MovieByteSource* source, const std::string& path,
                                      const PendreloMovieTarget& target);
  std::vector<uint8_t> picture_;
  std::unique_ptr<MovieDecoding> movie_;
};

}  // namespace pendrelo::host
