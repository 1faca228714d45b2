// The SDL host's class, shared by its source files (sdl_host.cpp: clock, window, queue and
// presentation; sdl_host_box.cpp: the message box; sdl_host_audio.cpp: sound output).
#pragma once
#include <SDL.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/run_options.h"
#include "host/event_core.h"
#include "host/headless/glyph_rasterizer.h"
#include "host/host.h"
#include "host/instance_lock.h"
#include "host/sdl/box_font.h"
#include "host/sdl/canvas.h"
#include "host/sdl/event_translator.h"
#include "host/sdl/message_box_view.h"
#include "host/sdl/presenter.h"
#include "host/sdl/viewport.h"

namespace pendrelo::host::sdl {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

class SdlHost final : public Host {
 public:
  explicit SdlHost(const RunOptions& options);
  ~SdlHost() override;

  uint32_t nowMs() override;
  void sleepMs(uint32_t ms) override;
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

  Answer messageBox(std::string_view caption, std::string_view text, Buttons buttons) override;
  void warpPointer(int32_t x, int32_t y) override;

  bool acquireInstanceLock(uint32_t timeoutMs) override;
  std::string tempFolder() override;
  std::string currentFolder() override;
  uint32_t cpuFeatures() override;
  long lastError() override;
  bool openExternal(std::string_view target) override;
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

  // For tests that look at the window itself; null before createWindow.
  SDL_Window* window() const { return window_.get(); }
  Presenter* presenter() const { return presenter_.get(); }

 private:
  GlyphRasterizer glyphs_;
  bool openPresenter();
  void closeWindow();
  Viewport viewport() const;
  void pumpEvents();
  void handleWindowEvent(const SDL_Event& event);
  void keepFixedSize();
  // Shows canvas in the window; only rect of it changed since the last call.
  void showCanvas(const Canvas& canvas, Rect rect);
  void render();  // the whole frame again (after an expose, a resize, showing)

  bool boxFontReady();
  Answer drawnMessageBox(std::string_view caption, std::string_view text, Buttons buttons);
  std::optional<Answer> boxEvent(const SDL_Event& event, BoxInteraction& box, bool& redraw);
  std::optional<Answer> sdlMessageBox(std::string_view caption, std::string_view text,
                                      Buttons buttons);

  RunOptions options_;
  bool video_ = false;    // a video driver is running
  bool visible_ = false;  // and it shows windows to a person
  int scale_ = 1;
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<Presenter> presenter_;         // after window_, so destroyed before it
  bool firstFrameShown_ = false;                 // for --timings
  Canvas frame_{kPictureWidth, kPictureHeight};  // what the window shows, box excluded
  EventCore core_;
  EventTranslator translator_;
  InstanceLock lock_;
  std::string tempFolder_;
  std::unique_ptr<BoxFont> boxFont_;
  bool boxFontTried_ = false;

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
};

}  // namespace pendrelo::host::sdl
