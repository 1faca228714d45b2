/*
 * Puts the stage's background in place and draws it. The show functions reset the stage layers and
 * load a picture into the stage state. They then record the previous code and hair flag and redraw
 * into stageTarget, presenting only while the stage is on screen. background_code holds a palette
 * colour index below 20, or a picture number plus 20 from 20 on, and redrawBackground picks a
 * colour fill or a blit by it.
 */
#include "stage/background.h"

#include "anim/anim.h"
#include "core/engine.h"
#include "graphics/buffers.h"
#include "graphics/clip.h"
#include "graphics/compose.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "graphics/screen_effects.h"
#include "graphics/scroll.h"
#include "input/buttons.h"
#include "stage/characters.h"
#include "stage/picture_loaders.h"

namespace pendrelo {

namespace {

// While a scene is prepared the stage draws into backbuf and nothing is presented.
bool drawingOffScreen(const Engine& e) {
  // The same test as stageOffScreen; stageTarget and presentStage share it, so while drawing goes
  // to backbuf, presentStage shows nothing.
  return e.st.graphics.preparing || e.st.graphics.scenePending;
}

void presentStage(Engine& e, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!drawingOffScreen(e)) presentRect(e, x, y, w, h, true);
}

void presentFrom(Engine& e, int32_t x, int32_t y) {
  // The rectangle runs from (x, y) to the picture's far corner: x 100, y 50 present kPictureWidth
  // - 100 by kPictureHeight - 50.
  presentStage(e, x, y, host::kPictureWidth - x, host::kPictureHeight - y);
}

}  // namespace

void resetStageLayers(Engine& e) {
  releaseStage(e);
  clearButtons(e, 0);
  scrollReset(e);
  clearScreenEffects(e);
  // A new background starts from scroll base 0, which stampSlot reads to choose which half of the
  // stage it copies into backbuf.
  e.st.stage.scrollBase = 0;
}

Surface stageTarget(Engine& e) {
  return bufferSurface(e.st.graphics, drawingOffScreen(e) ? kBackBuf : kMainBuf);
}

void releaseEventPictures(Engine& e) {
  StageState& s = e.st.stage;
  releaseSurface(e, s.event_picture);
  releaseSurface(e, s.button_sheet);
  // Code 0 never matches sheet + 20 for a sheet number of 0 or more, so the next showEventScreen
  // loads the sheet again.
  s.button_sheet_code = 0;
}

void releaseStage(Engine& e) {
  StageState& s = e.st.stage;
  dropAllSlots(e);
  for (Surface& p : s.stagePictures) releaseSurface(e, p);
  releaseEventPictures(e);
}

void redrawBackground(Engine& e, const Surface& buffer, const Rect& rect) {
  StageState& s = e.st.stage;
  // Code 5 fills with palette colour 5; code 35 with no loaded picture falls back to palette
  // colour 0.
  if (s.background_code < 20 || s.background_picture.empty()) {
    uint32_t colour =
        gdiToArgb(paletteColour(e, s.background_code < 20 ? s.background_code : 0), 255);
    fillRect(buffer, rect, colour, kModeCopy);
    return;
  }
  // The picture of a scrolling display shows at the place its view stands, in the viewport.
  const GraphicsState& g = e.st.graphics;
  const ScrollView view = scrollViewOf(g);
  const Surface& picture = s.background_picture;
  // The picture follows the view only when its size matches the scroll's picture; a shift of (0,
  // 300) places it at y -300, so its row 300 meets the screen's top.
  if (view.active && picture.width == g.scroll.pictureWidth &&
      picture.height == g.scroll.pictureHeight) {
    blitClipped(g, buffer, Point{-view.shift.x, -view.shift.y}, picture, wholeRect(picture),
                kModeCopy, intersectRect(rect, view.viewport));
    return;
  }
  blitClipped(g, buffer, Point{0, 0}, picture, wholeRect(picture), kModeCopy, rect);
}

void showBackground(Engine& e, int32_t x, int32_t y, int picture, int offset, bool hairVariant) {
  StageState& s = e.st.stage;
  resetStageLayers(e);
  animClearDrawLists(e);
  bool hair = hairVariant && e.st.persist.config.hair != 0;
  // With hair on, picture 10 and offset 2 load picture 13 but record code 32; a failed load
  // returns with the layers already reset and the codes unchanged.
  if (!loadEventPicture(e, picture + offset + (hair ? 1 : 0), true, s.background_picture)) return;
  s.previous_background_code = s.background_code;
  s.background_code = picture + offset + 20;
  s.previous_background_hair = s.background_hair;
  // This records whether the hair variant was asked for, not whether config.hair made it load.
  s.background_hair = hairVariant ? 1 : 0;
  redrawBackground(e, stageTarget(e), Rect{x, y, host::kPictureWidth, host::kPictureHeight});
  presentFrom(e, x, y);
}

// Unlike showBackground, this keeps the anim draw lists, ignores hair and draws without
// presenting.
void showBackgroundAt(Engine& e, int32_t x, int32_t y, int picture) {
  StageState& s = e.st.stage;
  resetStageLayers(e);
  if (!loadEventPicture(e, picture, false, s.background_picture)) return;
  s.previous_background_code = s.background_code;
  s.background_code = picture + 20;
  s.previous_background_hair = s.background_hair;
  s.background_hair = 0;
  redrawBackground(e, stageTarget(e), Rect{x, y, host::kPictureWidth, host::kPictureHeight});
}

void showEventScreen(Engine& e, int picture, int sheet, int state) {
  StageState& s = e.st.stage;
  s.screen_state = 1;
  clearButtons(e, 0);
  dropAllSlots(e);
  animClearDrawLists(e);
  // The picture is loaded again only when the code differs or no picture is held; a failed load
  // returns with screen_state left at 1.
  if (s.background_code != picture + 20 || s.event_picture.empty()) {
    if (!loadEventPicture(e, picture, false, s.event_picture)) return;
    s.background_code = picture + 20;
  }
  const Surface& p = s.event_picture;
  Point at{(host::kPictureWidth - p.width) / 2, (host::kPictureHeight - p.height) / 2};
  blit(e.st.graphics, stageTarget(e), at, p, wholeRect(p),
       p.bytesPerPixel == 4 ? kModeBlend : kModeCopy);
  presentStage(e, 0, 0, host::kPictureWidth, host::kPictureHeight);
  if (s.button_sheet_code != sheet + 20 || s.button_sheet.empty()) {
    // A failed sheet load keeps the old code, so the next event screen tries again.
    if (loadEventPicture(e, sheet, false, s.button_sheet)) s.button_sheet_code = sheet + 20;
  }
  // Final states start at 2, apart from the 1 set above while the screen is built.
  s.screen_state = state + 2;
}

void fillBackground(Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, int colourIndex) {
  StageState& s = e.st.stage;
  releaseSurface(e, s.overlay_picture);
  s.overlayNumber = -1;
  // background_code is left as it was, so a later redrawBackground paints the previous background
  // over this fill.
  releaseEventPictures(e);
  fillRect(stageTarget(e), Rect{x, y, x + w, y + h}, gdiToArgb(paletteColour(e, colourIndex), 255),
           kModeCopy);
  presentStage(e, x, y, w, h);
}

}  // namespace pendrelo
