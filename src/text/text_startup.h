// What the game loop calls for the text and stage subsystems.
#pragma once

namespace pendrelo {

struct Engine;

// Initialisation step 10: window 0 current, no window visible, the composition layers
// installed, and the start-up pictures loaded: the system parts, the choice parts, the frame of
// window class 0 and the tile pattern. False when any is missing (the game loop ends).
bool textStartup(Engine& e);
// Step 11's first item: the anti-alias setting "chranti" (empties the glyph cache).
void textApplyAntiAlias(Engine& e);
// The page counters and pending lines of a new game (the same as textResetPageCounters).
void textResetForNewGame(Engine& e);
// Items of the per-game reset, in the order the game loop runs them:
// item 3 — the event screen's pictures: releaseEventPictures (stage/background.h);
// item 4 (and initialisation step 8) — background_code := 0 and the page counters reset;
void textResetPageCounters(Engine& e);
// item 6 — the read-back log emptied (voices -1, log_write 0) with the page store;
void textClearLog(Engine& e);
// item 7 — the overlay picture becomes none and hidden;
void stageResetOverlay(Engine& e);
// item 8 — the current window hidden with a pump step and its text cleared, window 0 current,
// no window visible (the game loop then blackens mainbuf and redraws the window).
void textResetWindows(Engine& e);
// Shutdown: every pool surface the text and stage subsystems hold goes back to the pool.
void textShutdown(Engine& e);

}  // namespace pendrelo
