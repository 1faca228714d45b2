// What puts the host's picture into the window, one implementation per presentation path.
// Everything the host draws itself (the picture, the message box over it, later the menu
// bar) is composed on canvases first, so both paths show the same pixels and a new host
// drawing needs nothing from either path.
#pragma once
#include <SDL.h>

#include <memory>

#include "host/sdl/canvas.h"
#include "host/sdl/present_path.h"
#include "host/sdl/viewport.h"

namespace pendrelo::host::sdl {

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual PresentPath path() const = 0;
  // The window's drawable size in pixels.
  virtual void outputSize(int& width, int& height) = 0;
  // Shows the canvas with its top-left at view's offset, enlarged view.scale times, black
  // around it. Only rect has changed since the last call, unless the window or the canvas size
  // changed (then everything is drawn again). The canvas is the picture's size; a host drawing
  // beside the picture (the menu bar's strip stacked above it) makes it taller and moves the view.
  virtual void show(const StackedCanvas& canvas, Rect rect, const Viewport& view) = 0;
  // Reads back what the window shows, as X,R,G,B (for tests).
  virtual bool readPixels(const SDL_Rect& area, uint32_t* out) = 0;
};

// Null when the path cannot present in this window (the caller may try the other one).
std::unique_ptr<Presenter> makeRendererPresenter(SDL_Window* window);
std::unique_ptr<Presenter> makeSurfacePresenter(SDL_Window* window);

}  // namespace pendrelo::host::sdl
