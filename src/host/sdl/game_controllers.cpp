/*
 * Keeps one open SDL handle per connected controller, keyed by joystick instance ID. The Closer
 * deleter closes a handle whenever its entry is erased, replaced or destroyed.
 */
#include "host/sdl/game_controllers.h"

#include <cstdio>

namespace pendrelo::host::sdl {

GameControllers::GameControllers() {
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

GameControllers::~GameControllers() {
  // The handles are closed while the subsystem still runs, before it is quit. It is quit only if
  // it was started.
  open_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GameControllers::deviceEvent(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    // The "added" event's which is a device index, but the "removed" event's which is an instance
    // ID. The key is therefore the handle's instance ID, so that removal finds it.
    SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which);
    if (c == nullptr) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    open_[id].reset(c);  // a second "added" for an open pad replaces its handle
    std::fprintf(stderr, "pendrelo: game controller \"%s\" connected\n",
                 SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    open_.erase(event.cdevice.which);
  }
}

// Twelve SDL buttons map one-to-one onto PadButton. Every other button returns false and leaves
// out unchanged.
bool padButtonOf(uint8_t sdlButton, PadButton& out) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      out = PadButton::A;
      break;
    case SDL_CONTROLLER_BUTTON_B:
      out = PadButton::B;
      break;
    case SDL_CONTROLLER_BUTTON_X:
      out = PadButton::X;
      break;
    case SDL_CONTROLLER_BUTTON_Y:
      out = PadButton::Y;
      break;
    case SDL_CONTROLLER_BUTTON_START:
      out = PadButton::Start;
      break;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = PadButton::Back;
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      out = PadButton::LB;
      break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      out = PadButton::RB;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = PadButton::Up;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = PadButton::Down;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = PadButton::Left;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = PadButton::Right;
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace pendrelo::host::sdl
