// Kept apart from the tests: Xlib's macros (None, Status, Bool) would clash with their names.
#include "window_manager_stand_in.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <stdlib.h>

namespace pendrelo::host::sdl {
namespace {

// An X server resets itself when its last client leaves (Xvfb does unless started with
// -noreset), and a client connecting during the reset is refused or waits forever for the
// server's greeting. Every window test closes SDL's connection and the next opens one: a
// connection held for the program's life keeps the server from resetting in between.
class XServerKeeper {
 public:
  XServerKeeper() : display_(XOpenDisplay(nullptr)) {}
  ~XServerKeeper() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XServerKeeper(const XServerKeeper&) = delete;
  XServerKeeper& operator=(const XServerKeeper&) = delete;

 private:
  Display* display_;
};

const XServerKeeper keeper;

// With no session bus to be found, SDL's video start has libdbus fork and exec dbus-launch to
// start one, and wait for its answer. The process has threads by then; under the sanitizers
// (whose allocator keeps no lock across a fork) the child can hang before its exec, and the
// test waits for it forever. The window tests need no bus: libdbus is pointed at one that
// refuses at once, unless the environment names a bus of its own.
const bool noBusStarted = [] {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 0);
  return true;
}();

}  // namespace

void coverTheScreenAsAWindowManagerWould(SDL_Window* window, int w, int h) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
  Display* display = wm.info.x11.display;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (XGetGeometry(display, wm.info.x11.window, &root, &x, &y, &width, &height, &border, &depth) &&
      x == 0 && y == 0 && static_cast<int>(width) == w && static_cast<int>(height) == h) {
    return;
  }
  XMoveResizeWindow(display, wm.info.x11.window, 0, 0, static_cast<unsigned>(w),
                    static_cast<unsigned>(h));
  XSync(display, False);
}

}  // namespace pendrelo::host::sdl
