// The window-surface path: the host scales the canvas into the window's own memory (shared
// memory with the X server, or a Wayland buffer) and hands over the changed rectangle. No
// renderer, no GL library, no extra thread.
#include "host/sdl/presenter.h"

#include <algorithm>
#include <cstddef>

#include "host/sdl/scaled_copy.h"

namespace pendrelo::host::sdl {
namespace {

struct SurfaceDestroy {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// The canvas's own layout, which most X and Wayland surfaces share.
bool sameLayoutAsCanvas(const SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u &&
         f->Bmask == 0x000000FFu;
}

class SurfacePresenter final : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

  bool open() {
    // Otherwise SDL would back the surface with a renderer texture, which is the GL path.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_GetWindowSurface(window_) != nullptr;
  }

  PresentPath path() const override { return PresentPath::Surface; }

  void outputSize(int& width, int& height) override {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  }

  void show(const StackedCanvas& canvas, Rect rect, const Viewport& view) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    // A new surface (the window was resized) or a moved picture: draw everything again.
    const bool whole = surface != lastSurface_ || surface->w != lastWidth_ ||
                       surface->h != lastHeight_ || canvas.width != lastCanvasWidth_ ||
                       canvas.height != lastCanvasHeight_ || view.scale != lastView_.scale ||
                       view.x != lastView_.x || view.y != lastView_.y;
    lastSurface_ = surface;
    lastWidth_ = surface->w;
    lastHeight_ = surface->h;
    lastCanvasWidth_ = canvas.width;
    lastCanvasHeight_ = canvas.height;
    lastView_ = view;
    if (whole) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      rect = {0, 0, canvas.width, canvas.height};
    }
    rect = clipTo(canvas, rect);
    if (rect.empty()) return;
    if (!draw(surface, canvas, rect, view)) return;
    // The whole picture (also after an expose) hands over the margins too.
    if (rect.left == 0 && rect.top == 0 && rect.right == canvas.width &&
        rect.bottom == canvas.height) {
      SDL_UpdateWindowSurface(window_);
      return;
    }
    SDL_Rect changed{view.x + rect.left * view.scale, view.y + rect.top * view.scale,
                     (rect.right - rect.left) * view.scale, (rect.bottom - rect.top) * view.scale};
    SDL_IntersectRect(&changed, &surface->clip_rect, &changed);
    SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  }

  bool readPixels(const SDL_Rect& area, uint32_t* out) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || area.x < 0 || area.y < 0 || area.x + area.w > surface->w ||
        area.y + area.h > surface->h) {
      return false;
    }
    const auto* first = static_cast<const uint8_t*>(surface->pixels) +
                        static_cast<ptrdiff_t>(area.y) * surface->pitch +
                        static_cast<ptrdiff_t>(area.x) * surface->format->BytesPerPixel;
    return SDL_ConvertPixels(area.w, area.h, surface->format->format, first, surface->pitch,
                             SDL_PIXELFORMAT_ARGB8888, out,
                             area.w * static_cast<int>(sizeof(uint32_t))) == 0;
  }

 private:
  static bool draw(SDL_Surface* surface, const StackedCanvas& canvas, Rect rect,
                   const Viewport& view) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool done = true;
    if (sameLayoutAsCanvas(surface)) {
      copyScaled(canvas, rect, view.scale, view.x, view.y,
                 PixelTarget{static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                             surface->pitch});
    } else {
      done = convertingCopy(surface, canvas, rect, view);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return done;
  }

  // Rare layouts (16-bit or B,G,R surfaces): SDL converts while it scales, one canvas of the
  // stack at a time.
  static bool convertingCopy(SDL_Surface* surface, const StackedCanvas& canvas, Rect rect,
                             const Viewport& view) {
    const int top = canvas.stripRows();
    bool done = true;
    if (canvas.strip != nullptr && rect.top < top) {
      done = convertingCopy(surface, *canvas.strip, {rect.left, rect.top, rect.right, top}, view);
    }
    if (rect.bottom > top) {
      Viewport below = view;
      below.y += top * view.scale;
      done = convertingCopy(surface, *canvas.picture,
                            {rect.left, std::max(rect.top - top, 0), rect.right, rect.bottom - top},
                            below) &&
             done;
    }
    return done;
  }

  static bool convertingCopy(SDL_Surface* surface, const Canvas& canvas, Rect rect,
                             const Viewport& view) {
    std::unique_ptr<SDL_Surface, SurfaceDestroy> source(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(canvas.pixels.data()), canvas.width, canvas.height, 32,
        canvas.width * static_cast<int>(sizeof(uint32_t)), SDL_PIXELFORMAT_XRGB8888));
    if (!source) return false;
    SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
    SDL_Rect from{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    SDL_Rect to{view.x + from.x * view.scale, view.y + from.y * view.scale, from.w * view.scale,
                from.h * view.scale};
    return SDL_BlitScaled(source.get(), &from, surface, &to) == 0;
  }

  SDL_Window* window_;
  SDL_Surface* lastSurface_ = nullptr;
  int lastWidth_ = 0, lastHeight_ = 0;  // of the window surface
  int lastCanvasWidth_ = 0, lastCanvasHeight_ = 0;
  Viewport lastView_{0, -1, -1};
};

}  // namespace

std::unique_ptr<Presenter> makeSurfacePresenter(SDL_Window* window) {
  auto presenter = std::make_unique<SurfacePresenter>(window);
  if (!presenter->open()) return nullptr;
  return presenter;
}

}  // namespace pendrelo::host::sdl
