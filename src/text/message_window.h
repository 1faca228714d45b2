// The message windows: three constant window classes, sixteen windows with their frames and
// text layers, the visible-window list, pages, and showing a message.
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
// The frame picture the window shows (its variant's).
const Surface& frameOf(const Engine& e, const MessageWindow& w);
void presentWindow(Engine& e, int index);
// Clears the window's text layer and presents it.
void clearWindowText(Engine& e, int index);
void clearPage(Engine& e, bool present);
void drawWaitCursorImage(Engine& e);
// The refresh before a visible change: every message window and the overlay hidden.
void windowRefresh(Engine& e, bool hide);

// What composition asks of the windows (connected by the composition root): the windows'
// layer, the current window's wait cursor rectangle (false when its class has none) and the
// scenario's text colours beyond the fixed table.
void drawMessageWindows(Engine& e, Surface& target, const Rect& clip);
bool currentWaitCursorRect(Engine& e, Rect& out);
uint32_t scenarioTextColour(Engine& e, int n);

}  // namespace pendrelo
