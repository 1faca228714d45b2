// The key and mouse messages of the game window: they set the input flags that the waits read.
#pragma once
#include "host/message.h"

namespace pendrelo {

struct Engine;

// Every message passes here first: the wheel flag is 1 (away from the player) or 0 (towards)
// for a wheel message and -1 for any other.
void decodeWheel(Engine& e, const host::Message& m);
// Key and mouse messages; false for any other kind.
bool inputMessage(Engine& e, const host::Message& m);
// Where the pointer is: -1 outside, 5 the message box, 2 the choice box, 3 a visible message
// window, 0 elsewhere.
int hitZone(Engine& e, int x, int y);

}  // namespace pendrelo
