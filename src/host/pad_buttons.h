// Game-controller buttons as the window messages of the keys and the mouse button they stand
// for, the same in both hosts: the SDL host turns controller events into them, the headless
// host the input script's "pad BUTTON down|up" lines.
//   A      Return (click waits, the chosen item)     B      the right mouse button
//   X      Space                                     Y      Home (hide the windows)
//   Start  F10 (the menu bar)                        Back   Escape
//   LB     Page Up (the read-back log)               RB     Ctrl (skip while held)
//   D-pad  the arrow keys (choices, screen buttons)
#pragma once
#include <cstdint>
#include <string>

#include "host/message.h"

namespace pendrelo::host {

enum class PadButton { A, B, X, Y, Start, Back, LB, RB, Up, Down, Left, Right };

// "A", "B", "X", "Y", "Start", "Back", "LB", "RB", "Up", "Down", "Left", "Right".
bool padButtonFromName(const std::string& name, PadButton& out);
// The message for a button going down or up; the B button's right click lands at (x, y), the
// pointer's last place in the picture.
Message padMessage(PadButton button, bool down, int32_t x, int32_t y);

}  // namespace pendrelo::host
