// The SDL host's class, shared by its source files (sdl_host.cpp: clock, window, queue and
// presentation; sdl_host_box.cpp: the message box; sdl_host_audio.cpp: sound output;
// sdl_host_menu.cpp: the menu bar, window modes and the cursor).
#pragma once
#include <SDL.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "host/event_core.h"
#include "host/glyph_rasterizer.h"
#include "host/host.h"
#include "host/instance_lock.h"
#include "host/movie_driver.h"
#include "host/sdl/box_font.h"
#include "host/sdl/canvas.h"
#include "host/sdl/event_translator.h"
#include "host/sdl/game_controllers.h"
#include "host/sdl/menu_bar_view.h"
#include "host/sdl/message_box_view.h"
#include "host/sdl/presenter.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/viewport.h"

namespace pendrelo::host::sdl {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

class SdlHost final : public Host {
 public:
  explicit SdlHost(const SdlHostOptions& options);
  ~SdlHost() override;

  uint32_t nowMs() override;
  void sleepMs(uint32_t ms) override;
  void waitForEvents(std::optional<uint32_t> deadlineMs) override;
  // The next pump step takes whatever has come meanwhile: no sleep on the real clock.
  void pauseAfterMessage() override {}
  int64_t wallSeconds() override;

  bool createWindow(const WindowSpec& spec) override;
  void destroyWindow() override;
  void showWindow(bool show) override;
  void raiseWindow() override;
  void minimiseWindow() override;
  void restoreWindow() override;
  WindowStatus windowStatus() override;
  ScreenSize screenSize() override;
  bool setTimer(int id, uint32_t periodMs) override;
  void killTimer(int id) override { core_.killTimer(id); }
  bool takeMessage(Message& out, int32_t preferUser) override;
  void postMessage(const Message& message) override { core_.post(message); }

  void invalidate(Rect rect) override { core_.invalidate(rect); }
  bool takeInvalidRect(Rect& out) override { return core_.takeInvalidRect(out); }
  void present(const PictureView& picture, Rect rect) override;
  void showPictureOverMovie(Rect rect) override;

  bool setFullScreen(bool on, int32_t x, int32_t y) override;
  void dropQueuedMouseInput() override { core_.dropMouseInput(); }
  void allowScreenSaver(bool allow) override;

  Answer messageBox(std::string_view caption, std::string_view text, Buttons buttons) override;
  void setMenuBar(const std::vector<MenuBarItem>& bar) override;
  void showMenuStrip(bool show) override;
  void setCursor(CursorShape shape) override;
  void showCursor(bool show) override;
  void warpPointer(int32_t x, int32_t y) override;

  bool acquireInstanceLock(uint32_t timeoutMs) override;
  std::string tempFolder() override;
  std::string currentFolder() override;
  uint32_t cpuFeatures() override;
  long lastError() override;
  bool openExternal(std::string_view target) override;
  HttpResult httpGet(const HttpRequest& request, std::string& body) override;
  void setTextInput(bool on) override;
  void setTextInputArea(Rect area) override;
  std::string takeTypedText() override { return std::exchange(typed_, {}); }
  std::string composition() override { return composition_; }
  bool rasterizeGlyph(const GlyphRequest& request, GlyphBitmap& out) override {
    return glyphs_.rasterize(request, out);
  }

  bool openAudio() override;
  void closeAudio() override;
  AudioRings& audioRings() override { return rings_; }
  void startAudioService(std::function<void()> pass) override;
  uint32_t audioClockMs() override { return SDL_GetTicks(); }
  // True when no sound card answered and sound plays silently (tests).
  bool audioIsSilent() const { return audioOpen_ && audioDevice_ == 0; }

  bool movieOpen(MovieByteSource* source, const std::string& path) override;
  bool movieSeek(int64_t position) override { return movie_.seek(position); }
  void movieRun() override;
  void moviePause() override { movie_.pause(); }
  void movieClose() override;
  int64_t moviePosition() override { return movie_.position(); }
  MovieEvent movieNextEvent() override { return movie_.nextEvent(); }

  // A movie decoded elsewhere (the recording host's, on its virtual clock) shown as the layer
  // over the game: its picture (top row first, B,G,R; nothing shown before it has one) with the
  // part overMovie of the game's picture over it. Pictures presented meanwhile are kept for
  // when endMovieLayer shows the game again.
  void showMovieLayer(const std::vector<uint8_t>& bgr, Rect overMovie);
  void endMovieLayer();

  // For tests that look at the window itself; null before createWindow.
  SDL_Window* window() const { return window_.get(); }
  Presenter* presenter() const { return presenter_.get(); }
  // The menu as drawn (tests): the open pop-up (-1 none) and whether the strip shows.
  int openMenu() const { return menuTracker_.open(); }
  bool menuStripVisible() const { return stripRows() > 0 || stripShown_; }
  // Bytes of the canvases the host keeps (tests: how many pictures it holds besides the
  // window's own).
  size_t canvasBytes() const;

 private:
  GlyphRasterizer glyphs_;
  bool openPresenter();
  void closeWindow();
  Viewport viewport() const;
  void pumpEvents();
  // The audio service's pass may have ended a sound: an idle wait looks again.
  void wakeMainThread();
  void handleWindowEvent(const SDL_Event& event);
  void handleTextEvent(const SDL_Event& event);
  void keepFixedSize();
  // Shows canvas in the window; only rect of it changed since the last call.
  void showCanvas(const Canvas& canvas, Rect rect);
  void render();  // the whole frame again (after an expose, a resize, showing)
  // --timings: the first picture the player sees.
  void noteFirstFrame();
  // What the window shows under the host's own drawings: the movie's layer while a movie
  // shows, else the game's picture.
  bool movieShown() const { return movie_.shown() || movieLayer_; }
  const Canvas& shownPicture() const;

  // Canvas rows above the picture: the menu bar's strip of a window with a menu.
  int stripRows() const;
  bool isFullScreen() const;
  void windowedSize(int& w, int& h) const;
  bool menuFontReady();
  // The menu's share of an SDL event: true when the menu took it (the engine never sees it).
  bool menuEvent(const SDL_Event& event);
  bool menuPointer(const SDL_Event& event, int x, int y);
  bool menuKey(const SDL_KeyboardEvent& key);
  void chooseCommand(int32_t command);
  // The strip and the open pop-up drawn again over the shown picture.
  void redrawMenu();
  void drawMenuOverlays(Canvas& target, Rect& shown);
  // The menu's canvases are made again, whole, at the next showing.
  void forgetMenuCanvases();

  bool boxFontReady();
  // The face of the host's boxes and menus, looked up on a thread of its own from the start:
  // fontconfig reads its whole configuration first, which would otherwise hold back the first
  // frame (the menu bar's text is on it).
  FontFile dialogFontFile();
  std::shared_future<FontFile> dialogFont_;
  Answer drawnMessageBox(std::string_view caption, std::string_view text, Buttons buttons);
  std::optional<Answer> boxEvent(const SDL_Event& event, BoxInteraction& box, bool& redraw);
  std::optional<Answer> sdlMessageBox(std::string_view caption, std::string_view text,
                                      Buttons buttons);

  SdlHostOptions options_;
  bool video_ = false;    // a video driver is running
  bool visible_ = false;  // and it shows windows to a person
  int scale_ = 1;
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<Presenter> presenter_;  // after window_, so destroyed before it
  bool firstFrameShown_ = false;          // for --timings
  bool drawWholeNext_ = false;            // something was left undrawn while the window was hidden
  Canvas frame_{kPictureWidth, kPictureHeight};  // what the window shows, box excluded
  EventCore core_;
  EventTranslator translator_;
  std::unique_ptr<GameControllers> controllers_;
  InstanceLock lock_;
  std::string tempFolder_;
  std::unique_ptr<BoxFont> boxFont_;
  bool boxFontTried_ = false;
  bool textInputOn_ = false;
  std::string typed_, composition_;  // the input method's text while text input is on

  std::vector<MenuBarItem> menuBar_;
  MenuTracker menuTracker_;
  MenuLayout menuLayout_;
  std::unique_ptr<BoxFont> menuFont_;
  bool menuFontTried_ = false;
  bool stripShown_ = false;       // the full-screen strip
  char32_t pendingMnemonic_ = 0;  // Alt+letter in full screen, before the strip shows
  Canvas stripCanvas_;            // a window's menu bar, shown above the picture
  Canvas windowCanvas_;           // the picture with the strip or a pop-up drawn over it
  SDL_Cursor* cursors_[4] = {};   // by CursorShape, made on first use
  CursorShape cursor_ = CursorShape::Normal;
  bool cursorMade_ = false;
  int pixelsPerPoint_ = 1;

  static void audioCallback(void* self, Uint8* stream, int length);
  void serviceLoop();
  AudioRings rings_;
  bool audioOpen_ = false;
  SDL_AudioDeviceID audioDevice_ = 0;  // 0: the silent device
  std::thread service_;
  std::mutex serviceLock_;
  std::condition_variable serviceWake_;
  bool serviceStop_ = false;
  std::function<void()> servicePass_;
  uint32_t silentMixedMs_ = 0;  // the silent device's clock: how far its cursors have moved

  // Decodes what is due and shows the movie's newest picture over the game.
  void stepMovie();
  MovieDriver movie_{rings_};
  Canvas movieCanvas_;       // made by a movie's first picture, dropped when the movie ends
  bool movieLayer_ = false;  // showMovieLayer's movie shows
  Rect overMovie_;           // the part of frame_ shown over the movie
  void drawMovieCanvas(const std::vector<uint8_t>& bgr);
  // Copies the part of rect that lies in overMovie_ from frame_ onto the movie's canvas.
  void copyOverMovie(Rect rect);
  uint32_t movieTick_ = 0;  // when stepMovie last ran
};

}  // namespace pendrelo::host::sdl
