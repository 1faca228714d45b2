// The game's own message box, drawn over the scene in the game's look (nine-part frame, white
// text, OK/Cancel/Yes/No buttons with their keys), and the tooltips of the system and screen
// buttons drawn the same way.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

enum BoxKind : int { kBoxOk = 0, kBoxOkCancel = 1, kBoxYesNoCancel = 3, kBoxYesNo = 4 };
enum BoxResult : int {
  kBoxNone = 0,
  kResultOk = 1,
  kResultCancel = 2,
  kResultYes = 6,
  kResultNo = 7
};

// Box size for a text (already expanded): kind -1 measures a tooltip (no buttons).
Size boxSize(std::string_view text, int kind);
// The text's lines as the box shows them: leading spaces and line feeds stripped, lines cut at
// line feeds and at 48 bytes (never inside a two-byte character).
std::vector<std::string> boxLines(std::string_view text);
// The box's buttons' left edges for its width and button count.
std::vector<int> boxButtonLefts(int width, int count);

// Asks text (Shift-JIS, macros not yet expanded) in the in-game box and returns 1 OK, 2 Cancel,
// 6 Yes, 7 No or 0 (no choice); -1 when the box cannot be made (its pictures are missing).
int messageBox(Engine& e, std::string_view text, int kind, bool keepClose);
// The composition layer: the box or the tooltip.
void drawMessageBoxLayer(Engine& e, Surface& target, const Rect& clip);

// Every 50 ms tick: shows the tooltip after 0.9 s of rest, removes it after 5 s.
void tooltipTick(Engine& e);
void cancelTooltip(Engine& e, bool restartWait);
// A pointer move: another element under the pointer removes the tooltip and restarts the rest.
void tooltipPointerMoved(Engine& e);
bool isOverBox(Engine& e, Point point);
// A note of the engine's own (Shift-JIS) as a tooltip under the pointer, gone like any tooltip
// after 5 s or when the pointer moves to another element; nothing while a box is open.
void showNoteTooltip(Engine& e, std::string_view text);

}  // namespace pendrelo
