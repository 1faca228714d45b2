// The host of every window run. The engine runs on the headless host's rules — its virtual
// clock (paced so it never runs ahead of the real one), queue and timers, its sound service and
// movie steps on that clock, its wall clock counted from the start — while an SdlHost gives
// the window, the picture, the menu bar, the system boxes, the cursor and the player's input.
// Every message from the player is first written as an input-script line and reaches the
// engine as what that line parses to, at the first release point of a new clock value, which
// is exactly where a headless run releases it: `pendrelo --headless --input RECORDING` then
// replays the session, random draws and fatal errors included.
//
//  [x] window, presentation, menus, cursor, system boxes, text input: the SdlHost's
//  [x] clock, queue, timers, window status, glyphs, lock, folders, movies: the headless host's
//  [x] sound: the headless mix queued to an SDL audio device (silent without one)
//  [x] the recording, kept in memory from the start and saved on F12 or the menu item
//      "バグ報告用の記録を保存", which the engine never hears of (so neither does a replay)
#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/input_recorder.h"
#include "host/sdl/sdl_host.h"

namespace pendrelo::host::sdl {

class SdlHost;

class RecordingHost final : public HeadlessHost {
 public:
  // documentsFolder: the player's documents folder, where a recording saved without --record
  // goes (under the game's save folder); wallClockAtStart: seconds since 1970 at virtual time 0
  // (save stamps read it).
  RecordingHost(const SdlHostOptions& options, std::string documentsFolder,
                int64_t wallClockAtStart);
  ~RecordingHost() override;

  // Tests: without pacing the virtual clock runs as fast as the engine does.
  void setPaced(bool paced) { paced_ = paced; }
  // Tests: called with the virtual time just before the player's input is collected (box
  // false) and before a system message box waits for its answer (box true), so synthetic SDL
  // events pushed there arrive at a time the test chose.
  void setInputProbe(std::function<void(uint32_t now, bool box)> probe) {
    probe_ = std::move(probe);
  }
  SdlHost& window() { return *sdl_; }
  // Whether the game's pictures are also kept for writeScreenshot (the default); the window
  // shows them either way.
  void keepScreenshotPicture(bool keep) { keepPicture(keep); }
  bool hasDisplay() const;

  bool createWindow(const WindowSpec& spec) override;
  void destroyWindow() override;
  void showWindow(bool show) override;
  void raiseWindow() override;
  void minimiseWindow() override;
  void restoreWindow() override;
  bool setFullScreen(bool on, int32_t x, int32_t y) override;
  void allowScreenSaver(bool allow) override;
  void setMenuBar(const std::vector<MenuBarItem>& bar) override;
  void showMenuStrip(bool show) override;
  void setCursor(CursorShape shape) override;
  void showCursor(bool show) override;
  void warpPointer(int32_t x, int32_t y) override;
  void present(const PictureView& picture, Rect rect) override;
  void showPictureOverMovie(Rect rect) override;
  Answer messageBox(std::string_view caption, std::string_view text, Buttons buttons) override;
  void setTextInput(bool on) override;
  void setTextInputArea(Rect area) override;
  bool openExternal(std::string_view target) override;
  bool openAudio() override;
  void closeAudio() override;
  bool movieOpen(MovieByteSource* source, const std::string& path) override;
  void movieClose() override;
  void waitForEvents(std::optional<uint32_t> deadlineMs) override;

  // The input recorded so far, as an input script.
  const std::string& recording() const { return recorder_.script(); }
  // Where saveRecording writes (--record); empty: a time-stamped file in the save folder.
  void setRecordPath(std::string path) { recordPath_ = std::move(path); }
  // Writes the recording so far and says where on stderr and in the window's title; the
  // file's path, empty when it could not be written.
  std::string saveRecording();

 protected:
  void beforeRelease() override;
  void afterAdvance() override;

 private:
  RecordingHost(const SdlHostOptions& options, std::string documentsFolder,
                int64_t wallClockAtStart, std::unique_ptr<SdlHost> sdl);
  void collectInput(uint32_t now);
  // The player's request to save the recording (F12, the menu item): true when m was one.
  bool saveRequest(const Message& m);
  std::string recordingTarget();
  void record(const std::string& line, std::vector<ScriptEvent>& out);
  void pace();
  void showMovieFrame();
  void queueSound(const int16_t* frames, uint32_t count);

  std::string documentsFolder_;
  std::string recordPath_;
  std::unique_ptr<SdlHost> sdl_;
  InputRecorder recorder_;
  std::function<void(uint32_t, bool)> probe_;
  bool collected_ = false;
  uint32_t lastCollect_ = 0;
  bool paced_ = true;
  uint64_t realBase_ = 0;      // SDL ticks at virtual time 0, moved on when the engine lags
  uint64_t virtualTotal_ = 0;  // virtual ms since the start, never wrapping
  uint32_t lastVirtual_ = 0;
  SDL_AudioDeviceID audioDevice_ = 0;
  bool audioStarted_ = false;
};

}  // namespace pendrelo::host::sdl
