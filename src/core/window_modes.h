// The game window's two modes (a captioned window with the menu bar above the picture, or the
// desktop's full screen with the bar as a strip that appears at the top edge), the cursor, and
// the window messages that minimise and restore the game. Declared here so every subsystem can
// switch or ask; the shell implements it.
#pragma once
#include <cstdint>

#include "host/message.h"

namespace pendrelo {

struct Engine;

// The private messages of the full-screen minimise and restore.
constexpr int32_t kOwnRestore = 1126, kOwnMinimise = 1127;
// How long a full-screen minimise or restore keeps being posted again before it is carried out.
constexpr uint32_t kOwnModeSettleMs = 256;

// Switch modes; false leaves the mode in force. A switch during the configuration screen's
// selection ends it with 9 (full screen) or 10 (window).
bool enterFullScreen(Engine& e);
bool leaveFullScreen(Engine& e);
// Alt+Return.
void toggleFullScreen(Engine& e);
// Start-up: the mode the configuration asks for (a full screen that fails leaves a window).
void applyWindowMode(Engine& e);
// Posts the full-screen minimise (1127) or restore (1126), storing the time of the request.
void postOwnModeMessage(Engine& e, int32_t code);
// The handler of 1126 and 1127.
void ownModeMessage(Engine& e, const host::Message& m);
// The full-screen menu strip on every pointer move (atTop: the pointer is on the screen's top
// line).
void fullScreenMenuStrip(Engine& e, bool atTop);

// The cursor: kCursorByMode follows skip and auto mode, kCursorWait is the system's wait cursor.
constexpr int kCursorByMode = -1, kCursorWait = 1;
void setCursor(Engine& e, int cursor = kCursorByMode);
void showCursor(Engine& e, bool show);

}  // namespace pendrelo
