// The ten-slot call stack of the interpreter. Nothing is ever stored past the ten slots.
#pragma once
#include <cstdint>

namespace pendrelo {

struct Engine;

// Stores a frame in the next free slot without counting it; false (after fatal error 9) when
// all ten slots are taken.
bool storeFrame(Engine& e, int block, int returnLabel, int textPosition);
// Counts the frame stored last; the call that opens the tenth frame reports fatal error 9.
void countCallFrame(Engine& e);
// Control byte 0x0D.
void returnFromCall(Engine& e);

}  // namespace pendrelo
