// Runs the SDL host against a real display (Xvfb in CI); skipped when there is none.
#include "host/sdl/sdl_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "host/sdl/sdl_host_impl.h"
#include "support/temp_folder.h"

// SDL loads its video drivers with dlopen and unloads them at SDL_Quit, and fontconfig keeps
// its configuration for the process: what they keep shows as leaks from unknown modules that
// no suppression can name. This program's own objects are all owned by RAII handles.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace pendrelo::host::sdl {
namespace {

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("PENDRELO_SCALE");
    host_ = std::make_unique<SdlHost>(RunOptions{});
    if (!host_->createWindow(WindowSpec{"Sorvane"})) {
      host_.reset();
      GTEST_SKIP() << "no display to open a window on";
    }
  }

  // Takes messages until one of the kind arrives (or the queue runs dry).
  bool takeUntil(MsgKind kind, Message& out) {
    for (int i = 0; i < 200; ++i) {
      if (!host_->takeMessage(out, 0)) {
        host_->sleepMs(1);
        continue;
      }
      if (out.kind == kind) return true;
    }
    return false;
  }

  std::unique_ptr<SdlHost> host_;
};

void pushKey(SDL_Keycode sym, SDL_Scancode scancode, Uint32 type = SDL_KEYDOWN) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  SDL_PushEvent(&e);
}

void pushWindowEvent(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  SDL_PushEvent(&e);
}

TEST_F(SdlHostTest, WindowIsTitledHiddenUntilShownAndPictureSized) {
  EXPECT_STREQ(SDL_GetWindowTitle(host_->window()), "Sorvane");
  WindowStatus status = host_->windowStatus();
  EXPECT_TRUE(status.exists);
  EXPECT_FALSE(status.visible);
  host_->showWindow(true);
  EXPECT_TRUE(host_->windowStatus().visible);
  int w = 0, h = 0;
  SDL_GetWindowSize(host_->window(), &w, &h);
  EXPECT_EQ(w % kPictureWidth, 0);
  EXPECT_EQ(w / kPictureWidth, h / kPictureHeight);
}

TEST_F(SdlHostTest, PresentedPictureReachesTheWindow) {
  host_->showWindow(true);
  // Blue, green, red = 10, 20, 30 everywhere, stored bottom-up.
  std::vector<uint8_t> pixels(kPictureWidth * 3 * kPictureHeight);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = 10;
    pixels[i + 1] = 20;
    pixels[i + 2] = 30;
  }
  host_->present(PictureView{pixels.data(), kPictureWidth, kPictureHeight, kPictureWidth * 3},
                 Rect{0, 0, 400, 300});
  SDL_Renderer* renderer = SDL_GetRenderer(host_->window());
  ASSERT_NE(renderer, nullptr);
  uint32_t inside = 0, outside = 0;
  int w = 0, h = 0;
  SDL_GetWindowSize(host_->window(), &w, &h);
  const int scale = w / kPictureWidth;
  SDL_Rect a{10 * scale, 10 * scale, 1, 1}, b{700 * scale, 500 * scale, 1, 1};
  ASSERT_EQ(SDL_RenderReadPixels(renderer, &a, SDL_PIXELFORMAT_ARGB8888, &inside, 4), 0);
  ASSERT_EQ(SDL_RenderReadPixels(renderer, &b, SDL_PIXELFORMAT_ARGB8888, &outside, 4), 0);
  EXPECT_EQ(inside & 0xFFFFFF, 0x1E140Au);
  EXPECT_EQ(outside & 0xFFFFFF, 0u);
}

TEST_F(SdlHostTest, EventsArriveAsMessagesAndTimersTick) {
  pushKey(SDLK_KP_0, SDL_SCANCODE_KP_0);
  Message m;
  ASSERT_TRUE(takeUntil(MsgKind::KeyDown, m));
  EXPECT_EQ(m.code, 0x60);
  pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_TRUE(takeUntil(MsgKind::Close, m));

  ASSERT_TRUE(host_->setTimer(1, 20));
  host_->sleepMs(25);
  ASSERT_TRUE(takeUntil(MsgKind::Timer, m));
  EXPECT_EQ(m.code, 1);
  host_->killTimer(1);

  host_->destroyWindow();
  EXPECT_FALSE(host_->windowStatus().exists);
  EXPECT_TRUE(takeUntil(MsgKind::Destroy, m));
}

TEST_F(SdlHostTest, MessageBoxIsAnsweredFromTheKeyboardAndTheCloseBox) {
  struct Case {
    Buttons buttons;
    SDL_Keycode key;  // 0: the close box
    SDL_Scancode scancode;
    Answer answer;
  };
  const Case cases[] = {
      {Buttons::YesNo, SDLK_RETURN, SDL_SCANCODE_RETURN, Answer::Yes},
      {Buttons::YesNo, SDLK_n, SDL_SCANCODE_N, Answer::No},
      {Buttons::YesNo, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Answer::No},
      {Buttons::YesNo, 0, SDL_SCANCODE_UNKNOWN, Answer::No},
      {Buttons::Ok, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Answer::Ok},
      {Buttons::Ok, 0, SDL_SCANCODE_UNKNOWN, Answer::Ok},
  };
  host_->showWindow(true);
  for (const Case& c : cases) {
    if (c.key == 0) {
      pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    } else {
      pushKey(c.key, c.scancode);
    }
    EXPECT_EQ(host_->messageBox("Sorvane", "ゲームを終了します。\nよろしいですか？", c.buttons),
              c.answer)
        << "key " << c.key;
  }
  // The close box was the box's: the engine gets no Close for it.
  Message m;
  EXPECT_FALSE(takeUntil(MsgKind::Close, m));
}

TEST_F(SdlHostTest, WindowChangesDuringTheBoxReachTheEngineAfterwards) {
  host_->showWindow(true);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushKey(SDLK_y, SDL_SCANCODE_Y);
  EXPECT_EQ(host_->messageBox("c", "t", Buttons::YesNo), Answer::Yes);
  Message m;
  EXPECT_TRUE(takeUntil(MsgKind::KillFocus, m));
}

TEST(SdlHostScale, EnvironmentScaleDoublesTheWindowAndHalvesThePointer) {
  setenv("PENDRELO_SCALE", "2", 1);
  SdlHost host{RunOptions{}};
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w < 1600 || usable.h < 1200) {
    unsetenv("PENDRELO_SCALE");
    GTEST_SKIP() << "no display with room for a doubled window";
  }
  const bool created = host.createWindow(WindowSpec{"Sorvane"});
  unsetenv("PENDRELO_SCALE");
  if (!created) GTEST_SKIP() << "no display to open a window on";
  int w = 0, h = 0;
  SDL_GetWindowSize(host.window(), &w, &h);
  EXPECT_EQ(w, 2 * kPictureWidth);
  EXPECT_EQ(h, 2 * kPictureHeight);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 801;
  e.button.y = 401;
  SDL_PushEvent(&e);
  Message m;
  bool found = false;
  for (int i = 0; i < 50 && !found; ++i) {
    found = host.takeMessage(m, 0) && m.kind == MsgKind::LButtonDown;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(m.x, 400);
  EXPECT_EQ(m.y, 200);
}

TEST(SdlHostNoDisplay, BoxesGoToStderrAndAnswerYesWhereNobodyCanSeeThem) {
  // A driver that shows nothing stands for "no display"; asked for by name it still runs.
  const char* old = std::getenv("SDL_VIDEODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  {
    SdlHost host{RunOptions{}};
    EXPECT_EQ(host.messageBox("Sorvane", "終了しますか？", Buttons::YesNo), Answer::Yes);
    EXPECT_TRUE(host.createWindow(WindowSpec{"Sorvane"}));
    EXPECT_EQ(host.messageBox("Sorvane", "致命的エラー", Buttons::Ok), Answer::Ok);
  }
  if (old) {
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
}

TEST(SdlHostFolders, HomeHoldsTheTemporaryFolderAndTheLock) {
  testing::TempFolder temp;
  const std::string& pattern = temp.path();
  ASSERT_FALSE(pattern.empty());
  RunOptions options;
  options.homeFolder = pattern;
  {
    SdlHost first{options}, second{options};
    EXPECT_EQ(first.tempFolder(), pattern + "/tmp/");
    EXPECT_TRUE(first.acquireInstanceLock(0));
    EXPECT_FALSE(second.acquireInstanceLock(30));
    EXPECT_NE(first.currentFolder(), "");
    EXPECT_NE(first.cpuFeatures() & 1u, 0u);  // every machine we build for has MMX or says so
  }
}

}  // namespace
}  // namespace pendrelo::host::sdl
