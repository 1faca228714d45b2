// host/headless — the deterministic host, for tests and tools. It provides:
//   [x] a virtual clock that only sleeps move, plus the spin rule: a few clock reads or empty
//       pumps in a row without a sleep advance it by 1 ms, so loops that never sleep progress
//   [x] idle waits that jump the clock to the next thing that can happen (a timer, a scripted
//       event, a sound service pass, the wait's deadline), landing where 1 ms steps would have
//   [x] a virtual window that exists, is shown, active and focused from creation
//   [x] input from a script (events at virtual times), released into the queue when due
//   [x] message boxes recorded and answered from the script (yes/OK when it says nothing)
//   [x] the last presented picture, for --screenshot and the script's shot event
//   [x] the single-instance lock and the engine's temporary folder (real files under --home)
//   [x] glyphs through the rasteriser the SDL host shares
//   [x] sound: the eight rings played on the virtual clock, the sound service run at every
//       100 ms of virtual time, and the mix written to --audio-out as a WAV file
//   [x] the desktop opener: requests recorded, nothing opened
//   [x] window modes, the menu bar, the menu strip and the cursor: recorded for tests
//   [x] the update check's download: a real, time-limited fetch (host/http_fetch.h)
//   [x] typed text for the name entry from the script's text lines
//   [x] movies decoded on the virtual clock (the same pictures at the same times on every run),
//       their layer over the game in screenshots (under the part of the game shown over it),
//       their sound in the mix
// The same scenario and script always give the same words, reports and pixels.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/event_core.h"
#include "host/glyph_rasterizer.h"
#include "host/headless/input_script.h"
#include "host/host.h"
#include "host/instance_lock.h"
#include "host/movie_driver.h"
#include "host/wav_writer.h"

namespace pendrelo::host {

struct RecordedBox {
  std::string caption, text;  // UTF-8
  Buttons buttons;
  Answer answer;
};

class HeadlessHost : public Host {
 public:
  HeadlessHost(InputScript script, std::string home);

  uint32_t nowMs() override;
  void sleepMs(uint32_t ms) override;
  void waitForEvents(std::optional<uint32_t> deadlineMs) override;
  int64_t wallSeconds() override;

  bool createWindow(const WindowSpec& spec) override;
  void destroyWindow() override;
  void showWindow(bool show) override { window_.visible = show && window_.exists; }
  void raiseWindow() override {}
  void minimiseWindow() override { window_.minimised = true; }
  void restoreWindow() override { window_.minimised = false; }
  bool setFullScreen(bool on, int32_t x, int32_t y) override;
  void dropQueuedMouseInput() override { events_.dropMouseInput(); }
  void allowScreenSaver(bool allow) override { screenSaverAllowed_ = allow; }
  void setMenuBar(const std::vector<MenuBarItem>& bar) override { menuBar_ = bar; }
  void showMenuStrip(bool show) override { menuStripShown_ = show; }
  void setCursor(CursorShape shape) override { cursor_ = shape; }
  void showCursor(bool show) override { cursorShown_ = show; }
  WindowStatus windowStatus() override { return window_; }
  ScreenSize screenSize() override { return {script_.screenWidth, script_.screenHeight}; }
  bool setTimer(int id, uint32_t periodMs) override;
  void killTimer(int id) override { events_.killTimer(id); }
  bool takeMessage(Message& out, int32_t preferUser) override;
  void postMessage(const Message& message) override { events_.post(message); }

  void invalidate(Rect rect) override { events_.invalidate(rect); }
  bool takeInvalidRect(Rect& out) override { return events_.takeInvalidRect(out); }
  void present(const PictureView& picture, Rect rect) override;

  bool rasterizeGlyph(const GlyphRequest& request, GlyphBitmap& out) override {
    return glyphs_.rasterize(request, out);
  }

  Answer messageBox(std::string_view caption, std::string_view text, Buttons buttons) override;
  bool scriptedBoxAnswer(std::string& word) override;
  void warpPointer(int32_t x, int32_t y) override;

  bool acquireInstanceLock(uint32_t timeoutMs) override;
  std::string tempFolder() override;
  std::string currentFolder() override;
  uint32_t cpuFeatures() override { return 0x7; }
  long lastError() override { return 0; }
  // Opens nothing: the request is recorded, so tests see what would have been opened.
  bool openExternal(std::string_view target) override {
    opened_.emplace_back(target);
    return true;
  }

  // Text comes from the script's text lines; there is never a composition in progress.
  void setTextInput(bool on) override { textInputOn_ = on; }
  std::string takeTypedText() override { return std::exchange(typed_, {}); }
  std::string composition() override { return {}; }
  bool textInputOn() const { return textInputOn_; }

  // A real fetch: tests serve the file from a loopback server of their own.
  HttpResult httpGet(const HttpRequest& request, std::string& body) override;

  bool openAudio() override;
  void closeAudio() override;
  AudioRings& audioRings() override { return rings_; }
  void startAudioService(std::function<void()> pass) override;
  uint32_t audioClockMs() override { return clock_; }

  bool movieOpen(MovieByteSource* source, const std::string& path) override {
    return movie_.open(source, path);
  }
  bool movieSeek(int64_t position) override { return movie_.seek(position); }
  void movieRun() override { movie_.run(); }
  void moviePause() override { movie_.pause(); }
  void movieClose() override { movie_.close(); }
  int64_t moviePosition() override { return movie_.position(); }
  MovieEvent movieNextEvent() override { return movie_.nextEvent(); }

  // Test and tool hooks.
  // Writes the mix from virtual time 0 on as a WAV file (--audio-out); false: cannot create it.
  bool setAudioOut(const std::string& path);
  // Completes the WAV file now (it is also completed when the host goes away).
  bool finishAudioOut() { return audioOut_.finish(); }
  const std::vector<RecordedBox>& boxes() const { return boxes_; }
  // How often the engine slept: each sleep is one wake-up of a real host.
  uint64_t sleeps() const { return sleeps_; }
  // What the window shows of the engine's modes, menu bar and cursor.
  bool fullScreen() const { return fullScreen_; }
  bool menuStripShown() const { return menuStripShown_; }
  const std::vector<MenuBarItem>& menuBar() const { return menuBar_; }
  CursorShape cursor() const { return cursor_; }
  bool cursorShown() const { return cursorShown_; }
  bool screenSaverAllowed() const { return screenSaverAllowed_; }
  // The next switch of the window mode fails (a desktop that refuses full screen).
  void failFullScreen(bool fail) { failFullScreen_ = fail; }
  const std::vector<std::string>& opened() const { return opened_; }
  void showPictureOverMovie(Rect rect) override { overMovie_ = rect; }
  // What the window shows, top row first, B,G,R: the open movie's picture (with the part of the
  // game's picture shown over it), else the last presented picture of the game.
  const std::vector<uint8_t>& frame() const;
  bool writeScreenshot(const std::string& path) const;
  // Called for the script's dump event (the engine writes its state).
  void setDumpHandler(std::function<void(const std::string&)> handler) {
    dumpHandler_ = std::move(handler);
  }

 protected:
  // For a host that runs on this one's clock and feeds it live input (host/sdl's recording
  // host). Called at every point where due script events are released, before they are.
  virtual void beforeRelease() {}
  // Called each time the virtual clock has moved.
  virtual void afterAdvance() {}
  // Whether presented pictures are kept for screenshots (the default). A host that shows them
  // elsewhere and takes no screenshots drops the copy; frame() is then the black picture.
  void keepPicture(bool keep);
  // Appends events to the script; their times must not lie before the last one's.
  void addScriptEvents(const std::vector<ScriptEvent>& events);
  // The next system message box takes this answer ("yes", "no", "ok").
  void queueAnswer(const std::string& word) { script_.answers.push_back(word); }
  // Receives every stretch of mixed sound, in order, as the virtual clock reaches it.
  void setMixSink(std::function<void(const int16_t*, uint32_t)> sink) {
    mixSink_ = std::move(sink);
  }
  uint32_t virtualNow() const { return clock_; }
  MovieDriver& movieDriver() { return movie_; }
  // The part of the game's picture shown over a movie (empty: none).
  Rect overMovie() const { return overMovie_; }
  // How far an idle wait may move the clock (at least 1 ms).
  uint32_t idleStepMs(std::optional<uint32_t> deadlineMs);

 private:
  void advance(uint32_t ms);
  void mixUntil(uint64_t ms);
  void releaseDueEvents();
  void releaseMessage(Message m);
  void poll();

  InputScript script_;
  size_t nextEvent_ = 0;
  std::string home_;
  std::string tempFolder_;
  uint32_t clock_ = 0;
  int pollsWithoutSleep_ = 0;
  uint64_t sleeps_ = 0;
  EventCore events_;
  WindowStatus window_;
  bool fullScreen_ = false, failFullScreen_ = false, menuStripShown_ = false;
  bool cursorShown_ = true, screenSaverAllowed_ = true;
  CursorShape cursor_ = CursorShape::Normal;
  std::vector<MenuBarItem> menuBar_;
  bool keepsPicture_ = true;
  std::vector<uint8_t> frame_;  // made by the first presented picture
  Rect overMovie_;
  mutable std::vector<uint8_t> movieWithOverlay_;
  std::vector<RecordedBox> boxes_;
  std::vector<std::string> opened_;
  bool textInputOn_ = false;
  std::string typed_;  // released text lines not yet taken
  InstanceLock lock_;
  GlyphRasterizer glyphs_;
  std::function<void(const std::string&)> dumpHandler_;

  AudioRings rings_;
  std::function<void()> audioService_;
  uint64_t elapsedMs_ = 0;      // virtual time since the start, never wrapping
  uint64_t nextServiceMs_ = 0;  // when the next service pass runs
  uint64_t framesMixed_ = 0;    // output frames produced since the start
  WavWriter audioOut_;
  std::function<void(const int16_t*, uint32_t)> mixSink_;
  std::vector<int16_t> mixBuffer_;
  MovieDriver movie_{rings_};
};

}  // namespace pendrelo::host
