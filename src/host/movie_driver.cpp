/*
 * Keeps the movie's clock and turns the player's state into queued events. open and seek clear the
 * movie's sound in the rings and decode at the starting time, so a picture is ready before run.
 * step then moves movieMs_ either to what the sound clock says has been heard or on by the host's
 * elapsed time, decodes up to it, and queues ErrorAbort or Complete. finished_ stops further steps
 * until the movie is closed or reopened.
 */
#include "host/movie_driver.h"

#include <algorithm>

namespace pendrelo::host {

bool MovieDriver::open(MovieByteSource* source, const std::string& path) {
  // Any earlier movie is closed first, and its pending events go with it.
  close();
  if (!player_.open(source, path)) return false;
  open_ = true;
  rings_.movieClear();
  // The first picture is there before the movie runs.
  player_.advance(0, rings_);
  return true;
}

bool MovieDriver::seek(int64_t position) {
  if (!open_ || position < 0) return false;
  // position is in 100 ns units, as position() gives it back; 25,000,000 becomes 2500 ms.
  const uint64_t ms = static_cast<uint64_t>(position / 10000);
  if (!player_.seek(ms)) return false;
  // Sound queued before the seek is dropped, so the clock does not follow stale audio.
  rings_.movieClear();
  movieMs_ = ms;
  player_.advance(ms, rings_);
  return true;
}

void MovieDriver::run() {
  if (!open_) return;
  running_ = true;
  rings_.moviePlay(true);
}

void MovieDriver::pause() {
  running_ = false;
  rings_.moviePlay(false);
}

void MovieDriver::close() {
  rings_.moviePlay(false);
  rings_.movieClear();
  player_.close();
  open_ = running_ = finished_ = false;
  movieMs_ = 0;
  events_.clear();
}

MovieEvent MovieDriver::nextEvent() {
  if (events_.empty()) return MovieEvent::None;
  MovieEvent event = events_.front();
  events_.pop_front();
  return event;
}

bool MovieDriver::step(uint32_t elapsedMs) {
  if (!open_ || !running_ || finished_) return false;
  // While sound plays, the pictures follow what has been heard; after it, without any, or when
  // the queue ran dry, they follow the clock.
  const uint32_t queued = rings_.movieFramesQueued();
  // With no movie the player returns -1, and so does a lost helper.
  const int64_t heard = player_.soundClockMs(queued);
  // max keeps the clock from going back when the sound clock reports less than movieMs_.
  if (player_.hasSound() && queued > 0 && heard >= 0)
    movieMs_ = std::max<uint64_t>(movieMs_, static_cast<uint64_t>(heard));
  else
    movieMs_ += elapsedMs;
  player_.advance(movieMs_, rings_);
  if (player_.failed()) {
    finished_ = true;
    events_.push_back(MovieEvent::ErrorAbort);
    return true;
  }
  // Complete waits until the queued sound has drained, so the end of the movie is still heard.
  if (player_.ended(movieMs_) && rings_.movieFramesQueued() == 0) {
    finished_ = true;
    events_.push_back(MovieEvent::Complete);
    return true;
  }
  return false;
}

}  // namespace pendrelo::host
