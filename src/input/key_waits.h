// Waits for released keys and for any input, and the two ways the player puts the game aside:
// hiding the message windows until the next input, and minimising.
#pragma once

namespace pendrelo {

struct Engine;

// Arrow keys as waitAnyInputOrArrow reports them.
constexpr int kArrowLeft = 37, kArrowUp = 38, kArrowRight = 39, kArrowDown = 40;

// Waits until the advancing keys are up (and Ctrl, Esc when asked), then drops their flags.
void waitKeysReleased(Engine& e, bool withCtrl, bool withEsc, bool runStage);
// Waits for a key, a click, a skip or the auto deadline. 0 when the game is ending.
int waitAnyInput(Engine& e, bool withEsc);
// As waitAnyInput without Esc; an arrow key ends it with its key code, anything else with 40.
int waitAnyInputOrArrow(Engine& e);
void hideWindowsUntilInput(Engine& e);
// At the start of a wait on the player: gives back what only scene changes use (the picture
// decoder's scratch, the pages of the pool's free blocks, the heap's free pages); the next
// picture takes them again.
void releaseSceneWorkMemory(Engine& e);
void minimiseWindow(Engine& e);
// A drag has ended: the mouse flags are dropped and the next click does not count.
void flushMouseInput(Engine& e);
// The message box's End and Home keys.
void handleHomeEnd(Engine& e);

// The key is down now or was pressed since the last question (which forgets the press).
bool keyHit(Engine& e, int key);
// The key was pressed (or repeated) since the last question, which forgets the press.
bool keyPressed(Engine& e, int key);
bool keyHeld(Engine& e, int key);

}  // namespace pendrelo
