// Asking the player to confirm a waiting request (quit, back to a menu, skip a movie).
#pragma once

namespace pendrelo {

struct Engine;

// Runs the box for e.st.shell.pendingRequest; returns what pumpStep returns (0: unwind).
int confirmRequest(Engine& e);

}  // namespace pendrelo
