// The game window's procedure: every message the host delivers passes through here.
#pragma once
#include <cstdint>

#include "host/message.h"

namespace pendrelo {

struct Engine;

// Handles one message; the result is the answer the message asks for (0 or 1).
intptr_t windowProc(Engine& e, const host::Message& message);
// Paints at once whatever part of the window is out of date (the window's synchronous update).
void updateWindow(Engine& e);
// Timer 1, every 50 ms.
void frameTimer(Engine& e);

}  // namespace pendrelo
