// Laying out a message in the current window: the pending lines, the four ways a page is shown,
// measuring, and the hanging-punctuation rule of line breaking.
//
// Waits plug in through TextState::waits (text_state.h): the typing loop calls
// `waits.typeDelay(e, ms)` before each typed character with the delay of the "speed" setting
// (typeDelayMs), and `waits.clickWait(e, kind)` at a full page (PageEnd), at the end of a
// message shown with waits (MessageEnd) and at a "?K" code (MidLine). Either returning false
// stops the display. Unset hooks do not wait, which is how opcodes 3 and 5 behave anyway.
#pragma once
#include <cstdint>
#include <string_view>

namespace pendrelo {

struct Engine;

// The lines of the next message; `text` is kept as it stands now (a block may change before
// the message is shown).
void appendPendingLine(Engine& e, std::string_view text, uint16_t offset, uint8_t flag);

enum class ShowMode {
  Scenario,        // the pending lines as a new message of the scenario
  RestoreWindows,  // the page at a log index drawn again: windows coming back
  LogPage,         // a page of the read-back log view
  ContinuedPage,   // the current page drawn again before a message continues it
};
struct ShowOptions {
  bool waits = true;     // click waits at full pages and at the end
  bool instant = false;  // no typing delay for this message
};
// With ShowMode::Scenario `message` is unused; otherwise it is the log index of the page.
void showMessage(Engine& e, int message, ShowMode mode, ShowOptions options = {});
// The pending lines go to the log and the page store without being shown.
void recordMessageSilently(Engine& e);
int measureText(Engine& e, std::string_view text);
// Whether a two-byte character may hang at the line end (35 or 8 entries of the list).
bool hangingCharacter(uint16_t code, int entries);

}  // namespace pendrelo
