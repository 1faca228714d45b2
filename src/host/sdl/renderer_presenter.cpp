// The accelerated path: the canvas goes into a streaming texture that SDL's renderer draws
// at the integer scale.
#include "host/sdl/presenter.h"

#include <algorithm>

namespace pendrelo::host::sdl {
namespace {

struct SdlDestroy {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

class RendererPresenter final : public Presenter {
 public:
  bool open(SDL_Window* window) {
    renderer_.reset(SDL_CreateRenderer(window, -1, 0));
    return renderer_ && fitTexture(kPictureWidth, kPictureHeight);
  }

  PresentPath path() const override { return PresentPath::Accelerated; }

  void outputSize(int& width, int& height) override {
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
  }

  // Only rect is converted and uploaded; the whole window is drawn again, as renderers
  // present whole back buffers.
  void show(const StackedCanvas& canvas, Rect rect, const Viewport& view) override {
    if (canvas.width != width_ || canvas.height != height_) {
      if (!fitTexture(canvas.width, canvas.height)) return;
      rect = {0, 0, canvas.width, canvas.height};
    }
    rect = clipTo(canvas, rect);
    // Each canvas of the stack is contiguous on its own: the strip's rows, then the picture's.
    const int top = canvas.stripRows();
    if (canvas.strip != nullptr) upload(*canvas.strip, 0, {rect.left, rect.top, rect.right, top});
    upload(*canvas.picture, top,
           {rect.left, std::max(rect.top - top, 0), rect.right, rect.bottom - top});
    view_ = view;
    draw();
    SDL_RenderPresent(renderer_.get());
  }

  // A presented back buffer holds nothing defined, so the frame is drawn again to be read.
  bool readPixels(const SDL_Rect& area, uint32_t* out) override {
    draw();
    return SDL_RenderReadPixels(renderer_.get(), &area, SDL_PIXELFORMAT_ARGB8888, out,
                                area.w * static_cast<int>(sizeof(uint32_t))) == 0;
  }

 private:
  // Rows rect of canvas into the texture, rowOffset texture rows further down.
  void upload(const Canvas& canvas, int rowOffset, Rect rect) {
    rect = clipTo(canvas, rect);
    if (rect.empty()) return;
    const SDL_Rect area{rect.left, rect.top + rowOffset, rect.right - rect.left,
                        rect.bottom - rect.top};
    SDL_UpdateTexture(texture_.get(), &area, canvas.row(rect.top) + rect.left,
                      canvas.width * static_cast<int>(sizeof(uint32_t)));
  }

  // A streaming texture of the canvas's size (the picture's, unless a strip is added to it).
  bool fitTexture(int width, int height) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height));
    width_ = texture_ ? width : 0;
    height_ = texture_ ? height : 0;
    if (!texture_) return false;
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    return true;
  }

  void draw() {
    const SDL_Rect target{view_.x, view_.y, width_ * view_.scale, height_ * view_.scale};
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
  }

  Viewport view_;
  int width_ = 0, height_ = 0;  // of the texture
  // Declared first so the texture goes before its renderer.
  std::unique_ptr<SDL_Renderer, SdlDestroy> renderer_;
  std::unique_ptr<SDL_Texture, SdlDestroy> texture_;
};

}  // namespace

std::unique_ptr<Presenter> makeRendererPresenter(SDL_Window* window) {
  auto presenter = std::make_unique<RendererPresenter>();
  if (!presenter->open(window)) return nullptr;
  return presenter;
}

}  // namespace pendrelo::host::sdl
