// Clearing the key and mouse flags the window procedure sets.
#pragma once

namespace pendrelo {

struct Engine;

// The key flags (the window lost the focus).
void clearKeyFlags(Engine& e);
// Every key and mouse flag (no window of the process is active, start of a game).
void clearInputFlags(Engine& e);
// The flags a system key or a menu command drops (everything but keypad 0 and the wheel).
void clearFlagsForMenu(Engine& e);

}  // namespace pendrelo
