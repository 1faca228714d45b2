// Messages from the host to the engine's window procedure: a portable twin of the window
// messages the engine was written against. Keys are Windows virtual-key numbers, so the
// engine's key tables read as they always did.
#pragma once
#include <cstdint>

namespace pendrelo::host {

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool empty() const { return right <= left || bottom <= top; }
};

enum class MsgKind : uint16_t {
  None,
  Close,          // the close box, Alt+F4 (WM_CLOSE)
  Destroy,        // the window is being destroyed
  Quit,           // the message loop must end (posted after Destroy)
  Move,           // x, y: new window position on the screen
  SizeMinimised,  // the window was minimised
  SizeMaximised,  // the maximise box
  SizeRestored,   // restored from minimised
  QueryOpen,      // about to be restored from minimised
  Activate,       // the main window became active
  Deactivate,     // the main window lost activation
  AppActivate,    // the application became active
  AppDeactivate,  // the application lost activation
  KillFocus,      // the main window lost the keyboard focus
  Paint,          // rect: the area to repaint
  Timer,          // code: timer id
  KeyDown,        // code: virtual key; param: 1 for auto-repeat
  KeyUp,          // code: virtual key
  SysKeyDown,     // code: virtual key with Alt held (or F10)
  SysKeyUp,       // code: virtual key
  MouseMove,      // x, y; param: 1 when the pointer is on the screen's top line (full screen)
  LButtonDown,    // x, y
  LButtonUp,      // x, y
  RButtonDown,    // x, y
  RButtonUp,      // x, y
  MouseWheel,     // code: delta in 120ths of a notch, positive away from the player
  Command,        // code: menu command
  Session,        // code: 1 connect, 2 disconnect, 7 lock, 8 unlock
  MovieNotify,    // the movie queued an event (movieNextEvent)
  User,           // code: private message number (1126, 1127, 1128); param: its argument
};

struct Message {
  MsgKind kind = MsgKind::None;
  int32_t code = 0;
  int32_t param = 0;
  int32_t x = 0, y = 0;
  Rect rect;
  uint32_t time = 0;
};

// Windows virtual-key numbers used by the engine and the input script.
namespace vk {
constexpr int32_t kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11,
                  kMenu = 0x12, kEscape = 0x1B, kSpace = 0x20, kPrior = 0x21, kNext = 0x22,
                  kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28,
                  kSnapshot = 0x2C, kNumpad0 = 0x60, kF1 = 0x70, kF4 = 0x73, kF10 = 0x79;
}  // namespace vk

}  // namespace pendrelo::host
