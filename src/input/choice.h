// The choice box: the pending lines as items in a framed box over the scene, answered with the
// mouse or the keyboard.
#pragma once
#include <cstdint>

#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

constexpr int kChoiceInterrupted = -1;

// Width of a box whose longest item has maxLength bytes.
int32_t choiceBoxWidth(int maxLength);
// The box on a screen of the given size.
Rect choiceBoxRect(int count, int maxLength, int screenWidth, int screenHeight);
// The index chosen, the cancel value, or -1 when the game ends or a system screen took over.
int runChoice(Engine& e, int count, bool cancellable, bool allowHint);
void hideChoiceBox(Engine& e);
// A character picture of deferral 2 leaves the screen to the choice box: a box that is hidden
// but still held is marked to be drawn again at the next composition. No box, no mark.
void markChoiceBoxToBeDrawn(Engine& e);
// Takes the shown box off the screen and puts it back (hiding the windows until input).
void setChoiceBoxVisible(Engine& e, bool visible);
// Draws the box onto a composed picture, clipped.
void composeChoiceBox(Engine& e, Surface& target, const Rect& clip);
// Whether the screen point lies on an enabled item of the shown box.
bool choiceBoxHit(Engine& e, int x, int y);
void dropChoiceHover(Engine& e);

}  // namespace pendrelo
