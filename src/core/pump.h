// The message pump every waiting loop of the engine calls, and the engine's random numbers.
#pragma once
#include <cstdint>

namespace pendrelo {

struct Engine;

// One pump step: confirms a waiting request or takes one message. 0 means the caller must
// unwind to the interpreter (the game is ending), 1 go on.
int pumpStep(Engine& e);
// Takes and dispatches one waiting message, if any; 0 when the quit message arrived.
int pumpMessages(Engine& e);
// 0 … n-1 (n above 65535 counts as 65535).
uint32_t random(Engine& e, uint32_t n);

}  // namespace pendrelo
