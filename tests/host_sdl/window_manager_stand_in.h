// Only a window manager makes a window take the whole screen on a full-screen request. A
// virtual X server runs none: there the window keeps its size while SDL reports the screen's,
// and software GL draws into the window's real size. A test then does the manager's part.
#pragma once
#include <SDL.h>

namespace pendrelo::host::sdl {

// Moves and sizes the window's X window to cover (0, 0, w, h) unless it already does.
void coverTheScreenAsAWindowManagerWould(SDL_Window* window, int w, int h);

}  // namespace pendrelo::host::sdl
