// The overlay picture above the message windows' area and the three screen filters.
#include "core/engine.h"
#include "graphics/compose.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "stage/background.h"
#include "stage/characters.h"
#include "stage/picture_loaders.h"

namespace pendrelo {

namespace {

// Layer picture numbers that the grey and screen filters load into filter_picture;
// loadLayerPicture falls back to lower numbers when one is absent.
constexpr int kGreyFilterPicture = 55;
constexpr int kScreenFilterPicture = 56;

// Visits the background picture and each non-empty stage picture, so a filter pass can rewrite
// their pixels in place.
template <typename Fn>
void eachStagePicture(Engine& e, Fn fn) {
  StageState& s = e.st.stage;
  if (!s.background_picture.empty()) fn(s.background_picture);
  for (Surface& p : s.stagePictures)
    if (!p.empty()) fn(p);
}

// Blends the loaded filter picture onto the stage target at the origin with the given blit mode,
// then presents the screen unless the stage is drawn off screen; without a filter picture it does
// nothing.
void blendFilter(Engine& e, int mode) {
  Surface screen = stageTarget(e);
  const Surface& f = e.st.stage.filter_picture;
  if (f.empty()) return;
  blit(e.st.graphics, screen, Point{0, 0}, f, wholeRect(f), mode);
  if (!stageOffScreen(e)) presentScreen(e);
}

// The filters' passes reach the slot pictures only within their opaque rectangles.
template <typename Fn>
void eachSlotPicture(Engine& e, Fn fn) {
  StageState& s = e.st.stage;
  // Only the first stage_count slots are visited, even if slotPictures holds more entries.
  for (int i = 0; i < s.stage_count; ++i) {
    SlotPicture& sp = s.slotPictures[static_cast<size_t>(i)];
    if (!sp.surface.empty()) fn(sp.surface, sp.opaque);
  }
}

}  // namespace

// Draws nothing while the overlay is hidden or unloaded; otherwise it composes the overlay into
// target at overlayPos, limited to clip.
void drawOverlayLayer(Engine& e, Surface& target, const Rect& clip) {
  const StageState& s = e.st.stage;
  if (s.overlayHidden || s.overlay_picture.empty()) return;
  drawLayer(e.st.graphics, target, s.overlay_picture, s.overlayPos, clip);
}

void presentOverlayArea(Engine& e) {
  const StageState& s = e.st.stage;
  // The rectangle is presented whether or not the overlay is hidden, which is how hiding erases it
  // from the screen.
  if (s.overlay_picture.empty()) return;
  presentRect(e, s.overlayPos.x, s.overlayPos.y, s.overlay_picture.width, s.overlay_picture.height,
              true);
}

void showOverlay(Engine& e, int number) {
  StageState& s = e.st.stage;
  // A failed load returns before number, position and hidden flag change, so the previous overlay
  // state stays as it was.
  if (!loadLayerPicture(e, number, s.overlay_picture)) return;
  s.overlayNumber = number;
  s.overlayPos = Point{0, 360};
  s.overlayHidden = false;
  presentOverlayArea(e);
}

void hideOverlay(Engine& e) {
  // Only the flag changes; the picture stays loaded, so presenting its rectangle redraws that area
  // without it.
  e.st.stage.overlayHidden = true;
  presentOverlayArea(e);
}

void filtersOff(Engine& e) {
  StageState& s = e.st.stage;
  // Only the three flags and the filter picture are reset; stage pictures that a grey or inverse
  // pass already rewrote are not touched here.
  s.filter_grey = s.filter_screen = s.filter_inverse = 0;
  releaseSurface(e, s.filter_picture);
}

void reapplyScreenFilter(Engine& e, const Surface& target) {
  const StageState& s = e.st.stage;
  const Surface& f = s.filter_picture;
  if (f.empty()) return;
  // Grey takes precedence over screen when both flags are set; the inverse flag is not read, and
  // nothing is redone while no filter picture is loaded.
  if (s.filter_grey) {
    greyRect(target, wholeRect(target));
    blit(e.st.graphics, target, Point{0, 0}, f, wholeRect(f), kModeBlend);
  } else if (s.filter_screen) {
    blit(e.st.graphics, target, Point{0, 0}, f, wholeRect(f), kModeMultiply);
  }
}

void setFilterGrey(Engine& e) {
  StageState& s = e.st.stage;
  // The blend runs only when the picture loaded, but the greying passes and the flag are applied
  // either way.
  if (loadLayerPicture(e, kGreyFilterPicture, s.filter_picture)) blendFilter(e, kModeBlend);
  eachStagePicture(e, [](Surface& p) { greyRect(p, wholeRect(p)); });
  eachSlotPicture(e, [](Surface& p, const Rect& r) { greyRect(p, r); });
  s.filter_grey = 1;
}

void setFilterScreen(Engine& e) {
  StageState& s = e.st.stage;
  // Unlike grey and inverse, this filter changes no source pictures; it only blends a picture over
  // the screen.
  if (loadLayerPicture(e, kScreenFilterPicture, s.filter_picture)) blendFilter(e, kModeMultiply);
  s.filter_screen = 1;
}

void setFilterInverse(Engine& e) {
  eachStagePicture(e, [](Surface& p) { invertRect(p, wholeRect(p)); });
  eachSlotPicture(e, [](Surface& p, const Rect& r) { invertRect(p, r); });
  e.st.stage.filter_inverse = 1;
}

// Scans up to 14 cells, 32 pixels apart, in row i at column j and returns 16k+15 for the first
// cell k whose pixel is 0. For example, a 0 first found at k = 2 gives 47, and no 0 gives 255. The
// scan stops at the picture's edge.
uint8_t tileThreshold(const Surface& picture, int j, int i) {
  for (int k = 0; k < 14; ++k) {
    int x = j + 32 * k;
    if (x >= picture.width || i >= picture.height) break;
    if (*pixelOf(picture, x, i) == 0) return static_cast<uint8_t>(16 * k + 15);
  }
  return 255;
}

bool buildTilePattern(Engine& e) {
  Surface strip;
  if (!loadEventPicture(e, kTilePatternPicture, false, strip)) return false;
  std::vector<uint8_t>& pattern = e.st.stage.tile_pattern;
  // Each of the 32×32 entries repeats the 8×8 corner of the cells; for example, entry (x 10, y 3)
  // takes tileThreshold(strip, 2, 3).
  pattern.assign(32 * 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      pattern[static_cast<size_t>(y * 32 + x)] = tileThreshold(strip, x % 8, y % 8);
  // A failed load returns earlier and leaves the previous tile_pattern in place.
  releaseSurface(e, strip);
  return true;
}

}  // namespace pendrelo
