/*
 * Turns each SDL event into zero or more engine Messages stamped with the caller's time. translate
 * dispatches by event type: pointer positions go through the viewport into picture coordinates,
 * window events through windowEvent, and controller buttons through padMessage. Two pieces of
 * state last between calls. One is whether the window is minimised, which decides whether a
 * restore also sends QueryOpen. The other is the last pointer position from motion events, where a
 * pad's right click lands.
 */
#include "host/sdl/event_translator.h"

#include "host/sdl/game_controllers.h"
#include "host/sdl/key_map.h"

namespace pendrelo::host::sdl {
namespace {

// One wheel notch becomes 120 in the message's code, so two notches give 240.
constexpr int32_t kWheelNotch = 120;

Message make(MsgKind kind, uint32_t now) {
  Message m;
  m.kind = kind;
  m.time = now;
  return m;
}

Message pointer(MsgKind kind, const Viewport& view, int x, int y, uint32_t now) {
  Message m = make(kind, now);
  m.x = toPictureX(view, x);
  m.y = toPictureY(view, y);
  return m;
}

// Only the left and right buttons give messages; middle and extra buttons return false and are
// dropped.
bool buttonMessage(const SDL_MouseButtonEvent& event, const Viewport& view, uint32_t now,
                   Message& out) {
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  MsgKind kind;
  if (event.button == SDL_BUTTON_LEFT) {
    kind = down ? MsgKind::LButtonDown : MsgKind::LButtonUp;
  } else if (event.button == SDL_BUTTON_RIGHT) {
    kind = down ? MsgKind::RButtonDown : MsgKind::RButtonUp;
  } else {
    return false;
  }
  out = pointer(kind, view, event.x, event.y, now);
  return true;
}

bool wheelMessage(const SDL_MouseWheelEvent& event, const Viewport& view, uint32_t now,
                  Message& out) {
  // A flipped direction has its sign turned back, so y = -1 flipped gives one notch and code 120.
  int notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
  if (notches == 0) return false;  // sideways scrolling means nothing to the engine
  out = pointer(MsgKind::MouseWheel, view, event.mouseX, event.mouseY, now);
  out.code = notches * kWheelNotch;
  return true;
}

}  // namespace

bool keyMessage(const SDL_KeyboardEvent& event, uint32_t now, Message& out) {
  int32_t key = virtualKey(event.keysym);
  if (key == 0) return false;
  const bool down = event.type == SDL_KEYDOWN;
  const bool system = (event.keysym.mod & KMOD_ALT) != 0 || key == vk::kMenu || key == vk::kF10;
  MsgKind kind = down ? (system ? MsgKind::SysKeyDown : MsgKind::KeyDown)
                      : (system ? MsgKind::SysKeyUp : MsgKind::KeyUp);
  out = make(kind, now);
  out.code = key;
  // param is 1 only for auto-repeated key-downs; first presses and releases give 0.
  out.param = (down && event.repeat != 0) ? 1 : 0;
  return true;
}

void EventTranslator::windowEvent(const SDL_WindowEvent& event, uint32_t now, Translation& out) {
  auto emit = [&](MsgKind kind) { out.messages.push_back(make(kind, now)); };
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      emit(MsgKind::Close);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      emit(MsgKind::AppActivate);
      emit(MsgKind::Activate);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      emit(MsgKind::AppDeactivate);
      emit(MsgKind::Deactivate);
      emit(MsgKind::KillFocus);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // Remembered so that the next RESTORED can tell a return from the task bar apart from an
      // un-maximise.
      minimised_ = true;
      emit(MsgKind::SizeMinimised);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      emit(MsgKind::SizeMaximised);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      // QueryOpen is sent only when restoring from a minimise, and any restore clears the flag.
      if (minimised_) emit(MsgKind::QueryOpen);
      minimised_ = false;
      emit(MsgKind::SizeRestored);
      break;
    case SDL_WINDOWEVENT_MOVED: {
      Message m = make(MsgKind::Move, now);
      m.x = event.data1;
      m.y = event.data2;
      out.messages.push_back(m);
      break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
      // Sends no message; the caller is left to repaint the whole picture.
      out.exposed = true;
      break;
    default:
      break;
  }
}

void EventTranslator::padEvent(const SDL_ControllerButtonEvent& event, uint32_t now,
                               Translation& out) {
  PadButton button;
  // Buttons that padButtonOf rejects, such as stick clicks, give nothing.
  if (!padButtonOf(event.button, button)) return;
  // Controller events carry no position, so B's right click uses the last motion position, or (0,
  // 0) before any motion.
  Message m = padMessage(button, event.type == SDL_CONTROLLERBUTTONDOWN, lastX_, lastY_);
  m.time = now;
  out.messages.push_back(m);
}

void EventTranslator::translate(const SDL_Event& event, const Viewport& view, uint32_t now,
                                Translation& out) {
  Message m;
  switch (event.type) {
    case SDL_QUIT:
      out.messages.push_back(make(MsgKind::Close, now));
      break;
    case SDL_WINDOWEVENT:
      windowEvent(event.window, now, out);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (keyMessage(event.key, now, m)) out.messages.push_back(m);
      break;
    case SDL_MOUSEMOTION:
      m = pointer(MsgKind::MouseMove, view, event.motion.x, event.motion.y, now);
      // The window's top line is the screen's in full screen: the menu strip's trigger.
      m.param = event.motion.y <= 0 ? 1 : 0;
      out.messages.push_back(m);
      // Only motion updates the stored position; mouse buttons and the wheel leave it alone.
      lastX_ = m.x;
      lastY_ = m.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (buttonMessage(event.button, view, now, m)) out.messages.push_back(m);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      padEvent(event.cbutton, now, out);
      break;
    case SDL_MOUSEWHEEL:
      if (wheelMessage(event.wheel, view, now, m)) out.messages.push_back(m);
      break;
    default:
      break;
  }
}

}  // namespace pendrelo::host::sdl
