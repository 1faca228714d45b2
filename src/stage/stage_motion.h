// Timed stage effects: blurring a new picture in, eased motions with optional fading, and
// flashing a character. Each loops on the pump and ends at once on a skip or the game's end.
#pragma once
#include <cstdint>

namespace pendrelo {

struct Engine;

// Slot i sharpens out of a blur over the duration of blur-in index `fade`.
void blurIn(Engine& e, int i, int fade, bool noRedraw);
// Sets up a motion of the slot with this key; its index, or -1 when there is none.
int setMotion(Engine& e, int key, bool relative, int x, int y, int speed, int fade);
// Runs every motion set up until all of them reach their targets.
void runMotions(Engine& e);
void flashCharacter(Engine& e, int tenths, int key);

// Places moving slot i for elapsed ms (its target once finish is set or its time is up) and
// advances its fade; true when its position changed.
bool evaluateMotion(Engine& e, int i, int64_t elapsed, bool finish);

}  // namespace pendrelo
