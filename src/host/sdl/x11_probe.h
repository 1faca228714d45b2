// Whether the window's X server can render directly on a GPU. Xvfb and most VNC servers
// cannot: GL there runs on Mesa's software rasteriser even on a machine with a GPU.
#pragma once
#include <SDL.h>

namespace pendrelo::host::sdl {

// True when the window lives on an X server without DRI2 and DRI3; false for other window
// systems and for servers that have either.
bool onVirtualXServer(SDL_Window* window);

}  // namespace pendrelo::host::sdl
