// Movies in the SDL host: decoded on the main thread as it pumps and sleeps, paced by the
// sound the audio device has played, and shown as a layer over the game's picture.
#include "host/sdl/sdl_host_impl.h"

namespace pendrelo::host::sdl {

bool SdlHost::movieOpen(MovieByteSource* source, const std::string& path) {
  if (!movie_.open(source, path)) return false;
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
  if (wasShown) render();  // the game's picture again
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
  const std::vector<uint8_t>& bgr = movie_.picture();
  for (size_t i = 0; i < movieCanvas_.pixels.size(); ++i)
    movieCanvas_.pixels[i] = rgb(bgr[i * 3 + 2], bgr[i * 3 + 1], bgr[i * 3]);
  showCanvas(movieCanvas_, Rect{0, 0, kPictureWidth, kPictureHeight});
}

}  // namespace pendrelo::host::sdl
