// The click wait at the end of a message and at a full page, the pause after each typed
// character, and the blinking wait cursor.
#pragma once

namespace pendrelo {

struct Engine;

// Waits for the player to advance the text (or for auto or skip mode to do it). midPage: the
// wait at a full page or a mid-line mark. 0 when the game is ending or a system screen took
// over, 1 when the text goes on.
int clickWait(Engine& e, bool midPage);
// The pause of delayMs after one typed character (typingDelayMs of "speed"); 0 when the game is
// ending or a system screen took over.
int typeDelay(Engine& e, int delayMs);
// The text may not be advanced yet: "wwait" holds it while the voice plays.
bool voiceHoldsText(Engine& e);
// Frame-timer step: every 10 ticks a click wait's cursor blinks.
void blinkWaitCursor(Engine& e);

}  // namespace pendrelo
