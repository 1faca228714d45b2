// The one place where the engine speaks to the player about failures and asks to confirm
// requests. Texts are Shift-JIS inside the engine; every shown text is also recorded for dumps.
#pragma once
#include <string>
#include <string_view>

#include "core/report_codes.h"

namespace pendrelo {

struct Engine;

// Fatal error 0 … 16: shows the text with its prefix, sets runState 3, runs one pumpStep;
// returns 0 so callers can `return fatalError(...)`. Shows nothing once the game is ending.
int fatalError(Engine& e, FatalCode code, std::string_view detail = {});
// Warning 1 … 8 in a system box; the game goes on. Returns the result of one pumpStep.
int warning(Engine& e, WarningCode code, std::string_view detail = {});
// A warning box with a text of its own (Shift-JIS), recorded as a warning with code 0.
int warningText(Engine& e, std::string_view text);
// The same under the system's default caption (the box has no caption of its own).
int uncaptionedText(Engine& e, std::string_view text);
// Confirmation (yes/no); returns 1 for yes.
int confirm(Engine& e, ConfirmCode code);
// Notice (OK); returns the box's answer.
int notice(Engine& e, NoticeCode code);
// The system's text for an error number followed by the number and a detail.
void systemError(Engine& e, int errorNumber, std::string_view detail);
// "シナリオNo.%d 位置 %d[%s] CG %d", at most 127 bytes.
std::string positionLine(Engine& e);

}  // namespace pendrelo
