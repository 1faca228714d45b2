// The scenario's character commands: adding layer pictures, moving, removing, flashing and
// tinting them, and the screen flash.
#include <cstring>

#include "anim/anim.h"
#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "input/message_box.h"
#include "input/timed_waits.h"
#include "stage/background.h"
#include "stage/characters.h"
#include "stage/command_guards.h"
#include "stage/stage_motion.h"
#include "vm/opcode_table.h"

namespace pendrelo {

namespace {

// None only takes a tooltip away; SkipAware hides the windows through refreshSkipAware; Full
// always hides them.
enum class Refresh { None, SkipAware, Full };

// Every kind takes a shown tooltip away; the window refreshes do that themselves.
void refresh(Engine& e, Refresh kind) {
  if (kind == Refresh::None) cancelTooltip(e, false);
  if (kind == Refresh::SkipAware) refreshSkipAware(e);
  if (kind == Refresh::Full) windowRefresh(e, true);
}

// The other fields keep CharacterRequest's defaults: blended, kind 0, full opacity, no deferral.
CharacterRequest at(int picture, int x, int y, int key) {
  CharacterRequest r;
  r.picture = picture;
  r.x = x;
  r.y = y;
  r.key = key;
  return r;
}

// A guard result of 0 or 1 becomes the command's result and nothing is shown; otherwise the
// refresh runs before the picture goes up.
int32_t show(Engine& e, Refresh kind, const CharacterRequest& r) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  refresh(e, kind);
  showCharacter(e, r);
  return 1;
}

// x and y of -1 with keepPlace keep a slot with this key where it stands, or put a new one at
// position code 1.
CharacterRequest keepPlace(int picture, int key, int offset) {
  CharacterRequest r = at(picture, -1, -1, key);
  r.keepPlace = true;
  r.pictureOffset = offset;
  return r;
}

// Motions wait for the scene change when one is being prepared or waits for its commit.
bool batching(const Engine& e) {
  return stageOffScreen(e);
}

}  // namespace

int32_t cmdLayerAtCode(Engine& e, const Operands& ops) {
  return show(e, Refresh::SkipAware, at(ops[0], ops[1], -1, ops[2]));
}

int32_t cmdLayerBlurIn(Engine& e, const Operands& ops) {
  CharacterRequest r = at(ops[0], ops[1], -1, ops[2]);
  // fade 0 means no blur, so the index is shifted by one: ops[3] 0 becomes fade 1; with effects
  // off the picture appears at once.
  r.fade = effectsOn(e) ? ops[3] + 1 : 0;
  return show(e, Refresh::SkipAware, r);
}

int32_t cmdLayerKeep(Engine& e, const Operands& ops) {
  return show(e, Refresh::SkipAware, keepPlace(ops[0], ops[1], 0));
}

int32_t cmdLayerXY(Engine& e, const Operands& ops) {
  // The draw lists are cleared even when a guard then skips the command.
  animClearDrawLists(e);
  return show(e, Refresh::SkipAware, at(ops[0], ops[1], ops[2], ops[3]));
}

int32_t cmdLayerXYOpaque(Engine& e, const Operands& ops) {
  CharacterRequest r = at(ops[0], ops[1], ops[2], ops[3]);
  // blend 0 copies the picture instead of blending it.
  r.blend = 0;
  return show(e, Refresh::None, r);
}

int32_t cmdLayerHair(Engine& e, const Operands& ops) {
  CharacterRequest r = at(ops[0], ops[1], ops[2], 0);
  // Kind 1 is drawn only while config.hair is set; key 0 leaves the slot anonymous, so no key
  // lookup finds it and only clearStage takes it away.
  r.kind = 1;
  r.screenFlag = 0;
  return show(e, Refresh::None, r);
}

int32_t cmdLayerXYQuiet(Engine& e, const Operands& ops) {
  // ops[4] is the key; ops[3] is not read.
  return show(e, Refresh::None, at(ops[0], ops[1], ops[2], ops[4]));
}

int32_t cmdLayerStamp(Engine& e, const Operands& ops) {
  CharacterRequest r = at(ops[0], ops[1], ops[2], 0);
  r.blend = 0;
  r.kind = 2;
  // A nonzero ops[3] keeps the kind 2 picture out of the stamp buffers.
  r.direct = ops[3];
  return show(e, Refresh::None, r);
}

int32_t cmdLayerKeepXY(Engine& e, const Operands& ops) {
  CharacterRequest r = at(ops[0], ops[1], ops[2], ops[3]);
  r.keepPlace = true;
  return show(e, Refresh::None, r);
}

int32_t cmdLayerDeferred(Engine& e, const Operands& ops) {
  CharacterRequest r = at(ops[0], ops[1], ops[2], 0);
  r.blend = 0;
  // Deferral 1 and 2 hand the drawing to the message window and the choice box; 3 and 4 are stored
  // as 0.
  r.deferral = ops[4];
  return show(e, Refresh::None, r);
}

int32_t cmdLayerOffset(Engine& e, const Operands& ops) {
  animClearDrawLists(e);
  CharacterRequest r = at(ops[0], ops[1], ops[2], ops[3]);
  r.pictureOffset = ops[4];
  return show(e, Refresh::SkipAware, r);
}

int32_t cmdLayerHint(Engine& e, const Operands& ops) {
  CharacterRequest r = at(ops[0], ops[1], ops[2], ops[3]);
  // The hint setting 0, 1 or 2 raises the picture number by 2, 0 or 1.
  r.hintVariant = true;
  if (guardRK(e) < 0) animClearDrawLists(e);  // after the guards, unlike its neighbours
  return show(e, Refresh::Full, r);
}

int32_t cmdLayerCodeOffset(Engine& e, const Operands& ops) {
  CharacterRequest r = at(ops[0], ops[1], -1, ops[3]);
  r.pictureOffset = ops[4];
  return show(e, Refresh::SkipAware, r);
}

int32_t cmdLayerKeepOffset(Engine& e, const Operands& ops) {
  return show(e, Refresh::SkipAware, keepPlace(ops[0], ops[2], ops[3]));
}

int32_t cmdLayerLastKey(Engine& e, const Operands& ops) {
  animClearDrawLists(e);
  return show(e, Refresh::Full, at(ops[0], ops[1], ops[2], ops[8]));
}

int32_t cmdLayerMoveX(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  windowRefresh(e, true);
  int picture = ops[0], x1 = ops[1], key = ops[2], x2 = ops[3], speed = ops[4], steps = ops[5];
  // keepPlace leaves y at -1, so x1 and x2 are position codes.
  CharacterRequest r = keepPlace(picture, key, 0);
  r.screenFlag = 0;
  // Without effects the picture goes straight to its end place and no motion is set.
  if (!effectsOn(e)) {
    r.x = x2;
    showCharacter(e, r);
    return 1;
  }
  r.x = x1;
  // With steps, the first showing is not drawn, leaving the frames to the motion.
  r.noRedraw = steps > 0;
  showCharacter(e, r);
  setMotion(e, key, false, x2, 9999, speed + 5, steps);
  // While the stage is off screen the motion is left for the scene change to run.
  if (!batching(e)) runMotions(e);
  return 1;
}

// 223 and 224: to a point (9999 for y: x is a position code), or by an offset.
int32_t moveLayer(Engine& e, const Operands& ops, bool relative) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  windowRefresh(e, true);
  int picture = ops[0], key = ops[1], x = ops[2], y = ops[3], speed = ops[4], steps = ops[5];
  CharacterRequest r = keepPlace(picture, key, 0);
  if (effectsOn(e)) {
    r.noRedraw = steps > 0;
    showCharacter(e, r);
    setMotion(e, key, relative, x, y, speed + 5, steps);
    if (!batching(e)) runMotions(e);
  } else if (!relative) {
    r.x = x;
    // Without effects an absolute move lands at once; y 9999 becomes -1, so x is read as a
    // position code.
    r.y = y == 9999 ? -1 : y;
    showCharacter(e, r);
  } else {
    // A relative move without effects still lets setMotion work out the target, then places the
    // picture there.
    int i = setMotion(e, key, true, x, y, speed + 5, steps);
    if (i >= 0) {
      const StageSlot& slot = e.st.stage.slots[static_cast<size_t>(i)];
      r.x = slot.targetX;
      r.y = slot.targetY;
    }
    showCharacter(e, r);
    // Without effects nothing moves: the motion must not wake with the next one run.
    if (i >= 0) e.st.stage.slots[static_cast<size_t>(i)].motionSpeed = -1;
  }
  return 1;
}

int32_t cmdMoveTo(Engine& e, const Operands& ops) {
  return moveLayer(e, ops, false);
}

int32_t cmdMoveBy(Engine& e, const Operands& ops) {
  return moveLayer(e, ops, true);
}

int32_t cmdLayerBounce(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  windowRefresh(e, true);
  if (!effectsOn(e)) return 1;
  int key = ops[1], dx = ops[2], dy = ops[3], speed = ops[4];
  showCharacter(e, keepPlace(ops[0], key, 0));
  // Out by (dx, dy) and back by the negated offset, each with no steps and speed not raised by 5;
  // while batching only the outward motion is set.
  setMotion(e, key, true, dx, dy, speed, 0);
  if (batching(e)) return 1;
  runMotions(e);
  setMotion(e, key, true, -dx, -dy, speed, 0);
  runMotions(e);
  return 1;
}

int32_t cmdLayerRemove(Engine& e, const Operands& ops) {
  int32_t g = guardRK(e);
  if (g >= 0) return g;
  refreshSkipAware(e);
  // Key 0 clears the whole stage, with a transition when ops[1] is nonzero.
  if (ops[0] != 0)
    removeCharacter(e, ops[0]);
  else
    clearStage(e, ops[1] != 0);
  return 1;
}

int32_t cmdLayerFlash(Engine& e, const Operands& ops) {
  int32_t g = guardRKF(e);
  if (g >= 0) return 0;
  flashCharacter(e, ops[0], ops[1]);
  return 1;
}

int32_t cmdStageTint(Engine& e, const Operands& ops) {
  // Only a skip request stops the tint; resuming to a mark and the fast-forward still set it.
  if (e.st.shell.skipRequest) return 1;
  windowRefresh(e, true);
  setStageTint(e, ops[0]);
  return 1;
}

int32_t cmdFlashScreen(Engine& e, const Operands& ops) {
  int32_t g = guardRKF(e);
  if (g >= 0) return g;
  windowRefresh(e, true);
  Surface screen = bufferSurface(e.st.graphics, kMainBuf);
  Surface saved;
  // If the screen cannot be copied the command ends without flashing.
  if (!copySurface(e, saved, screen)) return 1;
  fillRect(screen, wholeRect(screen), gdiToArgb(paletteColour(e, ops[0]), 255), kModeCopy);
  presentScreen(e);
  waitTenths(e, 1, false);
  // Copying the saved bytes back restores the screen as it was before the flash, without redrawing
  // the stage.
  std::memcpy(screen.pixels, saved.pixels, bytesOf(screen));
  releaseSurface(e, saved);
  presentScreen(e);
  return 1;
}

}  // namespace pendrelo
