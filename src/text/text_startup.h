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
// The per-game reset of the message windows: the page counters and the pending lines.
void textResetForNewGame(Engine& e);
// Shutdown: every pool surface the text and stage subsystems hold goes back to the pool.
void textShutdown(Engine& e);

}  // namespace pendrelo
