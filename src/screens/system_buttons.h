// The message window's row of system buttons (skip, auto, log, voice, save, load,
// configuration, hide): their places, their look in each state, the hover test on every pointer
// move, the clicks, and the way into the save, load and configuration screens.
#pragma once
#include <array>

#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

enum SystemButtonState : int {
  kButtonNormal = 0,
  kButtonHover = 1,
  kButtonLit = 2,
  kButtonOff = 3
};
constexpr int kSystemButtonWidth = 40, kSystemButtonHeight = 19;

struct SystemButtonPlace {
  int id;
  Point pos;     // relative to the window's top-left
  int pictureX;  // column of its cells in the system-parts picture
  int tooltip;   // entry of the help texts archive; -1 none
};
// The buttons of window class 0 (ids 0-7) and class 1 (ids 10-14).
const std::array<SystemButtonPlace, 13>& systemButtonPlaces();

// The id under the point over the visible windows (a later window wins), or -1; in the log view
// the view's own parts (1000+ display line, 2000-2002 the scroll bar).
int systemButtonAt(Engine& e, Point point);
SystemButtonState systemButtonState(Engine& e, int id);
bool systemButtonEnabled(Engine& e, int id);
// On pointer moves, clicks and state changes: finds the button under the pointer and presents
// the buttons whose look changed.
void updateSystemButtons(Engine& e);
// The left button's release over a button: true when a button acted on it.
bool clickSystemButton(Engine& e);
// Draws every visible window's buttons in their states (the composition layer).
void drawSystemButtons(Engine& e, Surface& target, const Rect& clip);
// The help text entry of a button (the tooltip), -1 for none or a disabled button.
int systemButtonTooltip(Engine& e, int id);

}  // namespace pendrelo
