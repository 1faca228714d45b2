// Sound output of the SDL host: an SDL audio device at 44.1 kHz 16-bit stereo whose callback
// mixes the eight rings, or — when no output exists (no sound card, Xvfb, CI) — a silent
// device whose cursors follow the wall clock, so the game keeps its timing without sound.
#include <cstdio>

#include "host/sdl/sdl_host_impl.h"

namespace pendrelo::host::sdl {
namespace {

constexpr uint32_t kServicePeriodMs = 100;
constexpr Uint16 kCallbackFrames = 1024;

}  // namespace

void SdlHost::audioCallback(void* self, Uint8* stream, int length) {
  auto* host = static_cast<SdlHost*>(self);
  host->rings_.mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / 4);
}

bool SdlHost::openAudio() {
  if (audioOpen_) return true;
  for (int s = 0; s < kAudioSlots; ++s) {
    rings_.stop(s);
    rings_.setPosition(s, 0);
  }
  audioDevice_ = 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = kCallbackFrames;
    want.callback = &SdlHost::audioCallback;
    want.userdata = this;
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (audioDevice_ == 0) {
    std::fprintf(stderr, "pendrelo: no sound output (%s); the game plays without sound\n",
                 SDL_GetError());
  } else {
    SDL_PauseAudioDevice(audioDevice_, 0);
  }
  silentMixedMs_ = SDL_GetTicks();
  audioOpen_ = true;
  return true;
}

void SdlHost::closeAudio() {
  if (!audioOpen_) return;
  {
    std::lock_guard<std::mutex> guard(serviceLock_);
    serviceStop_ = true;
  }
  serviceWake_.notify_all();
  if (service_.joinable()) service_.join();
  servicePass_ = nullptr;
  if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);
  audioDevice_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioOpen_ = false;
}

void SdlHost::startAudioService(std::function<void()> pass) {
  if (service_.joinable()) return;
  servicePass_ = std::move(pass);
  serviceStop_ = false;
  service_ = std::thread([this] { serviceLoop(); });
}

void SdlHost::serviceLoop() {
  std::unique_lock<std::mutex> guard(serviceLock_);
  for (;;) {
    if (serviceWake_.wait_for(guard, std::chrono::milliseconds(kServicePeriodMs),
                              [this] { return serviceStop_; }))
      return;
    if (audioDevice_ == 0) {
      // The silent device: move the cursors by the time that has passed, as a card would.
      uint32_t now = SDL_GetTicks();
      uint32_t frames = static_cast<uint32_t>(uint64_t{now - silentMixedMs_} * kAudioRate / 1000);
      silentMixedMs_ += static_cast<uint32_t>(uint64_t{frames} * 1000 / kAudioRate);
      rings_.mix(nullptr, frames);
    }
    guard.unlock();
    servicePass_();
    wakeMainThread();
    guard.lock();
  }
}

}  // namespace pendrelo::host::sdl
