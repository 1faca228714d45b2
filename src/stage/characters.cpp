/*
 * Keeps the stage's character pictures in a table of kSlotCount slots with a parallel table of
 * pictures; the first stage_count entries are live and are drawn bottom to top in index order.
 * showCharacter runs storeSlot, which overwrites a slot with the same key in place or appends one,
 * then loads the picture and computes its span index and opaque rectangle. The picture is then
 * tinted and filtered and drawn over the dirty rectangle, stamped, or left to the message window
 * or choice box. Removal closes the table up and redraws the area the slot covered.
 */
#include "stage/characters.h"

#include <algorithm>

#include "core/engine.h"
#include "graphics/buffers.h"
#include "graphics/clip.h"
#include "graphics/compose.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "graphics/scene_handoff.h"
#include "graphics/scroll.h"
#include "graphics/span_index.h"
#include "input/choice.h"
#include "stage/background.h"
#include "stage/picture_loaders.h"
#include "stage/stage_motion.h"
#include "text/message_window.h"

namespace pendrelo {

namespace {

// Indexed by stage_tint; only tints 1 and 2 are filled, so entry 0 is never read.
constexpr uint32_t kTintColours[3] = {0, 0x3F45375Eu, 0x7F45375Eu};
constexpr int kTintMode = 4;
// Indexed by config.hint clamped to 0..2.
constexpr int kHintRaise[3] = {2, 0, 1};
constexpr int kStampBuffer = kCgBuf;

bool ending(const Engine& e) {
  return e.st.shell.runState == kEnding;
}

bool hairShown(const Engine& e) {
  return e.st.persist.config.hair != 0;
}

// Narrows to 16 bits, so out-of-range values wrap: 40000 is stored as -25536.
int16_t field(int v) {
  return static_cast<int16_t>(v);
}

// Closes the table up over entry i and gives its picture back to the pool.
void eraseSlot(Engine& e, int i) {
  StageState& s = e.st.stage;
  releaseSurface(e, s.slotPictures[static_cast<size_t>(i)].surface);
  // Later entries move down one place, keeping the drawing order: with 3 slots, erasing 0 moves 1
  // to 0 and 2 to 1.
  for (int k = i; k + 1 < s.stage_count; ++k) {
    s.slots[static_cast<size_t>(k)] = s.slots[static_cast<size_t>(k + 1)];
    s.slotPictures[static_cast<size_t>(k)] = s.slotPictures[static_cast<size_t>(k + 1)];
  }
  --s.stage_count;
  s.slots[static_cast<size_t>(s.stage_count)] = StageSlot{};
  s.slotPictures[static_cast<size_t>(s.stage_count)] = SlotPicture{};
}

void releaseAllSlots(Engine& e) {
  StageState& s = e.st.stage;
  for (int i = 0; i < kSlotCount; ++i) {
    releaseSurface(e, s.slotPictures[static_cast<size_t>(i)].surface);
    s.slotPictures[static_cast<size_t>(i)] = SlotPicture{};
    s.slots[static_cast<size_t>(i)] = StageSlot{};
  }
  s.stage_count = 0;
}

int hintRaise(const Engine& e) {
  return kHintRaise[std::clamp(e.st.persist.config.hint, 0, 2)];
}

int pictureNumber(const Engine& e, const CharacterRequest& r) {
  // Picture 100, offset 2 and the hint variant at hint 0 load picture 104; the slot stores 102,
  // and reloadSlotPictures adds the raise again.
  return r.picture + r.pictureOffset + (r.hintVariant ? hintRaise(e) : 0);
}

// Gives slot i the picture, its span index and its opaque rectangle.
void attachPicture(Engine& e, int i, const Surface& pic) {
  SlotPicture& sp = e.st.stage.slotPictures[static_cast<size_t>(i)];
  // The slot takes the picture over; it is released when the slot is erased, replaced or reloaded.
  sp.surface = pic;
  buildSpanIndex(e.st.graphics, pic);
  sp.opaque = opaqueBounds(pic);
}

// Kind 2 pictures are stamped into the work buffers instead of being presented.
void stampSlot(Engine& e, int i, bool direct) {
  const StageState& s = e.st.stage;
  const StageSlot& slot = s.slots[static_cast<size_t>(i)];
  const Surface& pic = s.slotPictures[static_cast<size_t>(i)].surface;
  if (direct) return;
  Point at = slotPosition(e, i);
  int mode = slot.blend != 0 ? kModeBlend : kModeCopy;
  GraphicsState& g = e.st.graphics;
  // While a scene change waits for its commit the picture also goes into backbuf, only in the half
  // the scroll base selects: at scroll base kStageHeight a picture at y kStageHeight + 40 lands at
  // y 40, and one above kStageHeight is left out.
  if (g.scenePending) {
    Surface back = bufferSurface(g, kBackBuf);
    int scrollBase = e.st.stage.scrollBase;
    if (at.y < kStageHeight && scrollBase == 0)
      blit(g, back, at, pic, wholeRect(pic), mode);
    else if (at.y >= kStageHeight && scrollBase == kStageHeight)
      blit(g, back, Point{at.x, at.y - kStageHeight}, pic, wholeRect(pic), mode);
  }
  blit(g, bufferSurface(g, kStampBuffer), at, pic, wholeRect(pic), mode);
}

// Steps 1-2 of adding a picture: the slot to overwrite in place (or -1) and where to put it.
int placeOf(Engine& e, const CharacterRequest& r, int& x, int& y) {
  x = r.x;
  y = r.y;
  int old = findSlot(e, r.key);
  // Without keepPlace any slot with the key is removed (its area redrawn) and a new slot is used;
  // with keepPlace and no such slot the picture goes to position code 1. A key of 0 or less is
  // never found, so it always yields a new slot.
  if (!r.keepPlace || old < 0) {
    if (old >= 0) removeCharacter(e, r.key);
    if (r.keepPlace) x = 1, y = -1;
    return -1;
  }
  const StageSlot& slot = e.st.stage.slots[static_cast<size_t>(old)];
  if (x == -1 && y == -1) x = slot.x, y = slot.y;
  return old;
}

void fillSlot(StageSlot& slot, const CharacterRequest& r, int x, int y, const Surface& pic) {
  slot.x = field(x);
  slot.y = field(y);
  slot.width = field(pic.width);
  slot.height = field(pic.height);
  slot.picture = field(r.picture + r.pictureOffset);
  slot.key = field(r.key);
  slot.blend = field(r.blend);
  slot.kind = field(r.kind);
  // Deferral 3 and 4 are stored as 0, so those pictures are drawn at once.
  slot.deferral = field(r.deferral == 3 || r.deferral == 4 ? 0 : r.deferral);
  slot.hintVariant = field(r.hintVariant ? 1 : 0);
}

// Steps 3-6: loads the picture and writes the slot; the index, or -1 when nothing was added.
int storeSlot(Engine& e, const CharacterRequest& r, Rect& dirty) {
  StageState& s = e.st.stage;
  int x, y;
  int old = placeOf(e, r, x, y);
  Surface pic;
  // Without keepPlace the old slot is already gone here, so a failed load leaves the key off the
  // stage; the picture is released either way.
  if (!loadLayerPicture(e, pictureNumber(e, r), pic) || ending(e)) {
    releaseSurface(e, pic);
    return -1;
  }
  int i = old;
  if (old >= 0) {
    const StageSlot& was = s.slots[static_cast<size_t>(old)];
    // A replacement of another size cannot keep the old place and goes to position code 1.
    if (was.width != pic.width || was.height != pic.height) x = 1, y = -1;
    // The old rectangle starts the dirty area, so the area the previous picture covered is
    // repainted too.
    dirty = slotRect(e, old);
    releaseSurface(e, s.slotPictures[static_cast<size_t>(old)].surface);
  } else {
    // With every slot taken the picture is dropped and nothing is shown.
    if (s.stage_count >= kSlotCount) {
      releaseSurface(e, pic);
      return -1;
    }
    i = s.stage_count++;
    StageSlot& slot = s.slots[static_cast<size_t>(i)];
    slot = StageSlot{};
    slot.alpha = field(r.opacity);
    slot.motionSpeed = -1;
    slot.targetX = slot.targetY = 0;
    slot.motionCurve = 0;
    slot.motionFade = 0;
  }
  fillSlot(s.slots[static_cast<size_t>(i)], r, x, y, pic);
  attachPicture(e, i, pic);
  dirty = unionRect(dirty, slotRect(e, i));
  return i;
}

}  // namespace

bool stageOffScreen(const Engine& e) {
  return e.st.graphics.preparing || e.st.graphics.scenePending;
}

int findSlot(const Engine& e, int key) {
  // Keys of 0 or less are anonymous and never found; otherwise the lowest index with the key wins.
  if (key <= 0) return -1;
  const StageState& s = e.st.stage;
  for (int i = 0; i < s.stage_count; ++i)
    if (s.slots[static_cast<size_t>(i)].key == key) return i;
  return -1;
}

Point slotPosition(const Engine& e, int i) {
  const StageSlot& slot = e.st.stage.slots[static_cast<size_t>(i)];
  if (slot.y == -1) return positionForCode(slot.x, slot.width, slot.height);
  return Point{slot.x, slot.y};
}

Point slotScreenPosition(const Engine& e, int i) {
  return scrollViewOf(e.st.graphics).toScreen(slotPosition(e, i));
}

Rect slotRect(const Engine& e, int i) {
  Point at = slotScreenPosition(e, i);
  const Rect& o = e.st.stage.slotPictures[static_cast<size_t>(i)].opaque;
  return Rect{at.x + o.left, at.y + o.top, at.x + o.right, at.y + o.bottom};
}

void applyPicturePasses(Engine& e, int i) {
  const StageState& s = e.st.stage;
  const SlotPicture& sp = s.slotPictures[static_cast<size_t>(i)];
  // The passes write into the slot's own picture, so callers run them right after a load.
  if (sp.surface.empty()) return;
  if (s.stage_tint == 1 || s.stage_tint == 2)
    fillRect(sp.surface, sp.opaque, kTintColours[s.stage_tint], kTintMode);
  if (s.filter_grey != 0) greyRect(sp.surface, sp.opaque);
  if (s.filter_inverse != 0) invertRect(sp.surface, sp.opaque);
}

void drawSlot(Engine& e, const Surface& buffer, int i, const Rect& clip) {
  const StageState& s = e.st.stage;
  const StageSlot& slot = s.slots[static_cast<size_t>(i)];
  const Surface& pic = s.slotPictures[static_cast<size_t>(i)].surface;
  if (pic.empty() || slot.alpha <= 0) return;
  if (slot.kind == 1 && !hairShown(e)) return;
  int mode = slot.blend != 0 ? kModeBlend : kModeCopy;
  Point at = slotScreenPosition(e, i);
  // Over a scrolling display the slot stands in its picture and shows through the viewport only.
  const ScrollView view = scrollViewOf(e.st.graphics);
  const Rect shown = view.active ? intersectRect(clip, view.viewport) : clip;
  // Alpha 255 or more blits plainly; 1 to 254 goes through the opacity blit.
  if (slot.alpha >= 255)
    blitClipped(e.st.graphics, buffer, at, pic, wholeRect(pic), mode, shown);
  else
    blitOpacityClipped(e.st.graphics, buffer, at, pic, wholeRect(pic), mode, slot.alpha, shown);
}

void blendActiveFilter(Engine& e, const Surface& buffer, const Rect& rect) {
  const StageState& s = e.st.stage;
  if (s.filter_picture.empty() || (s.filter_grey == 0 && s.filter_screen == 0)) return;
  // The grey filter is blended over and the screen filter multiplied, with the filter picture
  // standing at the origin.
  int mode = s.filter_grey != 0 ? kModeBlend : kModeMultiply;
  const Surface& f = s.filter_picture;
  blitClipped(e.st.graphics, buffer, Point{0, 0}, f, wholeRect(f), mode, rect);
}

void redrawStage(Engine& e, const Surface& buffer, const Rect& rect, bool present) {
  // Background first, then slots in index order so later ones cover earlier ones, then the filter
  // over all of them.
  redrawBackground(e, buffer, rect);
  for (int i = 0; i < e.st.stage.stage_count; ++i) drawSlot(e, buffer, i, rect);
  blendActiveFilter(e, buffer, rect);
  if (present && !stageOffScreen(e)) presentRectOf(e, rect, true);
}

void stageUpdate(Engine&) {}

void showCharacter(Engine& e, const CharacterRequest& r) {
  StageState& s = e.st.stage;
  Rect dirty{};
  int i = storeSlot(e, r, dirty);
  if (i < 0) return;
  const StageSlot& slot = s.slots[static_cast<size_t>(i)];
  // Anything other than kind 0 is shown only while config.hair is set; an alpha 0 slot is stored
  // but not drawn.
  bool shown = slot.alpha != 0 && (slot.kind == 0 || hairShown(e));
  bool blurs = shown && r.fade > 0 && slot.kind != 2 && slot.deferral == 0;
  if (!blurs) applyPicturePasses(e, i);
  if (!shown) return;
  if (slot.kind == 2) {
    stampSlot(e, i, r.direct != 0);
  } else if (slot.deferral == 1) {
    showWindow(e, e.st.text.current_window);
  } else if (slot.deferral == 2) {
    markChoiceBoxToBeDrawn(e);
  } else {
    if (blurs) blurIn(e, i, r.fade, r.noRedraw);
    if (!r.noRedraw) redrawStage(e, stageTarget(e), dirty, true);
  }
}

void removeCharacter(Engine& e, int key) {
  int i = findSlot(e, key);
  if (i < 0) return;
  // The rectangle is taken before erasing, while the slot still exists; the redraw then repaints
  // that area without it.
  Rect old = slotRect(e, i);
  eraseSlot(e, i);
  redrawStage(e, stageTarget(e), old, true);
}

void dropAllSlots(Engine& e) {
  releaseAllSlots(e);
}

void clearStage(Engine& e, bool withTransition) {
  StageState& s = e.st.stage;
  GraphicsState& g = e.st.graphics;
  // A preparation already under way is left to whoever began it; otherwise the removals draw into
  // backbuf and the change is carried out here, with a transition only when asked and effects are
  // on.
  bool began = !g.preparing;
  if (began) {
    beginScenePreparation(e);
  }
  // Top down, so erasing index i never moves an entry still to be visited.
  for (int i = s.stage_count - 1; i >= 0; --i) {
    const StageSlot& slot = s.slots[static_cast<size_t>(i)];
    if (slot.key > 0 && slot.deferral == 0) removeCharacter(e, slot.key);
  }
  releaseAllSlots(e);
  if (began) carryOutSceneChange(e, withTransition && e.st.persist.config.bcgeffect != 0);
}

void reloadSlotPictures(Engine& e) {
  StageState& s = e.st.stage;
  // Top down for the same reason as clearStage: a slot whose picture is gone is erased, and the
  // entries above it move down.
  for (int i = s.stage_count - 1; i >= 0; --i) {
    const StageSlot& slot = s.slots[static_cast<size_t>(i)];
    releaseSurface(e, s.slotPictures[static_cast<size_t>(i)].surface);
    Surface pic;
    int number = slot.picture + (slot.hintVariant == 1 ? hintRaise(e) : 0);
    if (loadLayerPicture(e, number, pic)) {
      attachPicture(e, i, pic);
      applyPicturePasses(e, i);
    } else {
      eraseSlot(e, i);
    }
  }
}

void setStageTint(Engine& e, int tint) {
  StageState& s = e.st.stage;
  s.stage_tint = tint;
  Rect all{};
  for (int i = 0; i < s.stage_count; ++i) {
    const SlotPicture& sp = s.slotPictures[static_cast<size_t>(i)];
    // Tints other than 1 and 2 only record the value; pictures already tinted keep their tint
    // until they are reloaded.
    if (tint == 1 || tint == 2) fillRect(sp.surface, sp.opaque, kTintColours[tint], kTintMode);
    all = unionRect(all, slotRect(e, i));
  }
  // The width test skips the redraw when there are no slots.
  if (all.right > all.left) redrawStage(e, stageTarget(e), all, true);
}

}  // namespace pendrelo
