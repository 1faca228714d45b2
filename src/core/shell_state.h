// State of the engine shell: start-up, the game loop, the pump step and the window procedure.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/menu_state.h"

#include "host/host.h"

namespace pendrelo {

enum RunState : int { kRunning = 0, kConfirming = 2, kEnding = 3, kMovieSkipConfirmed = 4 };
enum PendingRequest : int {
  kRequestQuit = 0,
  kRequestMainMenu = 1,
  kRequestExtraMenu = 2,
  kRequestSceneMenu = 3,
  kRequestStaffRoom = 4,
  kRequestSkipMovie = 5,
};

// The frame timer: every wait, blink, tooltip and animation counts its 50 ms ticks.
constexpr int kFrameTimerId = 1;
constexpr uint32_t kFrameTimerMs = 50;

// One message shown to the player, kept in order for the dump.
struct Report {
  std::string kind;  // "fatal", "warning", "confirm", "notice", "system"
  int code = 0;
  std::string text;  // UTF-8
};

struct Engine;

struct ShellState {
  // The game loop's per-game reset, for loading a slot below the shell (connectSubsystems).
  std::function<void(Engine& e)> perGameReset;
  // The game's own message box (installed by the composition root): text (Shift-JIS), kind 0 OK
  // or 4 Yes/No; the answer 1, 6 or 7, or -1 when it cannot be shown.
  std::function<int(Engine& e, std::string_view text, int kind)> gameMessageBox;
  // Whether the installed version is not above 1.0 (the update subsystem answers); the texts
  // about updates then go without "新しいバージョンの". Unset: not above.
  std::function<bool(Engine& e)> installedNotNewer;
  int startMode = 1;  // 1 normal, 2 "/s", 3 "/b"; 0 once consumed
  std::string currentFolder;
  int runState = kRunning;
  int pendingRequest = kRequestQuit;
  bool handoffPending = false;
  std::string handoffFile, handoffParameters, handoffDirectory;
  int handoffErrorCode = 0;
  bool exitConfirmed = false;
  bool comReady = false;
  bool screensaverWasActive = false;

  int clientWidth = host::kPictureWidth;
  int clientHeight = host::kPictureHeight;
  bool fullScreen = false;
  bool menuBarShown = false;
  uint32_t ticks = 0;
  int quakeState = 0;
  uint32_t lastQuakeTick = 0;
  uint32_t lastBlinkTick = 0;
  int windows_hidden = 0;
  bool minimised = false;
  int session_locked = 0;
  bool pictureView = false;
  bool inGame = false;
  bool menuOpen = false;
  uint32_t ownModeRequestMs = 0;  // when the last full-screen minimise or restore was asked for
  host::CursorShape cursor = host::CursorShape::Normal;
  bool cursorVisible = true;
  MenuState menu;
  bool demoSection = false;
  bool demoSkippable = false;
  bool skipRequest = false;

  std::string engineVersion;  // "%d.%d%d", at most 8 characters
  uint32_t randomState[2] = {0, 0};
  int passes = 0;             // game-loop passes begun
  uint64_t pumpWork = 0;      // pump steps that dispatched a message or asked a confirmation
  bool timerRunning = false;  // timer 1 is set
  bool windowCreated = false;
  std::vector<Report> reports;
};

}  // namespace pendrelo
