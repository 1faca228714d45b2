// Runs the SDL host against a real display (Xvfb in CI); skipped when there is none.
#include "host/sdl/sdl_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "host/sdl/sdl_host_impl.h"
#include "host_sdl/window_manager_stand_in.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

// SDL loads its video drivers with dlopen and unloads them at SDL_Quit, and fontconfig keeps
// its configuration for the process: what they keep shows as leaks from unknown modules that
// no suppression can name. This program's own objects are all owned by RAII handles.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace pendrelo::host::sdl {
namespace {

// Every test of a window runs on both presentation paths.
class SdlHostTest : public ::testing::TestWithParam<PresentPath> {
 protected:
  void SetUp() override {
    unsetenv("PENDRELO_SCALE");
    setenv(kPresentPathVariable, pathVariable(GetParam()), 1);
    host_ = std::make_unique<SdlHost>(SdlHostOptions{});
    if (!host_->createWindow(WindowSpec{"Sorvane"})) {
      host_.reset();
      GTEST_SKIP() << "no display to open a window on: " << SDL_GetError() << " video "
                   << SDL_WasInit(SDL_INIT_VIDEO) << " driver "
                   << (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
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

  void TearDown() override {
    host_.reset();
    unsetenv(kPresentPathVariable);
  }

  static const char* pathVariable(PresentPath path) {
    return path == PresentPath::Accelerated ? "accelerated" : "surface";
  }

  // The R,G,B the window shows at (x, y) of the window.
  uint32_t shownPixel(int x, int y) {
    uint32_t pixel = 0;
    EXPECT_TRUE(host_->presenter()->readPixels(SDL_Rect{x, y, 1, 1}, &pixel));
    return pixel & 0xFFFFFFu;
  }

  std::unique_ptr<SdlHost> host_;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, SdlHostTest,
                         ::testing::Values(PresentPath::Accelerated, PresentPath::Surface),
                         [](const auto& info) {
                           return std::string(info.param == PresentPath::Accelerated ? "Accelerated"
                                                                                     : "Surface");
                         });

// B,G,R = 10, 20, 30 everywhere, stored bottom-up.
std::vector<uint8_t> plainPicture() {
  std::vector<uint8_t> pixels(kPictureWidth * 3 * kPictureHeight);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = 10;
    pixels[i + 1] = 20;
    pixels[i + 2] = 30;
  }
  return pixels;
}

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

TEST_P(SdlHostTest, WindowIsTitledHiddenUntilShownAndPictureSized) {
  EXPECT_EQ(host_->presenter()->path(), GetParam());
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

TEST_P(SdlHostTest, PresentedPictureReachesTheWindow) {
  host_->showWindow(true);
  const std::vector<uint8_t> pixels = plainPicture();
  host_->present(PictureView{pixels.data(), kPictureWidth, kPictureHeight, kPictureWidth * 3},
                 Rect{0, 0, 400, 300});
  int w = 0, h = 0;
  SDL_GetWindowSize(host_->window(), &w, &h);
  const int scale = w / kPictureWidth;
  EXPECT_EQ(shownPixel(10 * scale, 10 * scale), 0x1E140Au);
  EXPECT_EQ(shownPixel(399 * scale, 299 * scale), 0x1E140Au);
  EXPECT_EQ(shownPixel(400 * scale, 299 * scale), 0u);
  EXPECT_EQ(shownPixel(700 * scale, 500 * scale), 0u);
}

TEST_P(SdlHostTest, FullScreenLetterboxesThePicture) {
  host_.reset();
  host_ = std::make_unique<SdlHost>(SdlHostOptions{});
  WindowSpec spec{"Sorvane"};
  spec.fullScreen = true;
  ASSERT_TRUE(host_->createWindow(spec));
  host_->showWindow(true);
  const std::vector<uint8_t> pixels = plainPicture();
  int w = 0, h = 0;
  // The window takes the screen's size a few events later; the engine presents meanwhile.
  for (int i = 0; i < 50; ++i) {
    Message m;
    while (host_->takeMessage(m, 0)) {
    }
    host_->present(PictureView{pixels.data(), kPictureWidth, kPictureHeight, kPictureWidth * 3},
                   Rect{0, 0, kPictureWidth, kPictureHeight});
    host_->sleepMs(10);
    host_->presenter()->outputSize(w, h);
    if (i >= 10 && w > kPictureWidth && h > kPictureHeight) break;
  }
  if (w <= kPictureWidth || h <= kPictureHeight) GTEST_SKIP() << "the screen is no larger";
  coverTheScreenAsAWindowManagerWould(host_->window(), w, h);
  for (int i = 0; i < 5; ++i) {
    Message m;
    while (host_->takeMessage(m, 0)) {
    }
    host_->present(PictureView{pixels.data(), kPictureWidth, kPictureHeight, kPictureWidth * 3},
                   Rect{0, 0, kPictureWidth, kPictureHeight});
    host_->sleepMs(10);
  }
  const Viewport view = fitViewport(w, h, kMaxScale);
  std::vector<uint32_t> shown(static_cast<size_t>(w) * h);
  ASSERT_TRUE(host_->presenter()->readPixels(SDL_Rect{0, 0, w, h}, shown.data()));
  auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * w + x] & 0xFFFFFFu; };
  const int right = view.x + kPictureWidth * view.scale;
  const int bottom = view.y + kPictureHeight * view.scale;
  EXPECT_EQ(at(view.x, view.y), 0x1E140Au);
  EXPECT_EQ(at(right - 1, bottom - 1), 0x1E140Au);
  EXPECT_EQ(at(w - 1, h - 1), 0u);
  if (view.x > 0) {
    EXPECT_EQ(at(view.x - 1, view.y), 0u);
  }
  if (view.y > 0) {
    EXPECT_EQ(at(view.x, view.y - 1), 0u);
  }
  // The pointer maps back through the same margins.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = view.x + 5 * view.scale;
  e.button.y = view.y + 7 * view.scale;
  SDL_PushEvent(&e);
  Message m;
  ASSERT_TRUE(takeUntil(MsgKind::LButtonDown, m));
  EXPECT_EQ(m.x, 5);
  EXPECT_EQ(m.y, 7);
}

TEST_P(SdlHostTest, EventsArriveAsMessagesAndTimersTick) {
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

// An idle wait sleeps through to its deadline (a few stray window events may end a sleep
// early, never forty), ends at once when a message waits, and a sound service pass ends it.
TEST_P(SdlHostTest, IdleWaitsSleepUntilTheirDeadlineAMessageOrASoundPass) {
  Message m;
  while (host_->takeMessage(m, 0)) {
  }
  const uint32_t start = host_->nowMs();
  int wakes = 0;
  for (; host_->nowMs() - start < 40; ++wakes) host_->waitForEvents(start + 40);
  EXPECT_LT(wakes, 10);

  host_->postMessage(Message{});
  uint32_t before = host_->nowMs();
  host_->waitForEvents(before + 5000);
  EXPECT_LT(host_->nowMs() - before, 1000u);
  while (host_->takeMessage(m, 0)) {
  }

  ASSERT_TRUE(host_->openAudio());
  std::atomic<int> passes{0};
  host_->startAudioService([&] { passes += 1; });
  before = host_->nowMs();
  while (passes == 0 && host_->nowMs() - before < 5000) host_->waitForEvents(before + 5000);
  EXPECT_GE(passes.load(), 1);
  EXPECT_LT(host_->nowMs() - before, 1000u);
  host_->closeAudio();
}

TEST_P(SdlHostTest, MessageBoxIsAnsweredFromTheKeyboardAndTheCloseBox) {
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

TEST_P(SdlHostTest, WindowChangesDuringTheBoxReachTheEngineAfterwards) {
  host_->showWindow(true);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushKey(SDLK_y, SDL_SCANCODE_Y);
  EXPECT_EQ(host_->messageBox("c", "t", Buttons::YesNo), Answer::Yes);
  Message m;
  EXPECT_TRUE(takeUntil(MsgKind::KillFocus, m));
}

std::vector<MenuBarItem> twoItemBar() {
  return {{40155, "ｾｰﾌﾞ(&S)", false, false, {}}, {40154, "ﾛｰﾄﾞ(&L)", true, false, {}}};
}

void pushButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void pushClick(int x, int y) {
  pushButton(SDL_MOUSEBUTTONDOWN, x, y);
  pushButton(SDL_MOUSEBUTTONUP, x, y);
}

// Shows the window with the bar and the plain picture, drains the messages that brought, and
// gives the window's scale; 0 when no font can draw the bar.
int showPlainPictureUnder(SdlHost& host, const std::vector<MenuBarItem>& bar) {
  host.setMenuBar(bar);
  if (!host.menuStripVisible()) return 0;
  host.showWindow(true);
  const std::vector<uint8_t> pixels = plainPicture();
  host.present(PictureView{pixels.data(), kPictureWidth, kPictureHeight, kPictureWidth * 3},
               Rect{0, 0, kPictureWidth, kPictureHeight});
  Message m;
  while (host.takeMessage(m, 0)) {
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(host.window(), &w, &h);
  return w / kPictureWidth;
}

TEST_P(SdlHostTest, MenuBarIsAStripAboveThePictureAndItsClicksAreCommands) {
  const int scale = showPlainPictureUnder(*host_, twoItemBar());
  if (scale == 0) GTEST_SKIP() << "no Japanese font for the menu";
  int w = 0, h = 0;
  SDL_GetWindowSize(host_->window(), &w, &h);
  EXPECT_EQ(h, (kPictureHeight + kMenuStripHeight) * scale);
  EXPECT_EQ(shownPixel(790 * scale, 2 * scale), 0xF0F0F0u);  // the strip
  EXPECT_EQ(shownPixel(10 * scale, (kMenuStripHeight + 1) * scale), 0x1E140Au);
  EXPECT_EQ(shownPixel(10 * scale, (kMenuStripHeight + 599) * scale), 0x1E140Au);

  auto font = BoxFont::open(findDialogFont(), kMenuFontPixels);
  ASSERT_TRUE(font);
  const MenuLayout layout = layoutMenu(*font, twoItemBar(), kPictureWidth, -1);
  const int stripY = 5 * scale;
  // The greyed Save gives nothing, Load its command; the picture's pointer is below the strip.
  pushClick((layout.tops[0].left + 4) * scale, stripY);
  pushClick((layout.tops[1].left + 4) * scale, stripY);
  pushButton(SDL_MOUSEBUTTONDOWN, 30 * scale, (kMenuStripHeight + 7) * scale);
  Message m;
  std::vector<Message> seen;
  for (int i = 0; i < 100; ++i) {
    if (host_->takeMessage(m, 0)) seen.push_back(m);
  }
  std::vector<int32_t> commands;
  bool pictureClick = false;
  for (const Message& s : seen) {
    if (s.kind == MsgKind::Command) commands.push_back(s.code);
    if (s.kind == MsgKind::LButtonDown) {
      EXPECT_EQ(s.x, 30);
      EXPECT_EQ(s.y, 7);
      pictureClick = true;
    }
  }
  EXPECT_EQ(commands, std::vector<int32_t>{40154});
  EXPECT_TRUE(pictureClick) << "only the picture's click reaches the engine as a click";
}

// The window's menu bar is a strip of its own above the picture: the host holds one picture's
// canvas beside it, and a second only while a pop-up lies over the picture.
TEST_P(SdlHostTest, MenuBarAndItsPopupKeepNoSecondPictureOnceClosed) {
  std::vector<MenuBarItem> bar = twoItemBar();
  bar[1].command = 0;
  bar[1].items = {{40154, "ﾛｰﾄﾞ(&L)", true, false, {}}, {40156, "ﾀｲﾄﾙ(&T)", true, false, {}}};
  const int scale = showPlainPictureUnder(*host_, bar);
  if (scale == 0) GTEST_SKIP() << "no Japanese font for the menu";
  const size_t picture = size_t{kPictureWidth} * kPictureHeight * 4;
  const size_t strip = size_t{kPictureWidth} * kMenuStripHeight * 4;
  EXPECT_LE(host_->canvasBytes(), picture + strip);

  Message m;
  auto font = BoxFont::open(findDialogFont(), kMenuFontPixels);
  ASSERT_TRUE(font);
  const MenuLayout closed = layoutMenu(*font, bar, kPictureWidth, -1);
  const int itemX = (closed.tops[1].left + 4) * scale, stripY = 5 * scale;
  pushClick(itemX, stripY);
  while (host_->takeMessage(m, 0)) {
  }
  ASSERT_EQ(host_->openMenu(), 1);
  const MenuLayout open = layoutMenu(*font, bar, kPictureWidth, 1);
  const int popupX = (open.popup.left + 2) * scale, popupY = (open.popup.bottom - 2) * scale;
  EXPECT_NE(shownPixel(popupX, popupY), 0x1E140Au) << "the pop-up lies over the picture";
  EXPECT_GT(host_->canvasBytes(), picture + strip);

  pushClick(itemX, stripY);  // the same item again closes its pop-up
  while (host_->takeMessage(m, 0)) {
  }
  ASSERT_EQ(host_->openMenu(), -1);
  EXPECT_LE(host_->canvasBytes(), picture + strip);
  EXPECT_EQ(shownPixel(popupX, popupY), 0x1E140Au) << "the picture shows again where it lay";
  EXPECT_EQ(shownPixel(790 * scale, 2 * scale), 0xF0F0F0u);  // the strip
}

// A movie decoded by the recording host lies over the game as a layer: the game's pictures
// presented meanwhile show only where the game lies over the movie, all of the game shows
// again when the layer ends, and the layer's canvas goes with it.
TEST_P(SdlHostTest, MovieLayerCoversTheGameUntilItEnds) {
  host_->showWindow(true);
  const std::vector<uint8_t> game = plainPicture();  // R,G,B 30, 20, 10
  const PictureView view{game.data(), kPictureWidth, kPictureHeight, kPictureWidth * 3};
  host_->present(view, Rect{0, 0, kPictureWidth, kPictureHeight});
  const size_t gameCanvas = host_->canvasBytes();
  int w = 0, h = 0;
  SDL_GetWindowSize(host_->window(), &w, &h);
  const int scale = w / kPictureWidth;
  const int top = h / scale - kPictureHeight;  // the menu strip's rows, if any
  const auto shownAt = [&](int x, int y) { return shownPixel(x * scale, (y + top) * scale); };

  host_->showMovieLayer({}, Rect{});  // the movie has no picture yet: the game still shows
  EXPECT_EQ(shownAt(400, 300), 0x1E140Au);
  const std::vector<uint8_t> movie(size_t{kPictureWidth} * kPictureHeight * 3, 200);
  const Rect box{0, 500, 800, 600};
  host_->showMovieLayer(movie, box);
  EXPECT_EQ(shownAt(400, 300), 0xC8C8C8u);
  EXPECT_EQ(shownAt(400, 550), 0x1E140Au);

  std::vector<uint8_t> darker(game.size(), 5);
  const PictureView darkView{darker.data(), kPictureWidth, kPictureHeight, kPictureWidth * 3};
  host_->present(darkView, Rect{0, 0, kPictureWidth, kPictureHeight});
  EXPECT_EQ(shownAt(400, 300), 0xC8C8C8u) << "the movie covers the game";
  EXPECT_EQ(shownAt(400, 550), 0x050505u) << "except where the game lies over it";

  host_->endMovieLayer();
  EXPECT_EQ(shownAt(400, 300), 0x050505u);
  EXPECT_EQ(host_->canvasBytes(), gameCanvas);
}

TEST_P(SdlHostTest, FullScreenAndBackKeepsTheWindowedSize) {
  host_->setMenuBar(twoItemBar());
  host_->showWindow(true);
  int w0 = 0, h0 = 0;
  SDL_GetWindowSize(host_->window(), &w0, &h0);
  ASSERT_TRUE(host_->setFullScreen(true, 40, 30));
  EXPECT_NE(SDL_GetWindowFlags(host_->window()) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_FALSE(host_->menuStripVisible()) << "the strip waits for the top edge";
  host_->showMenuStrip(true);
  EXPECT_EQ(host_->menuStripVisible(), h0 != kPictureHeight * (w0 / kPictureWidth));
  ASSERT_TRUE(host_->setFullScreen(false, 40, 30));
  EXPECT_EQ(SDL_GetWindowFlags(host_->window()) & SDL_WINDOW_FULLSCREEN, 0u);
  int w = 0, h = 0;
  SDL_GetWindowSize(host_->window(), &w, &h);
  EXPECT_EQ(w, w0);
  EXPECT_EQ(h, h0);
}

TEST(SdlHostScale, EnvironmentScaleDoublesTheWindowAndHalvesThePointer) {
  setenv("PENDRELO_SCALE", "2", 1);
  SdlHost host{SdlHostOptions{}};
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
  testing::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  SdlHost host{SdlHostOptions{}};
  EXPECT_EQ(host.messageBox("Sorvane", "終了しますか？", Buttons::YesNo), Answer::Yes);
  EXPECT_TRUE(host.createWindow(WindowSpec{"Sorvane"}));
  EXPECT_EQ(host.messageBox("Sorvane", "致命的エラー", Buttons::Ok), Answer::Ok);
}

TEST(SdlHostFolders, HomeHoldsTheTemporaryFolderAndTheLock) {
  testing::TempFolder temp;
  const std::string& pattern = temp.path();
  ASSERT_FALSE(pattern.empty());
  SdlHostOptions options;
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
