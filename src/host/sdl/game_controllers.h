// The game controllers the SDL host listens to: every controller SDL recognises is opened when
// it appears (those present at start arrive as "added" events too) and closed when it goes, so
// a pad can be plugged in or pulled out at any time. Its buttons become messages through
// host/pad_buttons.h (event_translator.cpp).
#pragma once
#include <SDL.h>

#include <map>
#include <memory>

#include "host/pad_buttons.h"

namespace pendrelo::host::sdl {

class GameControllers {
 public:
  // Starts SDL's controller support; without it (no joystick subsystem) nothing is heard.
  GameControllers();
  ~GameControllers();
  GameControllers(const GameControllers&) = delete;
  GameControllers& operator=(const GameControllers&) = delete;

  // Opens or closes a controller on SDL's device events; other events are left alone.
  void deviceEvent(const SDL_Event& event);
  size_t openCount() const { return open_.size(); }

 private:
  struct Closer {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
  };
  bool started_ = false;
  std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, Closer>> open_;
};

// The pad button of an SDL controller button; false for buttons the engine has no use for.
bool padButtonOf(uint8_t sdlButton, PadButton& out);

}  // namespace pendrelo::host::sdl
