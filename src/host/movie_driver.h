// The movie operations both hosts offer, over one MoviePlayer: running and paused, the movie's
// clock, its sound queue in the audio rings, and its events. The host calls step()
// as its clock moves (a headless run from its virtual clock, the SDL host from real time); the
// movie's time then follows the sound it has played, or the elapsed time when it has none.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/audio_rings.h"
#include "host/host.h"
#include "host/movie_player.h"

namespace pendrelo::host {

class MovieDriver {
 public:
  explicit MovieDriver(AudioRings& rings) : rings_(rings) {}

  bool open(MovieByteSource* source, const std::string& path);
  bool seek(int64_t position);
  void run();
  void pause();
  void close();
  int64_t position() const { return open_ ? static_cast<int64_t>(movieMs_) * 10000 : 0; }
  MovieEvent nextEvent();
  // The movie's layer covers the game while a movie is open.
  bool shown() const { return open_; }

  // Moves the movie on by elapsedMs of the host's clock and decodes what is due. True when an
  // event was queued (the host then posts MovieNotify).
  bool step(uint32_t elapsedMs);
  // Takes whether the picture changed since the last call.
  bool takePictureChanged() { return open_ && player_.takePictureChanged(); }
  const std::vector<uint8_t>& picture() const { return player_.picture(); }

 private:
  AudioRings& rings_;
  MoviePlayer player_;
  bool open_ = false;
  bool running_ = false;
  bool finished_ = false;
  uint64_t movieMs_ = 0;
  std::deque<MovieEvent> events_;
};

}  // namespace pendrelo::host
