// Character pictures on the stage: adding, replacing and removing slots, drawing them over the
// background, and the tint and screen-filter passes every slot picture gets.
#pragma once
#include <cstdint>

#include "stage/stage_slot.h"

namespace pendrelo {

struct Engine;

// The arguments of the picture commands, in the order the scenario hands them over.
struct CharacterRequest {
  int x = -1, y = -1;  // y -1: x is a position code; both -1 with keepPlace: stay put
  int picture = 0;
  int key = 0;  // 0: an anonymous slot
  int blend = 1;
  int kind = 0;
  int direct = 0;  // kind 2: do not stamp
  int deferral = 0;
  bool keepPlace = false;
  int screenFlag = 1;
  int pictureOffset = 0;
  bool hintVariant = false;
  bool noRedraw = false;
  int fade = 0;  // blur-in index, 0 none
  int opacity = 255;
};

void showCharacter(Engine& e, const CharacterRequest& r);
void removeCharacter(Engine& e, int key);
void clearStage(Engine& e, bool withTransition);
// Releases every slot without redrawing (before a save is loaded and before a background).
void dropAllSlots(Engine& e);
void setStageTint(Engine& e, int tint);
// After a save record put the slot table back: loads every slot's picture again (with the hint
// raise it was chosen by), tinted and filtered; slots whose picture is gone are dropped.
void reloadSlotPictures(Engine& e);

// Background, slots bottom to top and the active filter, clipped to rect, into buffer; with
// present, shown unless a scene change is being prepared or waits for its commit.
void redrawStage(Engine& e, const Surface& buffer, const Rect& rect, bool present);
// Draws slot i clipped to clip (nothing for alpha 0 or a hidden "hair" layer).
void drawSlot(Engine& e, const Surface& buffer, int i, const Rect& clip);
// The filter's picture over rect, as every stage redraw ends.
void blendActiveFilter(Engine& e, const Surface& buffer, const Rect& rect);
// The step every wait runs. No background changes over time, so there is nothing to redraw.
void stageUpdate(Engine& e);

// Index of the slot with this key, -1 for none or a key <= 0.
int findSlot(const Engine& e, int key);
// Where slot i stands in the stage's coordinates (in the picture of a scrolling display that has
// been set up) and where that is on the screen.
Point slotPosition(const Engine& e, int i);
Point slotScreenPosition(const Engine& e, int i);
// The slot's opaque rectangle on the screen.
Rect slotRect(const Engine& e, int i);
// Tint, then the grey or inverse pass of an active filter, over the slot's opaque rectangle.
void applyPicturePasses(Engine& e, int i);
// The stage draws off screen (into backbuf) while a scene change is prepared or pending.
bool stageOffScreen(const Engine& e);

}  // namespace pendrelo
