// Turns SDL events into the engine's window messages, in the order a window would receive
// them: losing the focus gives AppDeactivate, Deactivate, KillFocus; regaining it AppActivate,
// Activate; a restore from the task bar QueryOpen, then SizeRestored.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/message.h"
#include "host/sdl/viewport.h"

namespace pendrelo::host::sdl {

struct Translation {
  std::vector<Message> messages;
  bool exposed = false;  // the window lost its contents: the whole picture must be painted
};

class EventTranslator {
 public:
  // Appends the messages for one event (none for events the engine does not hear about).
  void translate(const SDL_Event& event, const Viewport& view, uint32_t now, Translation& out);

 private:
  void windowEvent(const SDL_WindowEvent& event, uint32_t now, Translation& out);
  // A controller button as the key or mouse button it stands for (host/pad_buttons.h).
  void padEvent(const SDL_ControllerButtonEvent& event, uint32_t now, Translation& out);
  bool minimised_ = false;
  int32_t lastX_ = 0, lastY_ = 0;  // the pointer's last place in the picture
};

// The message of a key event; false for keys without a virtual-key number. Keys pressed with
// Alt held, Alt itself and F10 are system keys, as on the platform the engine was made for.
bool keyMessage(const SDL_KeyboardEvent& event, uint32_t now, Message& out);

}  // namespace pendrelo::host::sdl
