// The message windows: three constant window classes, sixteen windows with their frames and
// text layers, the visible-window list, pages, and showing a message.
//
// Waits plug in through TextState::waits (text_state.h): the typing loop calls
// `waits.typeDelay(e, ms)` before each typed character with the delay of the "speed" setting
// (typeDelayMs), and `waits.clickWait(e, kind)` at a full page (PageEnd), at the end of a
// message shown with waits (MessageEnd) and at a "?K" code (MidLine). Either returning false
// stops the display. Unset hooks do not wait, which is how opcodes 3 and 5 behave anyway.
#pragma once
#include <cstdint>
#include <string_view>

#include "text/text_state.h"

namespace pendrelo {

const MessageWindowClass& windowClass(int index);
Point windowPosition(int index);
// The per-character delay of a "speed" setting 0-9 in milliseconds (0: no typing).
int typeDelayMs(int speed);

bool loadWindowFrame(Engine& e, int classIndex, int index);
void selectWindow(Engine& e, int index, bool hideCurrent);
void showWindow(Engine& e, int index);
void hideWindow(Engine& e, int index);  // -1: every window
void hideAllWindows(Engine& e, bool present);
void restoreWindows(Engine& e);
bool isWindowVisible(const Engine& e, int index);  // -1: any window
int windowAt(const Engine& e, Point point);
Rect windowRect(const Engine& e, int index);
void presentWindow(Engine& e, int index);
// Clears the window's text layer and presents it.
void clearWindowText(Engine& e, int index);
void clearPage(Engine& e, bool present);
void drawWaitCursorImage(Engine& e);
// The refresh before a visible change: every message window and the overlay hidden.
void windowRefresh(Engine& e, bool hide);

// Pending lines and showing them.
void appendPendingLine(Engine& e, std::string_view text, uint16_t offset, uint8_t flag);
struct ShowOptions {
  bool waits = true;     // click waits at full pages and at the end
  bool instant = false;  // no typing delay for this message
};
void showMessage(Engine& e, int message, int mode, ShowOptions options = {});
void recordMessageSilently(Engine& e);
int measureText(Engine& e, std::string_view text);
// Whether a two-byte character may hang at the line end (35 or 8 entries of the list).
bool hangingCharacter(uint16_t code, int entries);

// What composition asks of the windows (connected by the composition root): the windows'
// layer, the current window's wait cursor rectangle (false when its class has none) and the
// scenario's text colours beyond the fixed table.
void drawMessageWindows(Engine& e, Surface& target, const Rect& clip);
bool currentWaitCursorRect(Engine& e, Rect& out);
uint32_t scenarioTextColour(Engine& e, int n);

}  // namespace pendrelo
