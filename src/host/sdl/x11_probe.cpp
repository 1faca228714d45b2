/*
 * Asks SDL for the window's X display and calls it virtual when the display offers neither DRI3
 * nor DRI2.
 */
#include "host/sdl/x11_probe.h"

#include <SDL_syswm.h>

#include <initializer_list>

namespace pendrelo::host::sdl {

bool onVirtualXServer(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL fills the info only after its version field is set.
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  int opcode = 0, event = 0, error = 0;
  for (const char* extension : {"DRI3", "DRI2"}) {
    if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return false;
  }
  return true;
#else
  (void)window;
  return false;
#endif
}

}  // namespace pendrelo::host::sdl
