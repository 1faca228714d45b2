// Both presentation paths against a real display (Xvfb in CI); skipped when there is none.
#include "host/sdl/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/sdl/sdl_host_impl.h"

namespace pendrelo::host::sdl {
namespace {

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// Every pixel differs from its neighbours, so a pixel off by one shows.
Canvas patterned(int width = kPictureWidth, int height = kPictureHeight) {
  Canvas c(width, height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      c.row(y)[x] = rgb(static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                        static_cast<uint8_t>((x >> 8) * 16 + (y >> 8) + 1));
  return c;
}

class PresenterTest : public ::testing::TestWithParam<PresentPath> {
 protected:
  void SetUp() override {
    host_ = std::make_unique<SdlHost>(SdlHostOptions{});  // starts SDL's video
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) GTEST_SKIP() << "no display";
  }

  // A hidden window of the size, with the path's presenter.
  bool open(int width, int height) {
    presenter_.reset();  // the renderer goes before its window
    window_.reset(SDL_CreateWindow("presenter", 0, 0, width, height, SDL_WINDOW_HIDDEN));
    if (!window_) return false;
    presenter_ = GetParam() == PresentPath::Accelerated ? makeRendererPresenter(window_.get())
                                                        : makeSurfacePresenter(window_.get());
    return presenter_ != nullptr;
  }

  // Every window pixel: black outside the picture, the canvas pixel under it inside.
  void expectWindowShows(const Canvas& canvas, const Viewport& view, int width, int height) {
    std::vector<uint32_t> shown(static_cast<size_t>(width) * height);
    ASSERT_TRUE(presenter_->readPixels(SDL_Rect{0, 0, width, height}, shown.data()));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int px = (x - view.x) / view.scale, py = (y - view.y) / view.scale;
        const bool inside = x >= view.x && y >= view.y && px < canvas.width && py < canvas.height;
        const uint32_t want = inside ? canvas.pixels[py * canvas.width + px] & 0xFFFFFF : 0;
        ASSERT_EQ(shown[static_cast<size_t>(y) * width + x] & 0xFFFFFF, want)
            << "window pixel " << x << "," << y;
      }
    }
  }

  std::unique_ptr<SdlHost> host_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<Presenter> presenter_;  // after window_, so destroyed before it
};

INSTANTIATE_TEST_SUITE_P(BothPaths, PresenterTest,
                         ::testing::Values(PresentPath::Accelerated, PresentPath::Surface),
                         [](const auto& info) {
                           return std::string(info.param == PresentPath::Accelerated ? "Accelerated"
                                                                                     : "Surface");
                         });

TEST_P(PresenterTest, ScaledLetterboxedAndPartlyUpdatedPicturesShowExactly) {
  struct Case {
    int width, height, wantedScale;
  };
  // At scale 1 and 2 with margins on every side (windows may be larger than the screen).
  for (const Case c : {Case{800, 600, 1}, Case{1000, 640, 1}, Case{1700, 1300, 2}}) {
    ASSERT_TRUE(open(c.width, c.height)) << SDL_GetError();
    EXPECT_EQ(presenter_->path(), GetParam());
    int w = 0, h = 0;
    presenter_->outputSize(w, h);
    ASSERT_EQ(w, c.width);
    ASSERT_EQ(h, c.height);
    const Viewport view = fitViewport(w, h, c.wantedScale);
    ASSERT_EQ(view.scale, c.wantedScale);
    Canvas canvas = patterned();
    presenter_->show(canvas, {0, 0, kPictureWidth, kPictureHeight}, view);
    expectWindowShows(canvas, view, w, h);
    // What the message box does: a changed panel over the same picture, then the picture back.
    Canvas boxed = canvas;
    const Rect panel{250, 200, 551, 401};
    fillRect(boxed, panel, rgb(0xD4, 0xD0, 0xC8));
    frameRect(boxed, panel, rgb(0, 0, 0x80));
    presenter_->show(boxed, panel, view);
    expectWindowShows(boxed, view, w, h);
    presenter_->show(canvas, panel, view);
    expectWindowShows(canvas, view, w, h);
  }
}

// Room for a host drawing beside the picture: a canvas with a strip above the picture shows
// whole, and the picture alone afterwards clears the strip's place.
TEST_P(PresenterTest, ACanvasLargerThanThePictureShowsWhole) {
  ASSERT_TRUE(open(900, 700)) << SDL_GetError();
  const Canvas withStrip = patterned(kPictureWidth, kPictureHeight + 22);
  const Viewport high{1, 50, 40};
  presenter_->show(withStrip, {0, 0, withStrip.width, withStrip.height}, high);
  expectWindowShows(withStrip, high, 900, 700);
  const Canvas picture = patterned();
  const Viewport low{1, 50, 62};
  presenter_->show(picture, {0, 0, 10, 10}, low);
  expectWindowShows(picture, low, 900, 700);
}

// A strip kept in a canvas of its own shows above the picture exactly as one canvas holding
// both would, whole and in a rectangle that crosses from the strip into the picture.
TEST_P(PresenterTest, AStripStackedOverThePictureShowsAsOneCanvas) {
  ASSERT_TRUE(open(900, 700)) << SDL_GetError();
  Canvas strip(kPictureWidth, 22, rgb(240, 240, 240));
  Canvas picture = patterned();
  const Viewport view{1, 50, 40};
  presenter_->show(StackedCanvas(strip, picture), {0, 0, kPictureWidth, kPictureHeight + 22}, view);
  const auto composed = [&] {
    Canvas both(kPictureWidth, kPictureHeight + 22);
    std::copy(strip.pixels.begin(), strip.pixels.end(), both.pixels.begin());
    std::copy(picture.pixels.begin(), picture.pixels.end(), both.row(22));
    return both;
  };
  expectWindowShows(composed(), view, 900, 700);

  const Rect crossing{100, 10, 300, 60};  // stack rows: 10 … 21 strip, 22 … 59 picture
  fillRect(strip, {100, 10, 300, 22}, rgb(200, 0, 0));
  fillRect(picture, {100, 0, 300, 38}, rgb(0, 0, 200));
  fillRect(picture, {500, 300, 600, 400}, rgb(0, 200, 0));  // outside the rectangle: not shown
  presenter_->show(StackedCanvas(strip, picture), crossing, view);
  picture = patterned();  // what the window still shows outside the rectangle
  fillRect(picture, {100, 0, 300, 38}, rgb(0, 0, 200));
  expectWindowShows(composed(), view, 900, 700);
}

// The point of the surface path: the process never maps a GL library. Checked in a fresh
// process, since the accelerated tests load GL into this one.
TEST(SurfacePath, NeverLoadsGl) {
  setenv(kPresentPathVariable, "surface", 1);
  {
    SdlHost probe{SdlHostOptions{}};
    if (!probe.createWindow(WindowSpec{"probe"})) {
      unsetenv(kPresentPathVariable);
      GTEST_SKIP() << "no display to open a window on";
    }
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SdlHost host{SdlHostOptions{}};
        const bool shown = host.createWindow(WindowSpec{"Sorvane"});
        host.showWindow(true);
        std::ifstream maps("/proc/self/maps");
        std::string line;
        bool gl = false;
        while (std::getline(maps, line)) {
          for (const char* name : {"libGL.so", "libGLX", "libEGL.so", "_dri.so", "libOpenGL"})
            gl = gl || line.find(name) != std::string::npos;
        }
        std::exit(shown && !gl ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  unsetenv(kPresentPathVariable);
}

}  // namespace
}  // namespace pendrelo::host::sdl
