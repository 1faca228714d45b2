// Backgrounds, the event screen of scenario screens, the overlay picture, the screen filters
// and the tile wipes' threshold pattern.
#pragma once
#include <cstdint>

#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

// The picture the stage draws into: the screen picture (mainbuf), or backbuf while a scene is
// being prepared or a change is pending.
Surface stageTarget(Engine& e);

// A new background, event screen or scrolling display takes the place of the previous
// screen's slots, buttons, scrolling display and prepared screen effect.
void resetStageLayers(Engine& e);
void showBackground(Engine& e, int32_t x, int32_t y, int picture, int offset, bool hairVariant);
void showBackgroundAt(Engine& e, int32_t x, int32_t y, int picture);
void showEventScreen(Engine& e, int picture, int sheet, int state);
void fillBackground(Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, int colourIndex);
void redrawBackground(Engine& e, const Surface& buffer, const Rect& rect);
// Releases the background's stage pictures and the event screen's pictures.
void releaseEventPictures(Engine& e);
void releaseStage(Engine& e);

void showOverlay(Engine& e, int number);
void hideOverlay(Engine& e);
void presentOverlayArea(Engine& e);

void setFilterGrey(Engine& e);
void setFilterScreen(Engine& e);
void setFilterInverse(Engine& e);
// The active grey or screen filter drawn again over a picture of the screen.
void reapplyScreenFilter(Engine& e, const Surface& target);
// The background commands' refresh switches every filter off and releases the filter picture.
void filtersOff(Engine& e);

bool buildTilePattern(Engine& e);
// The cell value of a tile strip picture at column j, row i of the 8 x 8 cell.
uint8_t tileThreshold(const Surface& picture, int j, int i);

// The overlay picture's layer of the composed screen.
void drawOverlayLayer(Engine& e, Surface& target, const Rect& clip);

}  // namespace pendrelo
