// Movies in the SDL host: decoded on the main thread as it pumps and sleeps, paced by the
// sound the audio device has played, and shown as a layer over the game's picture.
#include "host/sdl/sdl_host_impl.h"

#include <algorithm>

namespace pendrelo::host::sdl {

bool SdlHost::movieOpen(MovieByteSource* source, const std::string& path) {
  if (!movie_.open(source, path)) return false;
  if (movieCanvas_.pixels.empty()) movieCanvas_ = Canvas(kPictureWidth, kPictureHeight);
  movieTick_ = SDL_GetTicks();
  return true;
}

void SdlHost::movieRun() {
  movie_.run();
  movieTick_ = SDL_GetTicks();
}

void SdlHost::movieClose() {
  const bool wasShown = movie_.shown();
  movie_.close();
  movieCanvas_ = Canvas();  // the next movie makes its own; until then the memory goes back
  if (wasShown) render();   // the game's picture again
}

void SdlHost::stepMovie() {
  if (!movie_.shown()) return;
  const uint32_t now = SDL_GetTicks();
  const uint32_t elapsed = now - movieTick_;
  movieTick_ = now;
  if (movie_.step(elapsed)) {
    Message notify;
    notify.kind = MsgKind::MovieNotify;
    core_.post(notify);
  }
  if (!movie_.takePictureChanged()) return;
  drawMovieCanvas();
  showCanvas(movieCanvas_, Rect{0, 0, kPictureWidth, kPictureHeight});
}

// The movie's newest picture, with the part of the game's picture that shows over it.
void SdlHost::drawMovieCanvas() {
  const std::vector<uint8_t>& bgr = movie_.picture();
  for (size_t i = 0; i < movieCanvas_.pixels.size(); ++i)
    movieCanvas_.pixels[i] = rgb(bgr[i * 3 + 2], bgr[i * 3 + 1], bgr[i * 3]);
  copyOverMovie(Rect{0, 0, kPictureWidth, kPictureHeight});
}

void SdlHost::copyOverMovie(Rect rect) {
  const Rect r =
      clipTo(frame_, Rect{std::max(rect.left, overMovie_.left), std::max(rect.top, overMovie_.top),
                          std::min(rect.right, overMovie_.right),
                          std::min(rect.bottom, overMovie_.bottom)});
  for (int y = r.top; y < r.bottom; ++y)
    std::copy(frame_.row(y) + r.left, frame_.row(y) + r.right, movieCanvas_.row(y) + r.left);
}

void SdlHost::showPictureOverMovie(Rect rect) {
  overMovie_ = rect;
  if (!movie_.shown() || !window_) return;
  drawMovieCanvas();
  showCanvas(movieCanvas_, Rect{0, 0, kPictureWidth, kPictureHeight});
}

}  // namespace pendrelo::host::sdl
