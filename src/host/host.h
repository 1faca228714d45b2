// The engine's only door to the operating system. Two implementations live in the same binary:
// host/sdl (a real window, sound and input) and host/headless (a virtual clock and window driven
// by an input script, for tests and tools). The engine reaches the host only through Engine&,
// never learns which one runs it, and keeps the window-procedure model: the host turns what
// happens into Messages, the engine's shell takes them one at a time and dispatches them.
//
// Strings crossing this interface are UTF-8. Coordinates are those of the 800 x 600 picture.
// Times are nowMs() milliseconds (unsigned 32-bit, wrapping) unless stated.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/audio_rings.h"
#include "host/message.h"

namespace pendrelo::host {

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;

// A read-only view of a B,G,R picture, rows bottom-up and padded to 4 bytes (engine surfaces).
struct PictureView {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

struct WindowSpec {
  std::string title;        // "Sorvane"
  bool fullScreen = false;  // start in full-screen mode
  int x = -1, y = -1;       // windowed position on the screen; -1 centres
};

struct WindowStatus {
  bool exists = false;
  bool visible = false;
  bool minimised = false;
  bool active = false;   // a window of the process is active
  bool focused = false;  // the main window has the keyboard focus
};

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// One character to rasterise: a face name (UTF-8, e.g. "ＭＳ 明朝", or a font file path) at a
// cell height (ascent + descent) in pixels.
struct GlyphRequest {
  std::string_view face;
  char32_t codePoint = 0;
  int cellHeight = 0;
};

// A 1-bit glyph: rows top-down, most significant bit first, each row padded to 4 bytes. The
// origin is the black box's top-left corner relative to the pen on the baseline (y upwards);
// ascent is the face's ascent at that cell height.
struct GlyphBitmap {
  std::vector<uint8_t> bits;
  int width = 0, height = 0, stride = 0;
  int originX = 0, originY = 0;
  int ascent = 0;
};

enum class Buttons : uint8_t { Ok, YesNo };

// One item of the menu bar as the player sees it: texts UTF-8 with '&' before the mnemonic; a
// top-level item has a command of its own or a pop-up of items (command 0).
struct MenuBarItem {
  int32_t command = 0;
  std::string text;
  bool enabled = true;
  bool rightAligned = false;
  std::vector<MenuBarItem> items;
};

// The game cursors (320 normal, 321 auto mode, 322 skip mode) and the system's wait cursor.
enum class CursorShape : uint8_t { Normal, Auto, Skip, Wait };
// One small download (the update check's version file): at most maxBytes of the answer's body
// are kept, and the whole exchange ends within the time limits whatever the server does.
struct HttpRequest {
  std::string url;  // http:// or https:// only; anything else is refused
  std::string userAgent;
  size_t maxBytes = 0;
  uint32_t connectTimeoutMs = 0;
  uint32_t totalTimeoutMs = 0;
};
// Ok: the body (possibly cut at maxBytes) was received. NoConnection: the address was refused
// or no connection could be made. ReadFailed: connected, but the answer did not arrive.
enum class HttpResult : uint8_t { Ok, NoConnection, ReadFailed };
// The bytes of a movie, read by the host's decoder (possibly from a thread of its own). The
// engine's source serialises its own calls.
class MovieByteSource {
 public:
  virtual ~MovieByteSource() = default;
  virtual uint64_t size() = 0;
  // False when p lies beyond the data; the position is then unchanged.
  virtual bool setPointer(uint64_t p) = 0;
  // Copies up to count bytes from the position on and moves it; 0 at the end or on failure.
  virtual uint32_t read(uint8_t* destination, uint32_t count) = 0;
};

// What a movie reports through its MovieNotify message, in the order it happened.
enum class MovieEvent : int { None = 0, Complete = 1, UserAbort = 2, ErrorAbort = 3 };
enum class Answer : int { Ok = 1, Yes = 6, No = 7 };

class Host {
 public:
  virtual ~Host() = default;

  // --- clock -------------------------------------------------------------------------------
  // The engine's millisecond clock: delays, fades, motions and random stirring read it.
  virtual uint32_t nowMs() = 0;
  // Fixed pauses (a transition's frame pacing, a movie's settling time); never pumps messages.
  virtual void sleepMs(uint32_t ms) = 0;
  // An idle wait's sleep between pump steps: returns when something for the engine arrives
  // (input, a posted message, a paint, a due timer, a sound service pass, a movie step) or the
  // clock reaches deadlineMs, whichever comes first, and at once when a message already waits.
  // Never pumps messages. A host that cannot wait on its queue sleeps 1 ms.
  virtual void waitForEvents(std::optional<uint32_t> /*deadlineMs*/) { sleepMs(1); }
  // An idle wait's pause before it looks again after a pump step that dispatched a message, so
  // that what the message set off goes on at once. A virtual clock moves 1 ms, the step every
  // wait loop has always taken, so that its runs keep their times; a real clock need not sleep,
  // which spares a wake-up after every frame-timer tick. Never pumps messages.
  virtual void pauseAfterMessage() { sleepMs(1); }
  // Seconds since 1970 (save stamps, random seeds).
  virtual int64_t wallSeconds() = 0;

  // --- window, queue, timers -----------------------------------------------------------------
  // Start-up creates the one game window (hidden until shown). False: fatal error 5.
  virtual bool createWindow(const WindowSpec& spec) = 0;
  // Shutdown destroys it; a Destroy message reaches the engine before this returns.
  virtual void destroyWindow() = 0;
  virtual void showWindow(bool show) = 0;
  // Brings the window to the front and gives it the focus (game-loop start, restores).
  virtual void raiseWindow() = 0;
  virtual void minimiseWindow() = 0;
  virtual void restoreWindow() = 0;
  virtual WindowStatus windowStatus() = 0;
  // Size of the screen the window opens on (the default window position centres on it).
  virtual ScreenSize screenSize() = 0;
  // Periodic timer with an id (1: the 50 ms frame timer). At most one Timer message per id
  // waits in the queue; periods missed while none was taken are dropped. False: fatal error 6.
  virtual bool setTimer(int id, uint32_t periodMs) = 0;
  virtual void killTimer(int id) = 0;
  // Takes the next message if one waits (pumpMessages): a waiting User message with code
  // preferUser first, then posted messages, input, Paint, Timer. False when nothing waits.
  virtual bool takeMessage(Message& out, int32_t preferUser) = 0;
  // Queues an engine message (the private messages 1126 … 1128, Quit after Destroy).
  virtual void postMessage(const Message& message) = 0;

  // Window modes. Full screen is the desktop's own mode with the picture letterboxed at the
  // largest scale that fits (the monitor's resolution is never changed); leaving it puts the
  // captioned window back at (x, y). False: the mode in force stays.
  virtual bool setFullScreen(bool /*on*/, int32_t /*x*/, int32_t /*y*/) { return true; }
  // Drops the mouse messages still queued (the maximise box turns into full screen).
  virtual void dropQueuedMouseInput() {}
  // Start-up keeps the screen saver off while the game runs; shutdown allows it again.
  virtual void allowScreenSaver(bool /*allow*/) {}

  // --- presentation ------------------------------------------------------------------------
  // Marks part of the picture as out of date; a Paint message follows when the queue is idle.
  virtual void invalidate(Rect rect) = 0;
  // Takes the area marked out of date so far (false when none): the engine paints it at once.
  virtual bool takeInvalidRect(Rect& out) = 0;
  // Shows a rectangle of the 800 x 600 picture in the window (the paint handler's only call).
  virtual void present(const PictureView& picture, Rect rect) = 0;
  // While a movie's layer covers the game, this rectangle of the presented picture shows above
  // it (the game's message box asked over a movie); an empty rectangle gives the whole layer
  // back to the movie.
  virtual void showPictureOverMovie(Rect /*rect*/) {}

  // --- glyphs ------------------------------------------------------------------------------
  // Rasterises one character; false when the face or the character cannot be rendered. An
  // empty black box (a blank character) succeeds with width and height 0.
  virtual bool rasterizeGlyph(const GlyphRequest& request, GlyphBitmap& out) = 0;

  // --- audio -------------------------------------------------------------------------------
  // Sound start-up opens the output: the eight rings start silent and stopped. A host without
  // a sound card keeps time with a silent device (one line on stderr) and still succeeds;
  // false only when the host can give no audio at all.
  virtual bool openAudio() = 0;
  // Sound shutdown: stops the service (waiting for a pass in progress) and the output.
  virtual void closeAudio() = 0;
  // The rings the engine's sound device fills and plays; valid while the host lives.
  virtual AudioRings& audioRings() = 0;
  // Runs `pass` every 100 ms until closeAudio: on a thread of its own in real time, or at every
  // 100 ms of virtual time in a headless run (so its output is exact and repeatable).
  virtual void startAudioService(std::function<void()> pass) = 0;
  // The clock the sound device measures with: nowMs without any side effect, safe on the
  // service thread.
  virtual uint32_t audioClockMs() = 0;

  // --- movie -------------------------------------------------------------------------------
  // One movie at a time: an MPEG-1 system stream from a byte source (which must outlive the
  // movie) or, when source is null, from a file. False when it cannot be demuxed or decoded;
  // nothing is then open. Opening shows the movie's layer over the game, paused at its start.
  virtual bool movieOpen(MovieByteSource* source, const std::string& path) = 0;
  // (The movie's sound level is the sound device's: AudioRings::movieVolume.)
  // Moves to a position in 100 ns units before the movie runs; false when it cannot.
  virtual bool movieSeek(int64_t position) = 0;
  virtual void movieRun() = 0;
  virtual void moviePause() = 0;
  // Closes the movie and its layer; the game's picture shows again.
  virtual void movieClose() = 0;
  // The position shown now in 100 ns units, 0 with no movie.
  virtual int64_t moviePosition() = 0;
  // The oldest event not yet taken (None when none).
  virtual MovieEvent movieNextEvent() = 0;

  // --- dialogs -----------------------------------------------------------------------------
  // The system message box: modal, owned by the game window when it exists. Returns the
  // answer (Ok for an Ok box; Yes or No).
  virtual Answer messageBox(std::string_view caption, std::string_view text, Buttons buttons) = 0;
  // The answer a script gives the game's own message box ("yes", "no", "ok"; empty for the
  // default first button), asked on every pass of the box's loop. False: the player answers
  // with the pointer and the keys (a real window, or a scripted answer not due yet).
  virtual bool scriptedBoxAnswer(std::string& /*word*/) { return false; }

  // --- menus -------------------------------------------------------------------------------
  // The engine's menu bar, sent again whenever it changes (drawMenuBar). The host draws it in a
  // strip above the picture; a chosen item that is enabled comes back as a Command message.
  virtual void setMenuBar(const std::vector<MenuBarItem>& /*bar*/) {}
  // In full screen the bar is a strip over the top of the screen, shown only while the engine
  // says so (the pointer touched the top edge, Alt with a mnemonic).
  virtual void showMenuStrip(bool /*show*/) {}

  // --- cursor ------------------------------------------------------------------------------
  // The cursor over the picture; setCursor runs on every pointer move, so it must be cheap.
  virtual void setCursor(CursorShape /*shape*/) {}
  virtual void showCursor(bool /*show*/) {}
  // Moves the pointer to a point of the 800 x 600 picture; a pointer move message follows.
  virtual void warpPointer(int32_t /*x*/, int32_t /*y*/) {}

  // --- text input ----------------------------------------------------------------------------
  // The name entry's typing dialog turns the input method on while it is open: typed text and
  // the composition in progress are then collected (keys still arrive as messages).
  virtual void setTextInput(bool on) = 0;
  // The text committed since the last call (UTF-8); empty when none.
  virtual std::string takeTypedText() = 0;
  // The composition the input method shows now (UTF-8), empty when none.
  virtual std::string composition() = 0;
  // Where the typed text stands in the picture, so the input method shows its composition and
  // candidates there; called again whenever the caret moves while text input is on.
  virtual void setTextInputArea(Rect /*area*/) {}

  // --- processes, folders, system ----------------------------------------------------------
  // The single-instance lock of this home: tries for at most timeoutMs; held until exit.
  virtual bool acquireInstanceLock(uint32_t timeoutMs) = 0;
  // The engine's own temporary folder (created if missing), ending in '/'.
  virtual std::string tempFolder() = 0;
  // The process's current folder without a trailing '/', or empty when it cannot be read.
  virtual std::string currentFolder() = 0;
  // Processor feature word: bit 0 MMX, bit 1 SSE, bit 2 SSE2, bit 3 3DNow!.
  virtual uint32_t cpuFeatures() = 0;
  // Hands an address or a file to the desktop's opener (help pages, web links). The engine
  // has already checked the target (platform/safe_open.h); false when it could not be handed
  // over. The opener runs on its own; nothing waits for it.
  virtual bool openExternal(std::string_view target) = 0;
  // Fetches one small file over HTTP(S) for the update check; blocks for at most the request's
  // time limits. `body` receives what arrived (Ok only). Both hosts really fetch: a headless
  // run only reaches a server when the machine settings name one.
  virtual HttpResult httpGet(const HttpRequest& request, std::string& body) = 0;
  // The number of the last failed system call (the "%ld" of the fatal prefix).
  virtual long lastError() = 0;
};

}  // namespace pendrelo::host
